#!/bin/sh
# Runs a Windows program under Wine in the prefix that WINEPREFIX names, making the prefix first,
# once and completely, if it is not made yet.
#
#   wine_with_prefix.sh <wineserver> <wine> [<program> [arguments...]]
#
# Without a program it only makes the prefix. With REPLYPAD_WINESERVER_STAY=<seconds> the
# prefix's Wine server is started first, to stay that long after its last program has ended.
#
# Wine makes a missing prefix by itself, but lets the first program run while wineboot is still
# filling the prefix, and restarts its server meanwhile: programs started then, as ctest starts
# them in parallel, met a prefix without its system files or a server on its way out ("recvmsg:
# Connection reset by peer"). Here the first of them makes it under a lock while the others
# wait: wineboot, then the end of every server and process of the prefix. A prefix counts as
# made only once a marker says so, so that one whose making was cut short is made again.
#
# A server also ends 3 s after its last program by default, and one started in that moment
# meets the same end; among tests that start programs all the time it must stay. The system's
# processes (services.exe, explorer.exe ...) live as long as it does and keep the standard error
# of the program that started them, and ctest waits for a test's output to close: a server that
# stays must have them started by a program without output.
set -eu
wineserver=$1
wine=$2
shift 2
prefix=${WINEPREFIX:?WINEPREFIX names the prefix}
marker=$prefix/.replypad-prefix-made

if [ ! -f "$marker" ] || [ -n "${REPLYPAD_WINESERVER_STAY-}" ]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  if [ ! -f "$marker" ]; then
    # No display while it is made, and no Mono or Gecko: their installers would wait for a
    # click on a virtual display, and nothing here needs them.
    if ! env -u DISPLAY -u WAYLAND_DISPLAY WINEDLLOVERRIDES='mscoree,mshtml=' \
      "$wine" wineboot -i >"$prefix.log" 2>&1 9>&-; then
      echo "wine_with_prefix.sh: wineboot could not make the Wine prefix $prefix:" >&2
      cat "$prefix.log" >&2
      exit 1
    fi
    "$wineserver" -w
    rm -f "$prefix.log"
    touch "$marker"
  fi
  # Fails at once when the prefix has its server already. What it starts must not hold the
  # lock.
  if [ -n "${REPLYPAD_WINESERVER_STAY-}" ] &&
    "$wineserver" -p"$REPLYPAD_WINESERVER_STAY" </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
  exec 9>&-
fi
[ $# -eq 0 ] || exec "$wine" "$@"

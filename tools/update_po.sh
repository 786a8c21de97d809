#!/bin/sh
# Refreshes the message catalogues after the program's English words changed.
# Strings are not wrapped: a Japanese line cut at 79 bytes splits words, and the --help entry is
# easiest to read one line of output a line.
#
# Usage: tools/update_po.sh      (from any directory; needs GNU gettext's xgettext and msgmerge)
#
# po/replypad.pot is made anew from every file under src/ that marks a form with N_("..."); each
# po/<language>.po then gets the new and changed forms as untranslated entries and keeps the
# translations of the rest. No fuzzy guesses are made: a form whose English changed comes back
# untranslated, and its former translation stays at the end of the catalogue as a "#~" entry to
# copy from (delete those once done). Then translate whatever the statistics below call
# untranslated and run tools/check_po.py, which must pass.
set -eu

cd "$(dirname "$0")/.."

sources=$(grep -rlE --include='*.cpp' --include='*.hpp' '\bN_\(' src | LC_ALL=C sort)
if [ -z "$sources" ]; then
  echo "update_po: no N_ forms found under src/" >&2
  exit 1
fi
version=$(sed -n 's/^project(replypad VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

new=$(mktemp)
trap 'rm -f "$new"' EXIT
# The forms use {1} ... {9}, never printf's directives: without no-c-format a "% o" in the
# English ("holds % or") would be taken for one and msgfmt --check would ask for it.
# shellcheck disable=SC2086  # one word per file name; none holds a blank
xgettext --keyword=N_ --flag=N_:1:no-c-format --language=C++ --from-code=UTF-8 --add-comments \
  --sort-by-file --no-wrap --package-name=replypad --package-version="$version" -o "$new" $sources

# A template that differs in its creation date alone is left as it was, so that a refresh with
# nothing new changes no file.
if [ -f po/replypad.pot ] &&
  diff -q -I '^"POT-Creation-Date: ' po/replypad.pot "$new" >/dev/null; then
  echo "update_po: po/replypad.pot unchanged"
else
  cp "$new" po/replypad.pot
  echo "update_po: po/replypad.pot made anew"
fi

for po in po/*.po; do
  [ -f "$po" ] || continue
  msgmerge --quiet --update --backup=off --no-fuzzy-matching --sort-by-file --no-wrap \
    "$po" po/replypad.pot
  printf '%s: ' "$po"
  msgfmt --check --statistics -o /dev/null "$po" 2>&1
done

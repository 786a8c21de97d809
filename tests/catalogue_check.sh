#!/bin/sh
# The Japanese catalogue holds every form the source marks with N_, each translated with its
# placeholders, and --help fits 80 columns in it: a message added without its translation fails
# here. Usage: catalogue_check.sh <source root>
set -eu
root=$1
for tool in xgettext msgcmp msgfmt python3; do
  command -v "$tool" >/dev/null || { echo "catalogue_check: $tool is missing (apt-get install gettext python3)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The forms as the source has them now, not as the last refresh of po/replypad.pot saw them.
grep -rl 'N_(' "$root/src" | sort >"$work/files"
xgettext --keyword=N_ --flag=N_:1:no-c-format --language=C++ --from-code=UTF-8 \
  --files-from="$work/files" -o "$work/fresh.pot"
msgcmp "$root/po/ja.po" "$work/fresh.pot"
msgfmt --check --statistics -o /dev/null "$root/po/ja.po"
python3 "$root/tools/check_po.py" "$root/po/ja.po"

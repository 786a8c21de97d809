#!/bin/sh
# Stands in for an editor in the end-to-end cases, installed under each editor's name: appends
# that name and then each argument, one a line, to the file REPLYPAD_EDITOR_LOG names. Like a
# user, it "types" the line REPLYPAD_EDITOR_TYPES at the end of the file it was given to edit (a
# .pad file or a UTF-8 copy), and ends with the status REPLYPAD_EDITOR_STATUS.
{ printf '%s\n' "${0##*/}"; for a in "$@"; do printf '%s\n' "$a"; done; } >> "$REPLYPAD_EDITOR_LOG"
if [ -n "${REPLYPAD_EDITOR_TYPES-}" ]; then
  for a in "$@"; do
    case "$a" in *.utf8.txt|*.utf8-*.txt|*.pad|*.PAD)
      printf '%s\n' "$REPLYPAD_EDITOR_TYPES" >> "$a"; break;;
    esac
  done
fi
exit "${REPLYPAD_EDITOR_STATUS:-0}"

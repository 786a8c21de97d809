; viewer settings shared with the log viewer
; no EDIT: line, so the editor is $VISUAL or $EDITOR
WTITLE:0

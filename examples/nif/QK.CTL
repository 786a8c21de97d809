; viewer settings shared with the log viewer
; no EDIT: line, so the editor is $VISUAL or $EDITOR
; no WTITLE:3 and WFILEB: line, so the NIF title file is wnif.dat here

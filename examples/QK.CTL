; viewer settings shared with the log viewer
EDIT:cat
WTITLE:0

EDIT:emacsclient -t

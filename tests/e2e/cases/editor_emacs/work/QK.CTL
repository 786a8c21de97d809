EDIT:emacs

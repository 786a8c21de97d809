EDIT:vim

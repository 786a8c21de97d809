EDIT:nvim

EDIT:nano

EDIT:mifes

EDIT:note

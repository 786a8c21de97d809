EDIT:mg

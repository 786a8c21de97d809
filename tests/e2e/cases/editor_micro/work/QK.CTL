EDIT:micro

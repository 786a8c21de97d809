EDIT:joe

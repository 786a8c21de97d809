EDIT:kak

EDIT:ne

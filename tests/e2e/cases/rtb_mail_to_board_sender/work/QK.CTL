EDIT:se3

EDIT:vz

EDIT:vz
WTITLE:2
WFILEB:boards.dat

EDIT:vz
WFILEB:wrong.dat
WTITLE:3
WFILEB:boards.dat
WFILEB:wrong.dat

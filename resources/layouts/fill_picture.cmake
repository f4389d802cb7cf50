cmake_minimum_required(VERSION 3.25)
# Writes the dialog's layout with its picture: the bitmap file's bytes in hexadecimal
# replace @PICTURE@. Usage: cmake -DIN=... -DPICTURE=... -DOUT=... -P fill_picture.cmake
file(READ "${PICTURE}" hex HEX)
string(TOUPPER "${hex}" hex)
# Lines of 64 digits keep the layout readable in a diff.
string(REGEX REPLACE "([0-9A-F]{64})" "\\1\n      " hex "${hex}")
file(READ "${IN}" layout)
string(REPLACE "@PICTURE@" "\n      ${hex}" layout "${layout}")
file(WRITE "${OUT}" "${layout}")

# Writes the launcher entry with the installed executable's absolute path.
# Runs at install time; BILVARO_ENTRY_TEMPLATE, BILVARO_BINDIR and
# BILVARO_DATADIR come from host/CMakeLists.txt.
set(executable "${CMAKE_INSTALL_PREFIX}/${BILVARO_BINDIR}/bilvaro-desktop")
# Exec quoting of the Desktop Entry Specification: the path in double quotes,
# with ", `, $ and \ escaped, "%" doubled, then backslashes doubled once more
# because the value is itself a key-file string.
string(REPLACE "\\" "\\\\" quoted "${executable}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
file(READ "${BILVARO_ENTRY_TEMPLATE}" entry)
string(REPLACE "@BILVARO_INSTALLED_EXECUTABLE@" "\"${quoted}\"" entry "${entry}")
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${BILVARO_DATADIR}/applications")
file(MAKE_DIRECTORY "${destination}")
message(STATUS "Installing: ${destination}/com.bilvaro.desktop.desktop")
file(WRITE "${destination}/com.bilvaro.desktop.desktop" "${entry}")

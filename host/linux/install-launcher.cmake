# Writes the launcher entry with the installed executable's absolute path.
# Runs at install time; BILVARO_ENTRY_TEMPLATE, BILVARO_BINDIR and
# BILVARO_DATADIR come from host/CMakeLists.txt.
set(executable "${CMAKE_INSTALL_PREFIX}/${BILVARO_BINDIR}/bilvaro-desktop")
# A plain path (ASCII letters, digits and /._+,@-) stands unquoted, the one form
# every launcher reads, xdg-open without a desktop environment included
# (host/core/launcher_entry.h). Any other path is quoted as the Desktop Entry
# Specification asks: in double quotes, with ", `, $ and \ escaped, "%" doubled,
# then backslashes doubled once more because the value is itself a key-file
# string; the program replaces that entry on its first run with one naming a
# plain alias of itself.
if(executable MATCHES "^/[A-Za-z0-9/._+,@-]*$")
  set(exec "${executable}")
else()
  string(REPLACE "\\" "\\\\" quoted "${executable}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(exec "\"${quoted}\"")
  message(STATUS "The launcher entry quotes ${executable}; the first run of the program "
                 "writes one for the person that every launcher reads")
endif()
file(READ "${BILVARO_ENTRY_TEMPLATE}" entry)
string(REPLACE "@BILVARO_INSTALLED_EXECUTABLE@" "${exec}" entry "${entry}")
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${BILVARO_DATADIR}/applications")
file(MAKE_DIRECTORY "${destination}")
message(STATUS "Installing: ${destination}/com.bilvaro.desktop.desktop")
file(WRITE "${destination}/com.bilvaro.desktop.desktop" "${entry}")

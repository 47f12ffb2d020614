# Writes the server's systemd units from deploy/*.in with the installed program's and
# site's absolute paths. Runs at install time; BILVARO_UNIT_TEMPLATES, BILVARO_BINDIR and
# BILVARO_DATADIR come from server/CMakeLists.txt.
set(BILVARO_SERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/${BILVARO_BINDIR}/bilvaro-server")
set(BILVARO_SITE "${CMAKE_INSTALL_PREFIX}/${BILVARO_DATADIR}/bilvaro/site")
# Where systemd looks for a package's units: Debian 12 keeps them in /lib (the same folder
# as /usr/lib on a merged-/usr system); a local install's go to PREFIX/lib/systemd/system,
# which systemd reads for /usr/local.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(unit_dir "/lib/systemd/system")
else()
  set(unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/system")
  if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
    message(STATUS "systemd does not read ${unit_dir}: link the units into /etc/systemd/system "
                   "(systemctl link ${unit_dir}/bilvaro.service)")
  endif()
endif()
set(destination "$ENV{DESTDIR}${unit_dir}")
file(MAKE_DIRECTORY "${destination}")
foreach(unit bilvaro.service bilvaro-backup.service bilvaro-backup.timer)
  message(STATUS "Installing: ${destination}/${unit}")
  configure_file("${BILVARO_UNIT_TEMPLATES}/${unit}.in" "${destination}/${unit}" @ONLY)
endforeach()

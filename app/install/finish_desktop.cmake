# Run by the install (cmake -P): writes the desktop entry and the `reelkeep` command for the
# prefix given at install time, so that both name the installed application where it lies.
#   -DPREFIX=<the install prefix> -DROOT=<DESTDIR + prefix> -DSOURCE=<app/install>
set(DOVRIN_APPLICATION "${PREFIX}/Reelkeep.app/Contents/MacOS/DovrinApp")
set(DOVRIN_LAUNCHER "${PREFIX}/bin/reelkeep")
foreach(path IN ITEMS "${DOVRIN_APPLICATION}" "${DOVRIN_LAUNCHER}")
  # The entry's Exec quotes the path and the command's exec line too; a quote, backslash, dollar
  # or back-quote in it would need escaping both ways, and no install prefix needs one.
  if(path MATCHES "[\"\\\\$`\n]")
    message(FATAL_ERROR "the install prefix holds a quote, a backslash, a dollar or a line break: ${PREFIX}")
  endif()
endforeach()
file(MAKE_DIRECTORY "${ROOT}/bin" "${ROOT}/share/applications")
configure_file("${SOURCE}/com.dovrin.Reelkeep.desktop.in" "${ROOT}/share/applications/com.dovrin.Reelkeep.desktop" @ONLY)
configure_file("${SOURCE}/reelkeep.in" "${ROOT}/bin/reelkeep" @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
message(STATUS "Installing: ${ROOT}/share/applications/com.dovrin.Reelkeep.desktop")
message(STATUS "Installing: ${ROOT}/bin/reelkeep")

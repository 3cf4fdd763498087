# SPDX-License-Identifier: MIT
# quorvane_install_desktop(ID <id> ICON <name>)
# Installs a desktop program's entry <id>.desktop and AppStream metainfo
# <id>.metainfo.xml from the calling folder, and its icon from the folder's
# icon/: <name>.png at 32 pixels and <name>-64.png, -128 and -256 at their
# sizes, into the hicolor theme.
function(quorvane_install_desktop)
  cmake_parse_arguments(QD "" "ID;ICON" "" ${ARGN})
  install(FILES ${QD_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${QD_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES icon/${QD_ICON}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
  foreach(size 64 128 256)
    install(FILES icon/${QD_ICON}-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME ${QD_ICON}.png)
  endforeach()
endfunction()

# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks the manual pages, the
# shell completion, the desktop entries, the metainfo, the icons, the plot
# file type and the Designer plugin (in Qt's folder below the prefix).
include(${CMAKE_CURRENT_LIST_DIR}/../install/Run.cmake)
file(REMOVE_RECURSE ${PREFIX})
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
set(expected)
if(WITH_CLI)
  list(APPEND expected ${MANDIR}/man1/quorvane.1 ${BASH_DIR}/quorvane ${ZSH_DIR}/_quorvane)
endif()
if(WITH_APP)
  list(APPEND expected
    ${MANDIR}/man1/quorvane-evaluator.1
    ${DATADIR}/applications/io.github.quorvane.Evaluator.desktop
    ${DATADIR}/metainfo/io.github.quorvane.Evaluator.metainfo.xml)
  foreach(size 32 64 128 256)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/quorvane-evaluator.png)
  endforeach()
endif()
if(WITH_PLOTTER)
  list(APPEND expected
    bin/quorvane-plotter
    ${MANDIR}/man1/quorvane-plotter.1
    ${DATADIR}/applications/io.github.quorvane.Plotter.desktop
    ${DATADIR}/metainfo/io.github.quorvane.Plotter.metainfo.xml
    ${DATADIR}/mime/packages/quorvane-plotter.xml
    ${DESIGNER_DIR}/libquorvane_designer.so)
  foreach(size 32 64 128 256)
    list(APPEND expected ${DATADIR}/icons/hicolor/${size}x${size}/apps/quorvane-plotter.png)
  endforeach()
endif()
foreach(path IN LISTS expected)
  if(IS_ABSOLUTE ${path})
    message(FATAL_ERROR "installed outside the prefix: ${path}")
  endif()
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# bash-completion loads the file named after the command it completes.
if(WITH_CLI AND NOT BASH_DIR MATCHES "bash-completion/completions$")
  message(FATAL_ERROR "the bash completion is not in a bash-completion folder: ${BASH_DIR}")
endif()

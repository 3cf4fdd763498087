# Installs the build into a scratch prefix and checks the window's files.
include(${CMAKE_CURRENT_LIST_DIR}/../install/Run.cmake)
file(REMOVE_RECURSE ${PREFIX})
run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
foreach(path bin/quorvane-evaluator
             share/applications/io.github.quorvane.Evaluator.desktop
             share/icons/hicolor/32x32/apps/quorvane-evaluator.png)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/io.github.quorvane.Evaluator.desktop desktop)
foreach(entry "Type=Application" "Comment=Evaluate arithmetic expressions with functions, constants and variables"
              "Icon=quorvane-evaluator" "Exec=quorvane-evaluator")
  string(FIND "${desktop}" "\n${entry}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "desktop file lacks the line: ${entry}")
  endif()
endforeach()

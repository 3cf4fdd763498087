# SPDX-License-Identifier: MIT
# Packs the build tree with CPack (no rebuild) and checks the two Debian
# packages: their control data, their file lists, and an extraction into a
# scratch root, and lets lintian judge them.
# Expects BUILD_DIR, WORK_DIR, VERSION, SHARED, WITH_APP, WITH_CLI, WITH_HTML,
# WITH_WEBENGINE, WITH_WIDGETS, WITH_PLOTTER, DESIGNER_DIR (below the prefix),
# BASH_DIR, ZSH_DIR (the completion folders below the prefix).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

find_program(CPACK cpack HINTS ${CMAKE_COMMAND}/.. REQUIRED)
find_program(DPKG_DEB dpkg-deb REQUIRED)
run(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(runtime ${WORK_DIR}/quorvane_${VERSION}_${arch}.deb)
set(dev ${WORK_DIR}/quorvane-dev_${VERSION}_${arch}.deb)
function(expect_packages)
  foreach(deb ${ARGN})
    if(NOT EXISTS ${deb})
      file(GLOB made ${WORK_DIR}/*.deb)
      message(FATAL_ERROR "no package ${deb}; made: ${made}")
    endif()
  endforeach()
endfunction()
expect_packages(${runtime} ${dev})

function(expect_field deb field pattern)
  run(COMMAND ${DPKG_DEB} -f ${deb} ${field} OUTPUT_VARIABLE value)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${deb}: ${field} is '${value}', expected ${pattern}")
  endif()
endfunction()
expect_field(${runtime} Package "^quorvane\n$")
expect_field(${runtime} Version "^${VERSION}\n$")
expect_field(${runtime} Architecture "^${arch}\n$")
expect_field(${dev} Package "^quorvane-dev\n$")
# Each package has its own summary line, then its long description.
expect_field(${runtime} Description "^Expression evaluator[^\n]*\n The quorvane-evaluator window")
expect_field(${dev} Description "^Development files of the Quorvane components\n Headers,")
expect_field(${dev} Depends "quorvane \\(= ${VERSION}\\)")
# The programs' library dependencies come from dpkg-shlibdeps.
if(WITH_CLI OR WITH_APP OR SHARED)
  expect_field(${runtime} Depends "libc6 \\(>=")
endif()
if(WITH_APP)
  expect_field(${runtime} Depends "libqt6widgets6")
endif()
run(COMMAND dpkg -I ${runtime} OUTPUT_VARIABLE info)
if(NOT info MATCHES "Maintainer: " OR NOT info MATCHES "Description: ")
  message(FATAL_ERROR "dpkg -I ${runtime} lacks fields:\n${info}")
endif()

# The file lists, and the files themselves in an extracted root.
set(root ${WORK_DIR}/root)
foreach(deb ${runtime} ${dev})
  run(COMMAND ${DPKG_DEB} --contents ${deb} OUTPUT_VARIABLE contents)
  string(APPEND all_contents "${contents}")
  run(COMMAND ${DPKG_DEB} -x ${deb} ${root})
endforeach()

set(expected
  usr/include/quorvane/parser/TQParser.h
  usr/include/quorvane/plot/TQGraphics.h
  usr/include/quorvane/platform/graphics/TBitmap.h
  usr/include/quorvane/platform/QuorvaneExport.h
  usr/include/quorvane/platform/QuorvaneVersion.h
  usr/share/doc/quorvane/copyright
  usr/share/doc/quorvane/changelog.gz
  usr/share/doc/quorvane-dev/copyright
  usr/share/doc/quorvane-dev/changelog.gz)
# The library folder may be lib or the multiarch lib/<arch>.
file(GLOB_RECURSE config ${root}/usr/lib/QuorvaneConfig.cmake)
file(GLOB_RECURSE config_version ${root}/usr/lib/QuorvaneConfigVersion.cmake)
file(GLOB_RECURSE pc_files ${root}/usr/lib/quorvane-*.pc)
file(GLOB_RECURSE libraries ${root}/usr/lib/libquorvane_*)
if(NOT config OR NOT config_version)
  message(FATAL_ERROR "the CMake package files are missing")
endif()
set(components parser plot platform graphics)
if(WITH_HTML)
  list(APPEND components html)
  list(APPEND expected usr/include/quorvane/html/TQHTML.h)
endif()
if(WITH_WIDGETS)
  list(APPEND components widgets)
  list(APPEND expected usr/include/quorvane/widgets/TQGraphicsWidget.h
    usr/${DESIGNER_DIR}/libquorvane_designer.so)
endif()
foreach(component IN LISTS components)
  if(NOT pc_files MATCHES "quorvane-${component}\\.pc")
    message(FATAL_ERROR "quorvane-${component}.pc is missing: ${pc_files}")
  endif()
  if(SHARED)
    set(library "libquorvane_${component}\\.so\\.[0-9]")
  else()
    set(library "libquorvane_${component}\\.a")
  endif()
  if(NOT libraries MATCHES "${library}")
    message(FATAL_ERROR "library ${component} is missing: ${libraries}")
  endif()
endforeach()
if(WITH_CLI)
  list(APPEND expected
    usr/bin/quorvane
    usr/libexec/quorvane/quorvane-html
    usr/share/man/man1/quorvane.1.gz
    usr/${BASH_DIR}/quorvane
    usr/${ZSH_DIR}/_quorvane)
endif()
if(WITH_APP)
  list(APPEND expected
    usr/bin/quorvane-evaluator
    usr/share/man/man1/quorvane-evaluator.1.gz
    usr/share/applications/io.github.quorvane.Evaluator.desktop
    usr/share/metainfo/io.github.quorvane.Evaluator.metainfo.xml)
  foreach(size 32 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/quorvane-evaluator.png)
  endforeach()
endif()
if(WITH_PLOTTER)
  list(APPEND expected
    usr/bin/quorvane-plotter
    usr/share/man/man1/quorvane-plotter.1.gz
    usr/share/applications/io.github.quorvane.Plotter.desktop
    usr/share/metainfo/io.github.quorvane.Plotter.metainfo.xml
    usr/share/mime/packages/quorvane-plotter.xml)
  foreach(size 32 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/quorvane-plotter.png)
  endforeach()
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${root}/${path})
    message(FATAL_ERROR "not in the packages: /${path}")
  endif()
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${path}")
  if(NOT all_contents MATCHES "\\./${pattern}\n")
    message(FATAL_ERROR "dpkg-deb --contents does not list /${path}")
  endif()
endforeach()
# Debian wants its copyright file and compressed manual pages; the licence
# is in the copyright file.
if(all_contents MATCHES "usr/share/man/man[1-9]/[^\n]*\\.[1-9]\n|usr/share/doc/quorvane/LICENSE")
  message(FATAL_ERROR "the packages hold an uncompressed manual page or LICENSE:\n${all_contents}")
endif()
# Only the development package carries the files to build against, and only
# the runtime package the programs and what they read.
run(COMMAND ${DPKG_DEB} --contents ${runtime} OUTPUT_VARIABLE runtime_contents)
if(runtime_contents MATCHES "usr/include/|\\.pc\n|\\.cmake\n|\\.a\n")
  message(FATAL_ERROR "the runtime package holds development files:\n${runtime_contents}")
endif()
run(COMMAND ${DPKG_DEB} --contents ${dev} OUTPUT_VARIABLE dev_contents)
if(dev_contents MATCHES "usr/bin/|usr/libexec/|usr/share/man/|usr/share/applications/")
  message(FATAL_ERROR "the development package holds the programs' files:\n${dev_contents}")
endif()
# The web engine comes apart, so that quorvane does not pull in Qt WebEngine.
if(runtime_contents MATCHES "webengine|quorvane-html-web")
  message(FATAL_ERROR "the runtime package holds the web engine:\n${runtime_contents}")
endif()
run(COMMAND ${DPKG_DEB} -f ${runtime} Depends OUTPUT_VARIABLE runtime_depends)
if(runtime_depends MATCHES "webengine")
  message(FATAL_ERROR "the runtime package depends on the web engine: ${runtime_depends}")
endif()
set(webengine ${WORK_DIR}/quorvane-webengine_${VERSION}_${arch}.deb)
set(webengine_dev ${WORK_DIR}/quorvane-webengine-dev_${VERSION}_${arch}.deb)
if(WITH_WEBENGINE AND WITH_CLI)
  expect_packages(${webengine} ${webengine_dev})
  expect_field(${webengine} Depends "quorvane \\(= ${VERSION}\\)")
  expect_field(${webengine} Depends "libqt6webenginecore6")
  expect_field(${webengine_dev} Depends "quorvane-webengine \\(= ${VERSION}\\)")
  run(COMMAND ${DPKG_DEB} --contents ${webengine} OUTPUT_VARIABLE webengine_contents)
  if(NOT webengine_contents MATCHES "usr/libexec/quorvane/quorvane-html-web\n"
     OR webengine_contents MATCHES "usr/include/|\\.pc\n|\\.cmake\n|\\.a\n")
    message(FATAL_ERROR "the web engine package holds:\n${webengine_contents}")
  endif()
  run(COMMAND ${DPKG_DEB} --contents ${webengine_dev} OUTPUT_VARIABLE webengine_dev_contents)
  if(NOT webengine_dev_contents MATCHES "usr/include/quorvane/webengine/TWebEngine.h\n"
     OR (WITH_WIDGETS AND NOT webengine_dev_contents MATCHES "usr/${DESIGNER_DIR}/libquorvane_designer_webengine.so\n"))
    message(FATAL_ERROR "the web engine's development package holds:\n${webengine_dev_contents}")
  endif()
  run(COMMAND ${DPKG_DEB} -x ${webengine} ${root})
endif()
# Every file of the packages lies below /usr.
string(REGEX MATCHALL "\\./[^\n]*" paths "${all_contents}")
foreach(path IN LISTS paths)
  if(NOT path MATCHES "^\\./(usr/.*)?$")
    message(FATAL_ERROR "packaged outside /usr: ${path}")
  endif()
endforeach()

# No packaged program or library searches the build tree for libraries.
find_program(READELF readelf)
if(READELF)
  file(GLOB elf_files ${root}/usr/bin/* ${root}/usr/libexec/quorvane/*)
  file(GLOB_RECURSE shared_libraries ${root}/usr/lib/libquorvane_*.so.*)
  foreach(file IN LISTS elf_files shared_libraries)
    run(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*" search "${dynamic}")
    string(FIND "${search}" "${BUILD_DIR}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${file} searches the build tree: ${search}")
    endif()
  endforeach()
endif()

# The extracted programs run as installed: the shared libraries are found
# beside them in the extracted root (no library path is set), and quorvane
# finds quorvane-html in the libexec folder relative to itself.
unset(ENV{LD_LIBRARY_PATH})
if(WITH_CLI)
  run(COMMAND ${root}/usr/bin/quorvane eval --separator . "2 * (3+4)" OUTPUT_VARIABLE out)
  if(NOT out STREQUAL "14\n")
    message(FATAL_ERROR "the packaged quorvane printed: ${out}")
  endif()
  file(WRITE ${WORK_DIR}/page.html
    "<html><head><title>Quorvane page</title></head><body>x</body></html>\n")
  run(COMMAND ${root}/usr/bin/quorvane html title ${WORK_DIR}/page.html OUTPUT_VARIABLE out)
  if(NOT out STREQUAL "Quorvane page\n")
    message(FATAL_ERROR "the packaged quorvane html printed: ${out}")
  endif()
  if(WITH_WEBENGINE)
    run(COMMAND ${root}/usr/bin/quorvane html --engine web title ${WORK_DIR}/page.html OUTPUT_VARIABLE out)
    if(NOT out STREQUAL "Quorvane page\n")
      message(FATAL_ERROR "the packaged quorvane html --engine web printed: ${out}")
    endif()
  endif()
endif()

# lintian, Debian's package checker, finds no error and no warning (it is
# required in CI; a developer's machine may lack it).
find_program(LINTIAN lintian)
set(packages ${runtime} ${dev})
if(WITH_WEBENGINE)
  list(APPEND packages ${webengine} ${webengine_dev})
endif()
if(LINTIAN)
  run(COMMAND ${LINTIAN} --fail-on error,warning ${packages})
elseif(DEFINED ENV{CI})
  message(FATAL_ERROR "lintian is not installed (scripts/setup installs it)")
endif()

# SPDX-License-Identifier: MIT
# Installs the build tree into a scratch prefix and builds small user
# programs against it: with find_package (all components, and the parser
# alone with the other libraries' lookups disabled) and with pkg-config.
# Expects BUILD_DIR, WORK_DIR, SOURCE_DIR, GENERATOR, CXX, LIBDIR, SHARED, WITH_HTML,
# WITH_WIDGETS.
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Run.cmake)

run(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Public headers only: the private ones stay in the source tree, and the
# installed ones compile with nothing but the installed include folder.
set(include ${prefix}/include/quorvane)
foreach(header parser/TQParser.h parser/Tree.h plot/TQGraphics.h
               platform/Component.h platform/Exception.h platform/TCanvas.h platform/TColor.h
               platform/TStrings.h platform/graphics/TBitmap.h
               platform/QuorvaneExport.h platform/QuorvaneVersion.h)
  if(NOT EXISTS ${include}/${header})
    message(FATAL_ERROR "public header not installed: ${header}")
  endif()
endforeach()
foreach(header parser/TParserPipeline.h parser/TTreeBuilder.h parser/ParserAccess.h plot/QParser.h
               plot/TQGraphicsReference.h platform/NumericEnvironment.h
               platform/Conversions.h html/HtmlScans.h platform/browser/PageLoader.h)
  if(EXISTS ${include}/${header})
    message(FATAL_ERROR "private header installed: ${header}")
  endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${include} ${include}/*.h)
set(all_headers "")
set(webengine_headers "")
foreach(header IN LISTS installed)
  # The web engine's headers need Qt's too.
  if(header MATCHES "^webengine/")
    string(APPEND webengine_headers "#include \"${header}\"\n")
  else()
    string(APPEND all_headers "#include \"${header}\"\n")
  endif()
endforeach()
file(WRITE ${WORK_DIR}/headers.cpp "${all_headers}")
# The widget's header includes Qt's.
set(qt_flags "")
if(WITH_WIDGETS)
  if(NOT EXISTS ${include}/widgets/TQGraphicsWidget.h)
    message(FATAL_ERROR "public header not installed: widgets/TQGraphicsWidget.h")
  endif()
  find_program(PKG_CONFIG pkg-config REQUIRED)
  run(COMMAND ${PKG_CONFIG} --cflags Qt6Widgets OUTPUT_VARIABLE qt_flags)
  separate_arguments(qt_flags UNIX_COMMAND "${qt_flags}")
endif()
run(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${include} ${qt_flags} ${WORK_DIR}/headers.cpp)
if(webengine_headers)
  find_program(PKG_CONFIG pkg-config REQUIRED)
  run(COMMAND ${PKG_CONFIG} --cflags Qt6Widgets Qt6WebEngineWidgets OUTPUT_VARIABLE webengine_flags)
  separate_arguments(webengine_flags UNIX_COMMAND "${webengine_flags}")
  file(WRITE ${WORK_DIR}/webengine_headers.cpp "${webengine_headers}")
  run(COMMAND ${CXX} -std=c++20 -fPIC -fsyntax-only -I${include} ${webengine_flags} ${WORK_DIR}/webengine_headers.cpp)
endif()

foreach(file QuorvaneConfig.cmake QuorvaneConfigVersion.cmake)
  if(NOT EXISTS ${prefix}/${LIBDIR}/cmake/Quorvane/${file})
    message(FATAL_ERROR "not installed: ${LIBDIR}/cmake/Quorvane/${file}")
  endif()
endforeach()

# Shared libraries are found through the library path, as in any prefix
# outside the system's.
set(ENV{LD_LIBRARY_PATH} "${prefix}/${LIBDIR}:$ENV{LD_LIBRARY_PATH}")
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")

function(expect_output program expected)
  run(COMMAND ${program} ${ARGN} OUTPUT_VARIABLE out)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "${program} printed\n${out}\ninstead of\n${expected}")
  endif()
endfunction()

function(check_png path)
  file(READ ${path} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "not a PNG file: ${path}")
  endif()
endfunction()

set(expected "14\n*(2, +(3, 4))\nException: Division durch 0\nEInvalidOp: Invalid floating point operation\nplot 0 red\n")
set(pc_modules quorvane-parser quorvane-plot)
set(defines "")
if(WITH_HTML)
  string(APPEND expected "Quorvane page\n")
  list(APPEND pc_modules quorvane-html)
  set(defines -DCONSUMER_HTML)
endif()

# find_package with every component the program uses.
set(build ${WORK_DIR}/find-package)
run(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${build} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DWITH_HTML=${WITH_HTML})
run(COMMAND ${CMAKE_COMMAND} --build ${build})
expect_output(${build}/consumer "${expected}" ${WORK_DIR}/find-package.png)
check_png(${WORK_DIR}/find-package.png)

# The parser alone must not need the libraries of the other components.
set(build ${WORK_DIR}/parser-only)
run(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${build} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DPARSER_ONLY=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
run(COMMAND ${CMAKE_COMMAND} --build ${build})
expect_output(${build}/parser_consumer "14\n")

# The Qt widget, with the component alone: its dependencies, Qt's included,
# come with it. It draws under Qt's offscreen platform, without a display.
if(WITH_WIDGETS)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  set(widgets_expected "widget 0 red 160x120\n")
  set(build ${WORK_DIR}/widgets-only)
  run(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} -DWIDGETS_ONLY=ON)
  run(COMMAND ${CMAKE_COMMAND} --build ${build})
  expect_output(${build}/widgets_consumer "${widgets_expected}")
endif()

# Another major version is not compatible.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/version-2
  -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix}
  -DPARSER_ONLY=ON -DQUORVANE_VERSION_WANTED=2.0
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "not compatible|version")
  message(FATAL_ERROR "find_package(Quorvane 2.0) was satisfied by this version:\n${err}")
endif()

# pkg-config, on one compile line.
find_program(PKG_CONFIG pkg-config REQUIRED)
run(COMMAND ${PKG_CONFIG} --modversion quorvane-parser OUTPUT_VARIABLE version)
string(STRIP "${version}" version)
if(NOT version MATCHES "^1\\.2\\.")
  message(FATAL_ERROR "quorvane-parser.pc has the version ${version}")
endif()
run(COMMAND ${PKG_CONFIG} --cflags --libs --static ${pc_modules} OUTPUT_VARIABLE flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(COMMAND ${CXX} -std=c++20 ${defines} ${SOURCE_DIR}/consumer/consumer.cpp ${flags}
  -o ${WORK_DIR}/pkg-config-consumer)
expect_output(${WORK_DIR}/pkg-config-consumer "${expected}" ${WORK_DIR}/pkg-config.png)
check_png(${WORK_DIR}/pkg-config.png)

if(WITH_WIDGETS)
  run(COMMAND ${PKG_CONFIG} --cflags --libs --static quorvane-widgets OUTPUT_VARIABLE flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(COMMAND ${CXX} -std=c++20 ${SOURCE_DIR}/consumer/widgets_consumer.cpp ${flags}
    -o ${WORK_DIR}/pkg-config-widgets-consumer)
  expect_output(${WORK_DIR}/pkg-config-widgets-consumer "${widgets_expected}")
endif()

# The parser's flags name none of the other components' libraries.
run(COMMAND ${PKG_CONFIG} --libs --static quorvane-parser OUTPUT_VARIABLE flags)
if(flags MATCHES "png|curl|gumbo|Qt|edit")
  message(FATAL_ERROR "quorvane-parser links more than the parser: ${flags}")
endif()

# SPDX-License-Identifier: MIT
# quorvane_add_library(<name> SOURCES <files...> [HEADERS <files...>] EXPORT <set>
#                      [PACKAGE <component>])
# Adds the component library quorvane_<name> with the alias Quorvane::<name>
# (exported under the same name), static unless BUILD_SHARED_LIBS is on.
# HEADERS are the public headers, installed under include/quorvane/<folder>/;
# the other headers of the folder stay private. EXPORT names the export set
# (one per package component) the library is installed with. PACKAGE names
# the install component of a library that has a Debian package of its own
# (its development files go to <component>Development); the others go to
# Runtime and Development.
#
# Headers are included by their folder ("parser/TQParser.h"), so every
# library's include directory is the source root in the build tree and
# include/quorvane once installed, plus the folder of generated headers.
set(QUORVANE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(QUORVANE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quorvane)
set(QUORVANE_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane)

# Shared builds: installed programs and libraries find the component
# libraries relative to their own folder ($ORIGIN), so a tree installed with
# --prefix, unpacked elsewhere or moved runs without LD_LIBRARY_PATH; under
# /usr the path names the standard library folder. Programs in bin take the
# default; quorvane_install_rpath() sets it for other folders.
function(quorvane_relative_rpath destination out)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(${out} "${CMAKE_INSTALL_LIBDIR}" PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH up /prefix/${destination} /prefix/${CMAKE_INSTALL_LIBDIR})
  if(up STREQUAL "")
    set(${out} "$ORIGIN" PARENT_SCOPE)
  else()
    set(${out} "$ORIGIN/${up}" PARENT_SCOPE)
  endif()
endfunction()

function(quorvane_install_rpath target destination)
  if(BUILD_SHARED_LIBS)
    quorvane_relative_rpath(${destination} rpath)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  endif()
endfunction()

if(BUILD_SHARED_LIBS AND NOT DEFINED CMAKE_INSTALL_RPATH)
  quorvane_relative_rpath(${CMAKE_INSTALL_BINDIR} CMAKE_INSTALL_RPATH)
endif()

function(quorvane_add_library name)
  cmake_parse_arguments(QL "" "EXPORT;PACKAGE" "SOURCES;HEADERS" ${ARGN})
  if(QL_PACKAGE)
    set(runtime ${QL_PACKAGE})
    set(development ${QL_PACKAGE}Development)
  else()
    set(runtime Runtime)
    set(development Development)
  endif()
  set(target quorvane_${name})
  add_library(${target} ${QL_SOURCES})
  add_library(Quorvane::${name} ALIAS ${target})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${QUORVANE_GENERATED_DIR}>
    $<INSTALL_INTERFACE:${QUORVANE_INSTALL_INCLUDEDIR}>)
  # Only the declarations marked QUORVANE_EXPORT leave a shared library.
  # Position-independent, so that the static libraries also go into shared
  # objects (the Designer plugin, a user's library); nothing relies on
  # interposing their symbols, so calls within a library stay direct.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    EXPORT_NAME ${name}
    VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    DEFINE_SYMBOL QUORVANE_BUILDING_LIBRARY
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # The libraries may include the headers that are not installed.
  target_compile_definitions(${target} PRIVATE QUORVANE_INTERNALS)
  quorvane_install_rpath(${target} ${CMAKE_INSTALL_LIBDIR})
  if(QUORVANE_INSTALL)
    install(TARGETS ${target} EXPORT ${QL_EXPORT}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${runtime}
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${runtime} NAMELINK_COMPONENT ${development}
      ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ${development})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    install(FILES ${QL_HEADERS}
      DESTINATION ${QUORVANE_INSTALL_INCLUDEDIR}/${folder} COMPONENT ${development})
  endif()
endfunction()

# quorvane_add_internals(<name>)
# The test-only target Quorvane::<name>_internals: the library quorvane_<name>
# together with its headers that are not installed (the pipeline behind a
# component, oracles, test hooks), which refuse to compile without it. Tests,
# benchmarks and fuzz targets link it, and the plotter, whose trace computes
# with the plot's own parser; it is neither installed nor exported.
function(quorvane_add_internals name)
  add_library(quorvane_${name}_internals INTERFACE)
  add_library(Quorvane::${name}_internals ALIAS quorvane_${name}_internals)
  target_link_libraries(quorvane_${name}_internals INTERFACE quorvane_${name})
  target_compile_definitions(quorvane_${name}_internals INTERFACE QUORVANE_INTERNALS)
endfunction()

# The generated headers: the export macro (platform/QuorvaneExport.h) for
# every library, and the version (platform/QuorvaneVersion.h) from project().
function(quorvane_generate_headers target)
  include(GenerateExportHeader)
  generate_export_header(${target}
    BASE_NAME QUORVANE
    EXPORT_MACRO_NAME QUORVANE_EXPORT
    EXPORT_FILE_NAME ${QUORVANE_GENERATED_DIR}/platform/QuorvaneExport.h)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QuorvaneVersion.h.in
    ${QUORVANE_GENERATED_DIR}/platform/QuorvaneVersion.h @ONLY)
  if(QUORVANE_INSTALL)
    install(FILES ${QUORVANE_GENERATED_DIR}/platform/QuorvaneExport.h
                  ${QUORVANE_GENERATED_DIR}/platform/QuorvaneVersion.h
      DESTINATION ${QUORVANE_INSTALL_INCLUDEDIR}/platform COMPONENT Development)
  endif()
endfunction()

# SPDX-License-Identifier: MIT
# The installed CMake package (find_package(Quorvane COMPONENTS ...)), one
# pkg-config file per component, and the Debian packages built by CPack.
include(CMakePackageConfigHelpers)

# A component is the export set of its libraries; html carries the browser.
set(QUORVANE_COMPONENTS platform parser)
set(QUORVANE_PC_PLOT_REQUIRES "quorvane-parser = ${PROJECT_VERSION}")
if(QUORVANE_BUILD_GRAPHICS)
  list(APPEND QUORVANE_COMPONENTS graphics)
  string(APPEND QUORVANE_PC_PLOT_REQUIRES ", quorvane-graphics = ${PROJECT_VERSION}")
endif()
list(APPEND QUORVANE_COMPONENTS plot)
if(QUORVANE_BUILD_HTML)
  list(APPEND QUORVANE_COMPONENTS html)
endif()
if(TARGET quorvane_widgets)
  list(APPEND QUORVANE_COMPONENTS widgets)
endif()
if(QUORVANE_BUILD_WEBENGINE)
  list(APPEND QUORVANE_COMPONENTS webengine)
endif()
# The web engine's development files come in a package of their own.
function(quorvane_development_component component out)
  if(component STREQUAL "webengine")
    set(${out} WebEngineDevelopment PARENT_SCOPE)
  else()
    set(${out} Development PARENT_SCOPE)
  endif()
endfunction()
foreach(component IN LISTS QUORVANE_COMPONENTS)
  string(SUBSTRING ${component} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${component} 1 -1 rest)
  quorvane_development_component(${component} development)
  install(EXPORT Quorvane${first}${rest}Targets
    NAMESPACE Quorvane::
    DESTINATION ${QUORVANE_INSTALL_CMAKEDIR}
    COMPONENT ${development})
endforeach()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuorvaneConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake
  INSTALL_DESTINATION ${QUORVANE_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake
              ${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake
  DESTINATION ${QUORVANE_INSTALL_CMAKEDIR}
  COMPONENT Development)

# pkg-config files locate the prefix from their own folder, so an installed
# tree can be moved (or installed with --prefix) and still be found.
set(QUORVANE_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE ${CMAKE_INSTALL_LIBDIR})
  set(QUORVANE_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(QUORVANE_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
else()
  file(RELATIVE_PATH up /prefix/${QUORVANE_PKGCONFIG_DIR} /prefix)
  set(QUORVANE_PC_PREFIX "\${pcfiledir}/${up}")
  set(QUORVANE_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE ${CMAKE_INSTALL_INCLUDEDIR})
  set(QUORVANE_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quorvane)
else()
  set(QUORVANE_PC_INCLUDEDIR "\${prefix}/${QUORVANE_INSTALL_INCLUDEDIR}")
endif()
foreach(component IN LISTS QUORVANE_COMPONENTS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quorvane-${component}.pc.in
    ${PROJECT_BINARY_DIR}/pkgconfig/quorvane-${component}.pc @ONLY)
  quorvane_development_component(${component} development)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/quorvane-${component}.pc
    DESTINATION ${QUORVANE_PKGCONFIG_DIR}
    COMPONENT ${development})
endforeach()

# The documentation folder is named after the package, not the project.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvane
  COMPONENT Runtime)

# Debian packages: quorvane (programs, shared libraries) and quorvane-dev
# (headers, static or linkable libraries, CMake and pkg-config files).
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "Quorvane developers")
set(CPACK_PACKAGE_CONTACT "Quorvane developers <developers@quorvane.example>")
# Each package's description below starts with its own summary line. CPack
# would put the common summary above it unless that is CPack's default text,
# so the default is kept.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Programs and shared libraries are packaged without their debugging
# symbols, as distributions ship them; static libraries are left whole.
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "Expression evaluator with parser, plot and HTML components
The quorvane-evaluator window, the quorvane-plotter program, and the
quorvane command-line tool, which evaluates expressions, plots them into
PNG files and reads HTML pages.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME quorvane-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "Development files of the Quorvane components
Headers, libraries, the CMake package (find_package(Quorvane)) and the
pkg-config files of the expression parser, plot and HTML components, the
Qt plot widget and its Qt Designer plugin.")
# What linking the static libraries (and resolving the pkg-config files)
# needs beyond the components themselves.
set(dev_depends "pkgconf | pkg-config")
if(QUORVANE_BUILD_GRAPHICS)
  string(APPEND dev_depends ", libpng-dev")
endif()
if(QUORVANE_BUILD_HTML)
  string(APPEND dev_depends ", libgumbo-dev, libcurl4-openssl-dev | libcurl-dev")
endif()
if(TARGET quorvane_widgets)
  string(APPEND dev_depends ", qt6-base-dev")
endif()
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${dev_depends}")
# quorvane-webengine: quorvane html --engine web and the engine's shared
# library; quorvane-webengine-dev: its headers and libraries. Apart, so that
# quorvane does not pull in Qt WebEngine.
if(QUORVANE_BUILD_WEBENGINE)
  list(APPEND CPACK_COMPONENTS_ALL WebEngine WebEngineDevelopment)
  set(CPACK_DEBIAN_WEBENGINE_PACKAGE_NAME quorvane-webengine)
  set(CPACK_DEBIAN_WEBENGINE_PACKAGE_SECTION web)
  set(CPACK_DEBIAN_WEBENGINE_DESCRIPTION
    "Web engine for the Quorvane HTML component (Qt WebEngine)
quorvane html --engine web reads pages in Debian's Qt WebEngine (Chromium
based), which runs the page's scripts: for pages the user trusts.")
  set(CPACK_DEBIAN_WEBENGINEDEVELOPMENT_PACKAGE_NAME quorvane-webengine-dev)
  set(CPACK_DEBIAN_WEBENGINEDEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_WEBENGINEDEVELOPMENT_DESCRIPTION
    "Development files of the Quorvane web engine
Headers and library of the browser control's engine on Qt WebEngine and of
its view widget (TWebEngine, TWebBrowserView).")
  set(CPACK_DEBIAN_WEBENGINEDEVELOPMENT_PACKAGE_DEPENDS "qt6-webengine-dev")
endif()
# Packages built against the shared libraries then depend on this version
# (there is no promise of a stable interface between versions).
if(BUILD_SHARED_LIBS)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
endif()
# The Debian copyright file, the changelog and compressed manual pages,
# added to the staged packages only.
set(CPACK_QUORVANE_DEBIAN_COPYRIGHT ${PROJECT_SOURCE_DIR}/cmake/debian/copyright)
set(CPACK_QUORVANE_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${CPACK_QUORVANE_DEBIAN_CHANGELOG} @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QuorvaneDebianDocs.cmake)
include(CPack)
cpack_add_component(Runtime DISPLAY_NAME "Programs and libraries")
cpack_add_component(Development DISPLAY_NAME "Development files" DEPENDS Runtime)
if(QUORVANE_BUILD_WEBENGINE)
  cpack_add_component(WebEngine DISPLAY_NAME "Web engine" DEPENDS Runtime)
  cpack_add_component(WebEngineDevelopment DISPLAY_NAME "Web engine development files"
    DEPENDS WebEngine Development)
endif()

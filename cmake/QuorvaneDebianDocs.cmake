# SPDX-License-Identifier: MIT
# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files of the Debian
# packages, as Debian wants them: each package gets the Debian copyright
# file (which carries the licence, so LICENSE goes) and the changelog in its
# documentation folder, and the manual pages are compressed. A plain install
# keeps LICENSE and plain manual pages.
find_program(GZIP gzip REQUIRED)

# gzip -9n: the most compression and no time stamp, so the same files give
# the same package.
function(quorvane_gzip source target)
  execute_process(COMMAND ${GZIP} -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed (${result})")
  endif()
endfunction()

foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component})
  if(NOT IS_DIRECTORY ${root})
    continue()
  endif()
  string(TOUPPER ${component} upper)
  set(doc ${root}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  file(MAKE_DIRECTORY ${doc})
  file(COPY_FILE ${CPACK_QUORVANE_DEBIAN_COPYRIGHT} ${doc}/copyright)
  file(REMOVE ${doc}/LICENSE)
  quorvane_gzip(${CPACK_QUORVANE_DEBIAN_CHANGELOG} ${doc}/changelog.gz)
  file(GLOB_RECURSE pages ${root}/*.[1-9])
  list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]*$")
  foreach(page IN LISTS pages)
    quorvane_gzip(${page} ${page}.gz)
    file(REMOVE ${page})
  endforeach()
endforeach()

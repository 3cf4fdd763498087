# SPDX-License-Identifier: MIT
# run(COMMAND <command...> [OUTPUT_VARIABLE <var>]): runs a command of an
# install check and stops the check with its output when it fails.
function(run)
  cmake_parse_arguments(R "" "OUTPUT_VARIABLE" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} RESULT_VARIABLE result
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " line "${R_COMMAND}")
    message(FATAL_ERROR "failed (${result}): ${line}\n${out}\n${err}")
  endif()
  if(R_OUTPUT_VARIABLE)
    set(${R_OUTPUT_VARIABLE} "${out}" PARENT_SCOPE)
  endif()
endfunction()

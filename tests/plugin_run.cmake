# A plugin run for real: pkg_plugins (the guide's program) with a folder on PATH that holds
# pkg_plugins-greet, a script that prints how it was called and exits 7. The words after the plugin's
# name reach it as they were, none read by a shell; its output and status are the program's; help
# lists it.
#
#   cmake -DPROGRAM=<pkg_plugins> -DWORK_DIR=<scratch> -P plugin_run.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/bin)
file(WRITE ${WORK_DIR}/bin/pkg_plugins-greet "#!/bin/sh\nprintf '[%s]' \"$@\"\necho\nexit 7\n")
file(CHMOD ${WORK_DIR}/bin/pkg_plugins-greet PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(failures "")
function(run expected_out expected_status)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}" ${PROGRAM} ${ARGN}
                  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL expected_status OR NOT out MATCHES "${expected_out}" OR NOT err STREQUAL "")
    set(failures "${failures}\n  pkg_plugins ${ARGN}: status ${status}, output:\n${out}${err}" PARENT_SCOPE)
  endif()
endfunction()

run("^\\[a b\\]\\[--help\\]\\[\\$\\(touch pwned\\)\\]\n$" 7 greet "a b" --help "$(touch pwned)")
run("\n\nPlugins:\n  greet\n\nOptions:\n" 0 --help)
if(EXISTS ${WORK_DIR}/pwned)
  string(APPEND failures "\n  a word given to the plugin was run by a shell")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()

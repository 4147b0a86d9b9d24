# Runs the discovery script as a build runs it, after each link of a check executable, with
# developer warnings as errors: it must say nothing, and register each ignored check disabled.
#
#   cmake -DPROGRAM=<check executable> -DEMULATOR=<a|b> -DSCRIPT=<discover_checks.cmake>
#         -DWORK_DIR=<scratch> -P discovery.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(WRITE ${WORK_DIR}/settings.cmake
  "set(checkrun_emulator [[${emulator}]])\n"
  "set(checkrun_prefix [[fixture.]])\n"
  "set(checkrun_extra_args [[]])\n"
  "set(checkrun_properties [[LABELS;fixture]])\n"
  "set(checkrun_timeout 120)\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -Werror=dev -D EXECUTABLE=${PROGRAM} -D OUTPUT=${WORK_DIR}/tests.cmake
    -D SETTINGS=${WORK_DIR}/settings.cmake -P ${SCRIPT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "discovery failed or spoke (${status}):\n${out}")
endif()

set(ENV{CHECKRUN_UNSTABLE_OPTIONS} 1)
execute_process(COMMAND ${emulator} ${PROGRAM} -Z unstable-options --list --format json
  RESULT_VARIABLE status OUTPUT_VARIABLE listing)
string(REGEX MATCHALL "\"ignore\": true" ignored "${listing}")
list(LENGTH ignored ignored_count)
file(READ ${WORK_DIR}/tests.cmake tests)
string(REGEX MATCHALL "PROPERTIES DISABLED TRUE" disabled "${tests}")
list(LENGTH disabled disabled_count)
if(ignored_count EQUAL 0 OR NOT disabled_count EQUAL ignored_count)
  message(FATAL_ERROR "${ignored_count} ignored checks, ${disabled_count} tests disabled:\n${tests}")
endif()

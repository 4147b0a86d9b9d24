# Runs the discovery script as a build runs it, after each link of a check executable, with
# developer warnings as errors: it must say nothing, and register each ignored check disabled.
# With OUTCOMES (NAME=OUTCOME items separated by "|"), CTest then runs the tests it wrote and must
# report each named check so: Passed, Failed, Skipped, or Disabled.
#
#   cmake -DPROGRAM=<check executable> -DEMULATOR=<a|b> -DSCRIPT=<discover_checks.cmake>
#         -DWORK_DIR=<scratch> [-DOUTCOMES=<a=Passed|b=Skipped>] -P discovery.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(WRITE ${WORK_DIR}/settings.cmake
  "set(checkrun_emulator [[${emulator}]])\n"
  "set(checkrun_prefix [[fixture.]])\n"
  "set(checkrun_extra_args [[]])\n"
  "set(checkrun_properties [[LABELS;fixture;ENVIRONMENT_MODIFICATION;FIXTURE_SETTING=set:1]])\n"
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

string(REPLACE "|" ";" outcomes "${OUTCOMES}")
if(NOT outcomes)
  return()
endif()
file(WRITE ${WORK_DIR}/ctest/CTestTestfile.cmake "include([[${WORK_DIR}/tests.cmake]])\n")
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/ctest
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
# CTest's words for each.
set(word_Passed "Passed")
set(word_Failed "\\*\\*\\*Failed")
set(word_Skipped "\\*\\*\\*Skipped")
set(word_Disabled "\\*\\*\\*Not Run \\(Disabled\\)")
foreach(outcome IN LISTS outcomes)
  string(REPLACE "=" ";" parts "${outcome}")
  list(GET parts 0 name)
  list(GET parts 1 expected)
  if(NOT out MATCHES "fixture\\.${name} \\.+ *${word_${expected}}")
    message(FATAL_ERROR "CTest did not report ${name} as ${expected}:\n${out}")
  endif()
endforeach()

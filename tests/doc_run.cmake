# Runs one command line of the guide's console blocks (see doc_blocks.cmake)
# and compares its status and both streams exactly.
#
#   cmake -DPROGRAM=<executable> -DNAME=<its name in the guide> -DCASE=<case files> [-DEMULATOR=a|b]
#         [-DMASK_COLUMNS=ON] -P doc_run.cmake
#
# CASE.command holds the line after "$ ", CASE.expected the output shown,
# CASE.status the status, CASE.stream the stream (stdout or stderr) that holds
# the output of a status other than 0. EMULATOR is the cross-compiling
# emulator with "|" between its words, since a ";" cannot travel through
# add_test's arguments. A runner's "finished in" time is any time on both
# sides, and with MASK_COLUMNS so is a failure position's column.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/program_run.cmake)

foreach(required IN ITEMS PROGRAM NAME CASE)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "doc_run.cmake needs -D${required}=...")
  endif()
endforeach()

file(READ ${CASE}.command command)
file(READ ${CASE}.expected expected)
file(READ ${CASE}.status status)
file(READ ${CASE}.stream failures_on)
separate_arguments(words UNIX_COMMAND "${command}")

# VAR=value words before the program's name set its environment.
set(environment "")
while(words)
  list(GET words 0 word)
  if(NOT word MATCHES "^[A-Za-z_][A-Za-z0-9_]*=")
    break()
  endif()
  list(APPEND environment "${word}")
  list(REMOVE_AT words 0)
endwhile()
list(REMOVE_AT words 0)  # the program's name, which PROGRAM stands for

set(emulator "")
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
endif()

set(expect_out "")
set(expect_err "")
if(status EQUAL 0 OR failures_on STREQUAL "stdout")
  set(expect_out "${expected}")
else()
  set(expect_err "${expected}")
endif()

# One check at a time, so that a runner's lines come in one order.
run_program(${NAME} ${CMAKE_COMMAND} -E env CHECKRUN_TEST_THREADS=1 ${environment} -- ${emulator} ${PROGRAM} ${words})
foreach(stream IN ITEMS expect_out actual_out)
  string(REGEX REPLACE "finished in [0-9]+\\.[0-9]+s" "finished in <seconds>s" ${stream} "${${stream}}")
  if(MASK_COLUMNS)
    string(REGEX REPLACE "((failed|then) at [^\n]*:[0-9]+):[0-9]+:\n" "\\1:<column>:\n" ${stream} "${${stream}}")
  endif()
endforeach()
set(failed FALSE)
expect_status(${status})
expect_streams("${expect_out}" "${expect_err}")
if(failed)
  message(FATAL_ERROR "$ ${command}")
endif()

# The files Bazel asks a run to keep: TEST_SHARD_STATUS_FILE is created, and
# TEST_PREMATURE_EXIT_FILE is there from the start of the run and gone after
# its normal end, but stays when a check ends the process. Run with
#   cmake -DPROGRAM=<the hazard fixture> -DEMULATOR=<launcher, items separated by "|"> -DWORK_DIR=<scratch> -P bazel_files.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(status_file "${WORK_DIR}/shard_status")
set(premature_file "${WORK_DIR}/premature_exit")
set(ENV{TEST_SHARD_STATUS_FILE} "${status_file}")
set(ENV{TEST_PREMATURE_EXIT_FILE} "${premature_file}")
set(ENV{CHECKRUN_ISOLATE} 0)

function(run_fixture expected_status)
  execute_process(COMMAND ${emulator} ${PROGRAM} --test-threads 1 --exact ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT expected_status STREQUAL "any" AND NOT status STREQUAL expected_status)
    message(FATAL_ERROR "${ARGN}: status ${status}, expected ${expected_status}\n${out}${err}")
  endif()
  if(err MATCHES "warning: cannot create")
    message(FATAL_ERROR "${ARGN}: a file was not created\n${err}")
  endif()
endfunction()

run_fixture(0 before_passes)
if(NOT EXISTS "${status_file}")
  message(FATAL_ERROR "TEST_SHARD_STATUS_FILE was not created")
endif()
if(EXISTS "${premature_file}")
  message(FATAL_ERROR "TEST_PREMATURE_EXIT_FILE is still there after a normal end")
endif()

# A check that ends the process, with a status of its own choosing (0 here, which alone would pass the run).
run_fixture(any exits_by_underscore_exit)
if(NOT EXISTS "${premature_file}")
  message(FATAL_ERROR "TEST_PREMATURE_EXIT_FILE is gone although a check ended the process")
endif()

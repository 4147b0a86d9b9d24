# Reports to files beside the one on standard output: with CHECKRUN_JUNIT_FILE,
# CHECKRUN_JSON_FILE and Bazel's XML_OUTPUT_FILE, standard output is the same
# as without them, and each file holds what --format junit or json would have
# printed in its place (times aside). A file that cannot be opened stops the
# run before any check. Run with
#   cmake -DPROGRAM=<a check executable> -DEMULATOR=<launcher, items separated by "|"> -DWORK_DIR=<scratch> -P report_files.cmake
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
foreach(name CHECKRUN_JUNIT_FILE CHECKRUN_JSON_FILE XML_OUTPUT_FILE CHECKRUN_UNSTABLE_OPTIONS CHECKRUN_TEST_THREADS
             GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX TEST_TOTAL_SHARDS TEST_SHARD_INDEX NO_COLOR)
  unset(ENV{${name}})
endforeach()

# Runs the program with ARGS under the settings of ENV; its status and streams, times masked.
function(run prefix)
  cmake_parse_arguments(PARSE_ARGV 1 run "" "" "ARGS;ENV")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${run_ENV} ${emulator} ${PROGRAM} --test-threads 1 ${run_ARGS}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  mask(out)
  set(${prefix}_status "${status}" PARENT_SCOPE)
  set(${prefix}_out "${out}" PARENT_SCOPE)
  set(${prefix}_err "${err}" PARENT_SCOPE)
endfunction()

macro(mask variable)
  string(REGEX REPLACE "finished in [0-9.]+s" "finished in <seconds>s" ${variable} "${${variable}}")
  string(REGEX REPLACE "time=\"[0-9.e+-]+\"" "time=\"<seconds>\"" ${variable} "${${variable}}")
  string(REGEX REPLACE "\"exec_time\": [0-9.e+-]+" "\"exec_time\": <seconds>" ${variable} "${${variable}}")
endmacro()

function(expect_same what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what} differs:\n--- actual ---\n${actual}\n--- expected ---\n${expected}")
  endif()
endfunction()

function(expect_file path expected)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "no report in ${path}")
  endif()
  file(READ "${path}" content)
  mask(content)
  expect_same("${path}" "${content}" "${expected}")
endfunction()

run(plain)
run(junit ARGS -Z unstable-options --format junit ENV CHECKRUN_UNSTABLE_OPTIONS=1)
run(json ARGS -Z unstable-options --format json ENV CHECKRUN_UNSTABLE_OPTIONS=1)
run(both ENV CHECKRUN_JUNIT_FILE=${WORK_DIR}/report.xml CHECKRUN_JSON_FILE=${WORK_DIR}/report.json)
expect_same("the status" "${both_status}" "${plain_status}")
expect_same("standard output" "${both_out}" "${plain_out}")
expect_same("standard error" "${both_err}" "${plain_err}")
expect_file(${WORK_DIR}/report.xml "${junit_out}")
expect_file(${WORK_DIR}/report.json "${json_out}")

# Bazel's setting, and the terse console report beside it.
run(terse ARGS -q)
run(bazel ARGS -q ENV XML_OUTPUT_FILE=${WORK_DIR}/test.xml)
expect_same("standard output beside XML_OUTPUT_FILE" "${bazel_out}" "${terse_out}")
expect_file(${WORK_DIR}/test.xml "${junit_out}")

run(missing ENV CHECKRUN_JSON_FILE=${WORK_DIR}/no/such/folder/report.json)
expect_same("the status" "${missing_status}" "101")
expect_same("standard output" "${missing_out}" "")
if(NOT missing_err MATCHES "^error: cannot open the report file '[^']*report\\.json' that CHECKRUN_JSON_FILE names: ")
  message(FATAL_ERROR "no error naming the file and the setting:\n${missing_err}")
endif()

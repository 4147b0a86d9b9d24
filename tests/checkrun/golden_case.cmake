# Runs a check executable once and compares status, standard output and standard error (and a --logfile) with
# a golden file. Run with `cmake -D... -P golden_case.cmake`:
#   PROGRAM      the executable
#   EMULATOR     optional launcher in front of it (e.g. wine), items separated by "|"
#   ARGS         its arguments, separated by "|", empty ones too; "@LOGFILE@" stands for a scratch file whose content
#                is compared too
#   ENV          NAME=VALUE settings, separated by "|"; the runner's own settings are cleared first
#   GOLDEN       the golden file
#   WORK_DIR     where scratch files go
#   STDOUT_FILE  optional file that receives standard output instead (its content is not compared)
#   SHELL        optional sh command line that runs the program, "@COMMAND@" standing for it with its arguments:
#                "ulimit -v 500000 && @COMMAND@", "@COMMAND@ >&-" (not with EMULATOR)
#   ORDER        "any" when checks run concurrently: result lines and output blocks are compared as sets
#   WINDOWS_PATHS  ON when failure positions are written with backslashes (a Windows build)
#   JSON_LINES   ON when standard output is JSON: jq must read every line as one object (without jq the case
#                ends with "jq not found" after the comparison, which the test takes as skipped)
#   XML_SCHEMA   when standard output is JUnit XML: xmllint must find it valid against this schema, and
#                python3-junitparser must read counts that agree with the JSON summary of the same run (the same
#                arguments with "junit" replaced by "json"); without either tool the case ends with "xmllint not
#                found" or "junitparser not found", which the test takes as skipped
#   EXACT_COLUMNS  OFF when the compiler places call positions differently from the one that wrote the goldens
#                  (they hold g++'s columns): columns in failure positions and in JSON listings are then masked on
#                  both sides
# With the environment variable CHECKRUN_UPDATE_GOLDENS=1 the golden file is rewritten instead; do that with g++
# and read every rewritten file before taking it.
cmake_minimum_required(VERSION 3.25)

foreach(required PROGRAM GOLDEN WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "golden_case.cmake needs -D${required}=...")
  endif()
endforeach()

function(split_items text out)
  if(text STREQUAL "")
    set(${out} "" PARENT_SCOPE)
  else()
    string(REPLACE "|" ";" items "${text}")
    set(${out} "${items}" PARENT_SCOPE)
  endif()
endfunction()

# Marks a missing final line break, so that every section ends in one.
function(section_text title text out)
  set(section "#### ${title}\n${text}")
  if(NOT text STREQUAL "" AND NOT text MATCHES "\n$")
    string(APPEND section "\n#### no newline at end\n")
  endif()
  set(${out} "${section}" PARENT_SCOPE)
endfunction()

# Sorts the "test NAME ... RESULT" lines and the "---- NAME stdout ----" blocks of a concurrent run, and moves the
# one debugger hint (which lands in whichever failure came first) out into a count.
function(canonical_order text out)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<lbracket>" text "${text}")
  string(REPLACE "]" "<rbracket>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(result "")
  set(results "")
  set(blocks "")
  set(block "")
  set(in_blocks FALSE)
  set(hints 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^test .* \\.\\.\\. ")
      list(APPEND results "${line}")
      continue()
    endif()
    if(results)
      list(SORT results)
      foreach(sorted IN LISTS results)
        string(APPEND result "${sorted}\n")
      endforeach()
      set(results "")
    endif()
    if(line MATCHES "^hint: ")
      math(EXPR hints "${hints} + 1")
      continue()
    endif()
    if(line MATCHES "^---- .* stdout ----$")
      if(in_blocks)
        list(APPEND blocks "${block}")
      endif()
      set(block "${line}")
      set(in_blocks TRUE)
      continue()
    endif()
    if(in_blocks AND (line STREQUAL "failures:" OR line STREQUAL "successes:"))
      list(APPEND blocks "${block}")
      list(SORT blocks)
      foreach(sorted IN LISTS blocks)
        # Each block ends in one empty line; the last one's second empty line belongs to the section.
        string(REGEX REPLACE "(<newline>)+$" "" sorted "${sorted}")
        string(REPLACE "<newline>" "\n" sorted "${sorted}")
        string(APPEND result "${sorted}\n\n")
      endforeach()
      string(APPEND result "\n${line}\n")
      set(blocks "")
      set(in_blocks FALSE)
      continue()
    endif()
    if(in_blocks)
      string(APPEND block "<newline>${line}")
      continue()
    endif()
    string(APPEND result "${line}\n")
  endforeach()
  # The split leaves one empty item after the final line break.
  string(REGEX REPLACE "\n$" "" result "${result}")
  string(APPEND result "(hint lines: ${hints})\n")
  string(REPLACE "<semicolon>" ";" result "${result}")
  string(REPLACE "<lbracket>" "[" result "${result}")
  string(REPLACE "<rbracket>" "]" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(mask_columns text out)
  string(REGEX REPLACE "((failed|then) at [^\n]*:[0-9]+):[0-9]+:\n" "\\1:<column>:\n" text "${text}")
  # The same inside a JSON string, where the line break is escaped.
  string(REGEX REPLACE "((failed|then) at [^\n]*:[0-9]+):[0-9]+:\\\\n" "\\1:<column>:\\\\n" text "${text}")
  # A listing's positions are the fixture's own call positions.
  string(REGEX REPLACE "\"(start|end)_col\": [0-9]+" "\"\\1_col\": <column>" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

split_items("${EMULATOR}" emulator)
split_items("${ARGS}" args)
split_items("${ENV}" settings)

set(logfile "${WORK_DIR}/logfile.txt")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(REMOVE "${logfile}")
list(TRANSFORM args REPLACE "@LOGFILE@" "${logfile}" OUTPUT_VARIABLE args)

foreach(name CHECKRUN_TEST_THREADS CHECKRUN_UNSTABLE_OPTIONS CHECKRUN_TEST_TIME_UNIT CHECKRUN_TEST_TIME_INTEGRATION
             CHECKRUN_TEST_TIME_DOCTEST NO_COLOR GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX TEST_TOTAL_SHARDS
             TEST_SHARD_INDEX TEST_SHARD_STATUS_FILE TEST_PREMATURE_EXIT_FILE)
  unset(ENV{${name}})
endforeach()
foreach(setting IN LISTS settings)
  string(FIND "${setting}" "=" equals)
  string(SUBSTRING "${setting}" 0 ${equals} name)
  math(EXPR value_start "${equals} + 1")
  string(SUBSTRING "${setting}" ${value_start} -1 value)
  set(ENV{${name}} "${value}")
endforeach()

if(DEFINED SHELL AND NOT SHELL STREQUAL "")
  string(REPLACE "@COMMAND@" [[exec "$0" "$@"]] script "${SHELL}")
  set(command sh -c "${script}" "${PROGRAM}")
else()
  set(command ${emulator} "${PROGRAM}")
endif()
# Bracket arguments, because an unquoted list expansion would drop the empty ones.
function(command_call words out)
  set(call "execute_process(COMMAND")
  foreach(word IN LISTS words)
    string(APPEND call " [==[${word}]==]")
  endforeach()
  set(${out} "${call}" PARENT_SCOPE)
endfunction()
command_call("${command};${args}" call)
if(DEFINED STDOUT_FILE AND NOT STDOUT_FILE STREQUAL "")
  cmake_language(EVAL CODE "${call} OUTPUT_FILE [==[${STDOUT_FILE}]==] ERROR_VARIABLE err RESULT_VARIABLE status)")
  set(out "(written to ${STDOUT_FILE})\n")
else()
  cmake_language(EVAL CODE "${call} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)")
endif()

# Wine tells of a crash, and of threads still talking to it when a process ends at once, on standard error, with
# addresses and thread numbers of the moment; those are the emulator's words, not the program's.
if(EMULATOR)
  foreach(stream IN ITEMS out err)
    string(REGEX REPLACE "(^|\n)wine(:| client error)[^\n]*(\n|$)" "\\1" ${stream} "${${stream}}")
  endforeach()
endif()
set(raw_out "${out}")
string(REGEX REPLACE "finished in [0-9]+\\.[0-9][0-9]s" "finished in <seconds>s" out "${out}")
string(REGEX REPLACE "\"exec_time\": [0-9]+(\\.[0-9]+)?" "\"exec_time\": <seconds>" out "${out}")
string(REGEX REPLACE " <[0-9]+\\.[0-9][0-9][0-9]s>" " <<seconds>s>" out "${out}")
string(REGEX REPLACE " time=\"[0-9]+(\\.[0-9]+)?\"" " time=\"<seconds>\"" out "${out}")
# Messages may name the scratch log file, whose path is the machine's.
string(REPLACE "${logfile}" "@LOGFILE@" out "${out}")
string(REPLACE "${logfile}" "@LOGFILE@" err "${err}")
# Windows builds show failure positions with their own separator; the goldens hold "/".
if(WINDOWS_PATHS)
  foreach(at IN ITEMS "failed at" "then at")
    string(REPLACE "${at} tests\\checkrun\\" "${at} tests/checkrun/" out "${out}")
    string(REPLACE "${at} tests\\checkrun\\" "${at} tests/checkrun/" err "${err}")
    string(REPLACE "${at} tests\\\\checkrun\\\\" "${at} tests/checkrun/" out "${out}")
  endforeach()
endif()
string(REGEX REPLACE "(^|\n)Usage: [^\n]* \\[OPTIONS\\]" "\\1Usage: <program> [OPTIONS]" out "${out}")
if(ORDER STREQUAL "any")
  canonical_order("${out}" out)
endif()

section_text("status" "${status}\n" actual)
section_text("stdout" "${out}" stdout_section)
section_text("stderr" "${err}" stderr_section)
string(APPEND actual "${stdout_section}${stderr_section}")
if(ARGS MATCHES "@LOGFILE@")
  set(log_text "(no logfile)\n")
  if(EXISTS "${logfile}")
    file(READ "${logfile}" log_text)
  endif()
  section_text("logfile" "${log_text}" log_section)
  string(APPEND actual "${log_section}")
endif()

if("$ENV{CHECKRUN_UPDATE_GOLDENS}" STREQUAL "1")
  file(WRITE "${GOLDEN}" "${actual}")
  message(STATUS "rewrote ${GOLDEN}")
  return()
endif()

if(NOT EXISTS "${GOLDEN}")
  message(FATAL_ERROR "missing golden file ${GOLDEN}; actual output:\n${actual}")
endif()
file(READ "${GOLDEN}" expected)
if(DEFINED EXACT_COLUMNS AND NOT EXACT_COLUMNS)
  mask_columns("${expected}" expected)
  mask_columns("${actual}" actual)
endif()
if(NOT actual STREQUAL expected)
  get_filename_component(golden_name "${GOLDEN}" NAME)
  set(expected_file "${WORK_DIR}/${golden_name}.expected")
  set(actual_file "${WORK_DIR}/${golden_name}.actual")
  file(WRITE "${expected_file}" "${expected}")
  file(WRITE "${actual_file}" "${actual}")
  # message() rewraps text, so the difference goes out through a child process.
  find_program(diff_program diff)
  if(diff_program)
    execute_process(COMMAND "${diff_program}" -u "${expected_file}" "${actual_file}")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${actual_file}")
  endif()
  message(FATAL_ERROR "output differs from ${GOLDEN} (actual output in ${actual_file})")
endif()

# A reader of the stream takes it line by line, so each line on its own must be a JSON object.
if(JSON_LINES)
  find_program(jq_program jq)
  if(NOT jq_program)
    message("jq not found: the lines of standard output were not read as JSON")
    return()
  endif()
  set(lines_file "${WORK_DIR}/stdout.jsonl")
  file(WRITE "${lines_file}" "${raw_out}")
  execute_process(COMMAND "${jq_program}" -e -n -R "all(inputs; fromjson | type == \"object\")"
                  INPUT_FILE "${lines_file}" OUTPUT_VARIABLE jq_out ERROR_VARIABLE jq_err RESULT_VARIABLE jq_status)
  if(NOT jq_status EQUAL 0)
    message(FATAL_ERROR "jq does not read every line of standard output as a JSON object (status ${jq_status}):\n"
                        "${jq_out}${jq_err}")
  endif()
endif()

# CI servers read the report with an XML parser against the shape they expect, and count what it holds.
if(XML_SCHEMA)
  set(report_file "${WORK_DIR}/report.xml")
  file(WRITE "${report_file}" "${raw_out}")
  find_program(xmllint_program xmllint)
  if(NOT xmllint_program)
    message("xmllint not found: the report was not validated")
    return()
  endif()
  execute_process(COMMAND "${xmllint_program}" --noout --schema "${XML_SCHEMA}" "${report_file}"
                  OUTPUT_VARIABLE lint_out ERROR_VARIABLE lint_err RESULT_VARIABLE lint_status)
  if(NOT lint_status EQUAL 0)
    message(FATAL_ERROR "xmllint finds the report invalid against ${XML_SCHEMA}:\n${lint_out}${lint_err}")
  endif()
  # Debian's module is seen by Debian's interpreter, which another one earlier on the PATH may hide.
  set(python "")
  foreach(candidate /usr/bin/python3 python3)
    execute_process(COMMAND ${candidate} -c "import junitparser" RESULT_VARIABLE import_status
                    OUTPUT_QUIET ERROR_QUIET)
    if(import_status EQUAL 0)
      set(python ${candidate})
      break()
    endif()
  endforeach()
  if(NOT python)
    message("junitparser not found: the report's counts were not read")
    return()
  endif()
  list(TRANSFORM args REPLACE "^junit$" "json" OUTPUT_VARIABLE json_args)
  command_call("${command};${json_args}" json_call)
  cmake_language(EVAL CODE "${json_call} OUTPUT_VARIABLE json_out ERROR_QUIET)")
  set(events_file "${WORK_DIR}/events.jsonl")
  file(WRITE "${events_file}" "${json_out}")
  get_filename_component(here "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
  execute_process(COMMAND ${python} "${here}/junit_counts.py" "${report_file}" "${events_file}"
                  OUTPUT_VARIABLE counts_out ERROR_VARIABLE counts_err RESULT_VARIABLE counts_status)
  if(NOT counts_status EQUAL 0)
    message(FATAL_ERROR "junitparser's reading disagrees:\n${counts_out}${counts_err}")
  endif()
  message("${counts_out}")
endif()

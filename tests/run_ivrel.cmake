# Runs the ivrel front end once and checks its exit status, standard output
# and standard error separately.
#
#   cmake -DIVREL=<program> -DCASE=<name> -DGOLDEN_DIR=<dir> -DVERSION=<version> [-DEMULATOR=a|b] -P run_ivrel.cmake
#
# EMULATOR is the cross-compiling emulator with "|" between its words, since a
# ";" cannot travel through add_test's argument list.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS IVREL CASE GOLDEN_DIR VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_ivrel.cmake needs -D${required}=...")
  endif()
endforeach()

set(emulator "")
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/program_run.cmake)

set(usage_hint "\nFor more information, try '--help'.\n")

# Each case: the words after the program name, the status, and for each stream
# either exact text (expect_out/expect_err) or a golden file (golden_out/golden_err).
set(args "")
set(golden_out "")
set(golden_err "")
set(expect_out "")
set(expect_err "")
set(environment "")
if(CASE STREQUAL "record")
  set(args ring target)
  set(status 0)
  set(expect_out "Ring { target: \"target\", from: None }\n")
elseif(CASE STREQUAL "live_record")
  # A dash-word after the first list word is a list word, not an option.
  set(args live context-save selfid summary --period)
  set(status 0)
  set(expect_out
    "Live { command: ContextSave { self_id: \"selfid\", summary: [\"summary\", \"--period\"] } }\n")
elseif(CASE STREQUAL "non_ascii")
  # Texts arrive exactly as typed, whatever the platform does to a command line.
  set(args ring "é日本😀" "x́\"\\ a")
  set(status 0)
  set(expect_out "Ring { target: \"é日本😀\", from: Some(\"x\\u{301}\\\"\\\\ a\") }\n")
elseif(CASE STREQUAL "help")
  set(args --help)
  set(status 0)
  set(golden_out root.txt)
elseif(CASE STREQUAL "help_subcommand")
  set(args help live start)
  set(status 0)
  set(golden_out live_start.txt)
elseif(CASE STREQUAL "version")
  set(args --version)
  set(status 0)
  set(expect_out "ivrel ${VERSION}\n")
elseif(CASE STREQUAL "nothing")
  set(status 2)
  set(golden_err root.txt)
elseif(CASE STREQUAL "live_nothing")
  set(args live)
  set(status 2)
  set(golden_err live.txt)
elseif(CASE STREQUAL "bad_word")
  set(args foobar)
  set(status 2)
  set(expect_err "error: unrecognized subcommand 'foobar'\n\nUsage: ivrel [COMMAND]\n${usage_hint}")
elseif(CASE STREQUAL "bad_option")
  set(args poll x --timout 5)
  set(status 2)
  set(expect_err "error: unexpected argument '--timout' found\n\n  tip: a similar argument exists: '--timeout'\n\nUsage: ivrel poll [OPTIONS] <ID> [MODE]\n${usage_hint}")
elseif(CASE STREQUAL "forced_styles")
  # CLICOLOR_FORCE styles an error even into a pipe; the text around the styles is the plain one.
  set(environment CLICOLOR_FORCE=1)
  set(args pol)
  set(status 2)
  string(ASCII 27 esc)
  string(CONCAT expect_err "${esc}[1;31merror:${esc}[0m unrecognized subcommand ${esc}[33m'pol'${esc}[0m\n\n"
    "  ${esc}[32mtip:${esc}[0m a similar subcommand exists: ${esc}[32m'poll'${esc}[0m\n\n"
    "${esc}[1;4mUsage:${esc}[0m ivrel [COMMAND]\n\nFor more information, try ${esc}[1m'--help'${esc}[0m.\n")
elseif(CASE STREQUAL "full_output")
  # Standard output that cannot take the text: the reason on standard error, status 1.
  execute_process(COMMAND ${emulator} ${IVREL} --version OUTPUT_FILE /dev/full ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT status EQUAL 1 OR NOT err STREQUAL "error: cannot write to standard output: No space left on device\n")
    message(FATAL_ERROR "with standard output full: status ${status}, standard error:\n${err}")
  endif()
  return()
elseif(CASE STREQUAL "non_utf8")
  string(ASCII 255 bad_byte)
  set(args ${bad_byte})
  set(status 2)
  set(expect_err "error: invalid UTF-8 was detected in argument 1\n\nUsage: ivrel [COMMAND]\n${usage_hint}")
else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()

foreach(stream IN ITEMS out err)
  if(golden_${stream})
    file(READ "${GOLDEN_DIR}/${golden_${stream}}" expect_${stream})
  endif()
endforeach()

# Unless a case sets it, no style is forced whatever the environment of the test run.
if(NOT environment)
  set(environment CLICOLOR_FORCE=0)
endif()
run_program(ivrel ${CMAKE_COMMAND} -E env ${environment} -- ${emulator} ${IVREL} ${args})
set(failed FALSE)
expect_status(${status})

if(CASE STREQUAL "non_utf8" AND emulator)
  # Under an emulator the byte may be re-encoded on its way to the program
  # (Windows command lines are UTF-16), so only the shape of the failure is fixed.
  if(NOT actual_out STREQUAL "" OR NOT actual_err MATCHES "^error: ")
    message(SEND_ERROR "expected an error on standard error only\nstdout:\n${actual_out}\nstderr:\n${actual_err}")
    set(failed TRUE)
  endif()
else()
  expect_streams("${expect_out}" "${expect_err}")
endif()

if(failed)
  message(FATAL_ERROR "ivrel front-end case '${CASE}' failed")
endif()

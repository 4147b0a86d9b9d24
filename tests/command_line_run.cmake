# Runs command_line_echo with words past ASCII and checks that each arrives
# exactly, and that the program's own error names it by its command line.
#
#   cmake -DPROGRAM=<program> -DCASE=words|own_error [-DEMULATOR=a|b] -P command_line_run.cmake
#
# EMULATOR is the cross-compiling emulator with "|" between its words.
cmake_minimum_required(VERSION 3.25)

set(emulator "")
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
endif()

# A Windows command line is UTF-16 with its own quoting of quotes and backslashes.
set(words "é日本😀" "x́\"\\ a" "Ωmega\\\\")
if(CASE STREQUAL "words")
  set(args ${words})
  set(status 0)
  string(JOIN "\n" expect_out ${words})
  string(APPEND expect_out "\n")
  set(expect_err "")
elseif(CASE STREQUAL "own_error")
  set(args --reject ${words})
  set(status 2)
  set(expect_out "")
  set(expect_err "error: rejected: é日本😀\n\nUsage: command_line_echo [OPTIONS] [WORDS]...\n\nFor more information, try '--help'.\n")
else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()

execute_process(
  COMMAND ${emulator} ${PROGRAM} ${args}
  RESULT_VARIABLE actual_status
  OUTPUT_VARIABLE actual_out
  ERROR_VARIABLE actual_err)
# A Windows build names itself with its extension, the last component of its own path.
string(REPLACE "command_line_echo.exe" "command_line_echo" actual_err "${actual_err}")

if(NOT actual_status STREQUAL status)
  message(SEND_ERROR "status: expected ${status}, got '${actual_status}'")
endif()
foreach(stream IN ITEMS out err)
  if(NOT actual_${stream} STREQUAL expect_${stream})
    message(SEND_ERROR "std${stream} differs\n--- expected ---\n${expect_${stream}}--- actual ---\n${actual_${stream}}--- end ---")
  endif()
endforeach()

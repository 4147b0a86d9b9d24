# Writes one add_test() per check that `EXECUTABLE --list` names, to OUTPUT.
# Run at build time: cmake -D EXECUTABLE=... -D OUTPUT=... [-D EMULATOR=...] -P discover_checks.cmake
execute_process(
  COMMAND ${EMULATOR} ${EXECUTABLE} --list
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status
  TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --list failed (${status}):\n${listing}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_]+): test$")
    set(name "${CMAKE_MATCH_1}")
    string(APPEND script "add_test([=[${name}]=] ${EMULATOR} [=[${EXECUTABLE}]=] --exact [=[${name}]=])\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${EXECUTABLE} --list named no check:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${script}")

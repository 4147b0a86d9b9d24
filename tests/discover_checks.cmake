# Writes one add_test() per check that the executable's JSON listing names, to
# OUTPUT; a check marked ignored is added disabled. The JSON events carry names
# and flags as data, escaped, so nothing depends on how a name looks.
# Run at build time: cmake -D EXECUTABLE=... -D OUTPUT=... [-D EMULATOR=...] -P discover_checks.cmake
set(ENV{CHECKRUN_UNSTABLE_OPTIONS} 1)
execute_process(
  COMMAND ${EMULATOR} ${EXECUTABLE} -Z unstable-options --list --format json
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --list failed (${status}):\n${listing}${errors}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/json_events.cmake)
json_events("${listing}" events count)

set(script "")
set(checks 0)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON event GET "${events}" ${index} event)
    if(NOT event STREQUAL "discovered")
      continue()
    endif()
    string(JSON name GET "${events}" ${index} name)
    string(JSON ignore GET "${events}" ${index} ignore)
    string(APPEND script "add_test([=[${name}]=] ${EMULATOR} [=[${EXECUTABLE}]=] --exact [=[${name}]=])\n")
    if(ignore)
      string(APPEND script "set_tests_properties([=[${name}]=] PROPERTIES DISABLED TRUE)\n")
    endif()
    math(EXPR checks "${checks} + 1")
  endforeach()
endif()
if(checks EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --list named no check:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${script}")

# Writes the check executable's JSON listing to OUTPUT, for the test that each
# listed position holds its check's name. EMULATOR ("|"-separated) runs a
# cross-built PROGRAM.
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(ENV{CHECKRUN_UNSTABLE_OPTIONS} 1)
function(list_checks)
  execute_process(COMMAND ${emulator} ${PROGRAM} -Z unstable-options --list --format json
    OUTPUT_FILE ${OUTPUT}
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  set(status "${status}" PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()
list_checks()
# This is the first program a test run starts, at once with others: under Wine such a start has once
# ended at status 1 with not a word written, which the program itself never does. It is tried once more.
if(NOT status EQUAL 0 AND emulator AND errors STREQUAL "")
  set(written 0)
  if(EXISTS ${OUTPUT})
    file(SIZE ${OUTPUT} written)
  endif()
  if(written EQUAL 0)
    list_checks()
  endif()
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its checks (${status}): ${errors}")
endif()

# Writes the check executable's JSON listing to OUTPUT, for the test that each
# listed position holds its check's name. EMULATOR ("|"-separated) runs a
# cross-built PROGRAM.
string(REPLACE "|" ";" emulator "${EMULATOR}")
set(ENV{CHECKRUN_UNSTABLE_OPTIONS} 1)
execute_process(COMMAND ${emulator} ${PROGRAM} -Z unstable-options --list --format json
  OUTPUT_FILE ${OUTPUT}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its checks (${status}): ${errors}")
endif()

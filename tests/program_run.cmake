# Included by the scripts that run a program of the build and compare what it
# wrote, exactly.

# Runs the words after NAME (the program, behind an emulator if any); sets
# actual_status, actual_out and actual_err in the caller. A Windows build names
# itself NAME.exe in usage lines (the last component of its own path), read
# here as NAME. Line ends are LF there too: a CR is a fault.
function(run_program name)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  foreach(stream IN ITEMS out err)
    string(REPLACE "${name}.exe" "${name}" ${stream} "${${stream}}")
    set(actual_${stream} "${${stream}}" PARENT_SCOPE)
  endforeach()
  set(actual_status "${status}" PARENT_SCOPE)
endfunction()

# Compares the last run's status, or its streams, with the expected ones; a
# difference is reported and sets `failed` in the caller, so that one run
# reports every difference before it fails.
function(expect_status expected)
  if(NOT actual_status STREQUAL expected)
    message(SEND_ERROR "status: expected ${expected}, got '${actual_status}'")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

function(expect_streams expected_out expected_err)
  set(expect_out "${expected_out}")
  set(expect_err "${expected_err}")
  foreach(stream IN ITEMS out err)
    if(NOT actual_${stream} STREQUAL expect_${stream})
      message(SEND_ERROR "std${stream} differs\n--- expected ---\n${expect_${stream}}--- actual ---\n${actual_${stream}}--- end ---")
      set(failed TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# For scripts that read a check executable's JSON event stream (one event a
# line): json_events(<text> <array_var> <count_var>) gives the events as one
# JSON array for string(JSON) and their count, and stops the script when the
# text is not such a stream.
function(json_events text array_var count_var)
  string(STRIP "${text}" events)
  string(REPLACE "\n" "," events "${events}")
  set(events "[${events}]")
  string(JSON count ERROR_VARIABLE json_error LENGTH "${events}")
  if(json_error)
    message(FATAL_ERROR "not one JSON event a line (${json_error}):\n${text}")
  endif()
  set(${array_var} "${events}" PARENT_SCOPE)
  set(${count_var} "${count}" PARENT_SCOPE)
endfunction()

# Runs the ivrel front end under a range of address-space limits, from too
# small to start at all to enough: whatever the limit, it never reports an
# internal error, and where memory runs out while parsing it says so.
#
#   cmake -DIVREL=<program> -P ivrel_memory_limit.cmake
cmake_minimum_required(VERSION 3.25)

string(REPEAT "w" 100000 word)
set(out_of_memory_seen FALSE)
foreach(kib RANGE 2000 30000 100)
  execute_process(
    COMMAND sh -c "ulimit -v ${kib} && exec \"$0\" send \"$1\"" "${IVREL}" "${word}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(err MATCHES "internal error")
    message(FATAL_ERROR "limit ${kib} KiB: an exhausted memory was reported as an internal error:\n${err}")
  endif()
  # Below some limit the shell, the loader or the C++ runtime fails before
  # ivrel runs any code of its own; such runs say nothing about ivrel.
  if(NOT status STREQUAL "0" AND NOT err MATCHES "^error: ")
    continue()
  endif()
  if(NOT status MATCHES "^(0|1)$")
    message(FATAL_ERROR "limit ${kib} KiB: status ${status}\nstderr: ${err}")
  endif()
  if(status STREQUAL "1")
    if(NOT err STREQUAL "error: out of memory\n")
      message(FATAL_ERROR "limit ${kib} KiB: status 1 with stderr: ${err}")
    endif()
    set(out_of_memory_seen TRUE)
  endif()
  if(status STREQUAL "0" AND NOT out MATCHES "^Send { target: \"w+\", ")
    message(FATAL_ERROR "limit ${kib} KiB: status 0 without the record: ${out}")
  endif()
endforeach()
if(NOT out_of_memory_seen)
  message(FATAL_ERROR "no limit in the range made the parse itself run out of memory")
endif()

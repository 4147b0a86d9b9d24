# Runs a program under a range of address-space limits, from too small to
# start at all to enough, with a 100 KB word in its arguments so that parsing
# them takes memory: whatever the limit, the program never aborts on an
# exception of ours nor calls exhausted memory an internal error, and where
# memory runs out in its own code it says so with its failure status.
#
#   cmake -DPROGRAM=<program> -DARGS=<a|b|@WORD@> -DOK_OUTPUT=<regex> -DOOM_STATUS=<n> -P memory_limit.cmake
#
# @WORD@ in ARGS stands for the long word.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS PROGRAM ARGS OK_OUTPUT OOM_STATUS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "memory_limit.cmake needs -D${required}=...")
  endif()
endforeach()

string(REPEAT "w" 100000 word)
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "@WORD@" "${word}" args "${args}")
set(out_of_memory_seen FALSE)
foreach(kib RANGE 2000 30000 20)
  execute_process(
    COMMAND sh -c "ulimit -v ${kib} && exec \"$@\"" sh "${PROGRAM}" ${args}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(err MATCHES "internal error|terminate called after throwing")
    message(FATAL_ERROR "limit ${kib} KiB: exhausted memory was not handled:\n${err}")
  endif()
  # Below some limit the shell, the loader or the C++ runtime fails before the
  # program runs any code of its own; such runs say nothing about it.
  if(NOT status STREQUAL "0" AND NOT err MATCHES "(^|\n)(error|warning): ")
    continue()
  endif()
  if(status STREQUAL "${OOM_STATUS}" AND err MATCHES "(^|\n)error: out of memory\n$")
    set(out_of_memory_seen TRUE)
  elseif(NOT status STREQUAL "0" OR NOT out MATCHES "${OK_OUTPUT}")
    message(FATAL_ERROR "limit ${kib} KiB: status ${status}\nstdout: ${out}\nstderr: ${err}")
  endif()
endforeach()
if(NOT out_of_memory_seen)
  message(FATAL_ERROR "no limit in the range made the program's own code run out of memory")
endif()

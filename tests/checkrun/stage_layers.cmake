# The runner's stages include one way only: a file of a stage includes the runner's own headers of its stage
# and of those listed before it, always by their folder, so that no stage reaches up into one that uses it.
#
#   cmake -DSOURCE_DIR=src/checkrun/src -P stage_layers.cmake
#
# With -DFIND_SELF_TEST=ON a scratch tree of two files, one including upwards, must be refused.
cmake_minimum_required(VERSION 3.25)

set(stages common author options report select run)

function(check_layers root out_problems)
  set(problems "")
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
  foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    if(folder STREQUAL "")
      # The runner itself stands above every stage.
      list(LENGTH stages rank)
    else()
      list(FIND stages "${folder}" rank)
      if(rank EQUAL -1)
        list(APPEND problems "${file}: '${folder}' is no stage (${stages})")
        continue()
      endif()
    endif()
    file(STRINGS "${root}/${file}" includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      if(header MATCHES "^ivrel/")
        continue()
      endif()
      if(NOT header MATCHES "^([a-z_]+)/[a-z_]+\\.(h|inc)$")
        list(APPEND problems "${file}: includes '${header}' without its stage")
        continue()
      endif()
      list(FIND stages "${CMAKE_MATCH_1}" included_rank)
      if(included_rank EQUAL -1 OR included_rank GREATER rank)
        list(APPEND problems "${file}: includes '${header}', of a stage after its own")
      endif()
    endforeach()
  endforeach()
  set(${out_problems} "${problems}" PARENT_SCOPE)
endfunction()

if(FIND_SELF_TEST)
  set(scratch "${WORK_DIR}/layers")
  file(REMOVE_RECURSE "${scratch}")
  file(WRITE "${scratch}/options/options.h" "#include \"run/engine.h\"\n")
  file(WRITE "${scratch}/run/engine.h" "#include \"options/options.h\"\n#include \"engine_part.h\"\n")
  check_layers("${scratch}" problems)
  set(expected "options/options.h: includes 'run/engine.h', of a stage after its own"
               "run/engine.h: includes 'engine_part.h' without its stage")
  if(NOT problems STREQUAL expected)
    message(FATAL_ERROR "the layer check missed what it must find:\n  found: ${problems}\n  expected: ${expected}")
  endif()
endif()

check_layers("${SOURCE_DIR}" problems)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "the runner's stages include against their order (${stages}):\n  ${text}")
endif()

# A system upgrade under a build with precompiled headers
# (cmake/PrecompiledHeaders.cmake), built with the caller's compiler:
#   1. a header's time stamp set back, as a reinstall does: the next build
#      that compiles against the precompiled header succeeds;
#   2. a header replaced the way a package manager replaces it, a new file
#      with an older time stamp renamed into place: the next build succeeds
#      and the program shows the new header's value;
#   3. a folder of headers removed, as removing a package does: the next
#      build succeeds.
#
#   cmake -DSOURCE_DIR=<tests/pch_upgrade> -DCMAKE_DIR=<the project's cmake folder> -DWORK_DIR=<scratch>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<its program> -DCXX=<compiler> -DTOUCH=<touch> -P pch_upgrade_run.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SOURCE_DIR CMAKE_DIR WORK_DIR GENERATOR CXX TOUCH)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "pch_upgrade_run.cmake needs -D${required}=...")
  endif()
endforeach()

set(source ${WORK_DIR}/source)
set(system ${WORK_DIR}/system)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/ DESTINATION ${source})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what}: status ${status}\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# Sets the time stamps of `files` to a day long past (packages carry their build's).
function(age stamp)
  run("touch" ${TOUCH} -t ${stamp} ${ARGN})
endfunction()

function(build_and_expect step value)
  run("${step}: building" ${CMAKE_COMMAND} --build ${build})
  run("${step}: running" ${build}/show)
  if(NOT output STREQUAL "${value}\n")
    message(FATAL_ERROR "${step}: the program shows '${output}', not ${value}: the precompiled header is stale")
  endif()
endfunction()

file(WRITE ${system}/outer.h "#include <inner/value.h>\n")
file(WRITE ${system}/inner/value.h "#define SYSTEM_VALUE 1\n")
file(MAKE_DIRECTORY ${system}/extra/empty)
age(200101010000 ${system}/outer.h ${system}/inner/value.h)
run("configuring" ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  -DCMAKE_CXX_COMPILER=${CXX} -DSYSTEM_DIR=${system} -DIVREL_CMAKE_DIR=${CMAKE_DIR})
build_and_expect("first build" 1)

age(199901010000 ${system}/outer.h)
file(TOUCH ${source}/main.cpp)
build_and_expect("a header's time stamp set back" 1)

file(WRITE ${system}/inner/value.h.new "#define SYSTEM_VALUE 2\n")
age(200101010000 ${system}/inner/value.h.new)
file(RENAME ${system}/inner/value.h.new ${system}/inner/value.h)
build_and_expect("a header replaced by an older one" 2)

file(REMOVE_RECURSE ${system}/extra)
build_and_expect("a folder removed" 2)

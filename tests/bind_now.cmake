# Checks how a program binds the library functions it calls: all at the start
# (-z now, which readelf shows as BIND_NOW or NOW) for a check executable, for
# the copies of itself it forks; as each is first called for a program that
# never forks (cmake/StaticRuntime.cmake).
#
#   cmake -DPROGRAM=<program> -DREADELF=<readelf> -DBIND_NOW=ON|OFF -P bind_now.cmake
cmake_minimum_required(VERSION 3.25)

foreach(setting IN ITEMS PROGRAM READELF BIND_NOW)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "bind_now.cmake needs -D${setting}=...")
  endif()
endforeach()
execute_process(COMMAND ${READELF} -d ${PROGRAM}
  OUTPUT_VARIABLE dynamic ERROR_VARIABLE problem RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT dynamic MATCHES "\\(NEEDED\\)")
  message(FATAL_ERROR "${READELF} -d ${PROGRAM} failed (${status}): ${problem}")
endif()

string(REGEX MATCHALL "\\((FLAGS|FLAGS_1)\\)[^\n]*" flags "${dynamic}")
message(STATUS "${PROGRAM}: ${flags}")
set(bound_now FALSE)
foreach(line IN LISTS flags)
  if(line MATCHES "^\\(FLAGS\\).*[ :]BIND_NOW( |$)" OR line MATCHES "^\\(FLAGS_1\\).*[ :]NOW( |$)")
    set(bound_now TRUE)
  endif()
endforeach()
if(BIND_NOW AND NOT bound_now)
  message(FATAL_ERROR "${PROGRAM} forks copies of itself, so it should bind at the start (-z now); it binds lazily")
elseif(NOT BIND_NOW AND bound_now)
  message(FATAL_ERROR "${PROGRAM} never forks, so it should bind lazily; it binds everything at the start (-z now)")
endif()

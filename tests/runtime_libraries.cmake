# Checks the shared libraries a program loads when IVREL_STATIC_RUNTIME links
# the C++ runtime in: libc, but neither libstdc++ nor libgcc_s. A program that
# loads nothing at all was linked fully static, which this build avoids (see
# cmake/StaticRuntime.cmake).
#
#   cmake -DPROGRAM=<program> -P runtime_libraries.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED PROGRAM)
  message(FATAL_ERROR "runtime_libraries.cmake needs -DPROGRAM=...")
endif()
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${PROGRAM}
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(loaded ${resolved} ${unresolved})
list(TRANSFORM loaded REPLACE ".*/" "")
message(STATUS "${PROGRAM} loads: ${loaded}")

list(FILTER loaded INCLUDE REGEX "^lib(c|stdc\\+\\+|gcc_s)\\.so")
if(NOT loaded STREQUAL "libc.so.6")
  message(FATAL_ERROR "expected libc.so.6 alone of libc, libstdc++ and libgcc_s; found: ${loaded}")
endif()

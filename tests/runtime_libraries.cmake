# Checks the shared libraries a program loads when IVREL_STATIC_RUNTIME links
# the C++ runtime in: libc, but neither libstdc++ nor libgcc_s. A program that
# loads nothing at all was linked fully static, which this build avoids (see
# cmake/StaticRuntime.cmake). With NO_LIBM, the program must not load the maths
# library either, as one that reads no decimal number does not (the C++
# library's reader of them needs it: src/cmdline/decimal.cpp).
#
#   cmake -DPROGRAM=<program> [-DNO_LIBM=ON] -P runtime_libraries.cmake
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

set(runtimes "c|stdc\\+\\+|gcc_s")
set(named "libc, libstdc++ and libgcc_s")
if(NO_LIBM)
  set(runtimes "c|m|stdc\\+\\+|gcc_s")
  set(named "libc, libm, libstdc++ and libgcc_s")
endif()
list(FILTER loaded INCLUDE REGEX "^lib(${runtimes})\\.so")
if(NOT loaded STREQUAL "libc.so.6")
  message(FATAL_ERROR "expected libc.so.6 alone of ${named}; found: ${loaded}")
endif()

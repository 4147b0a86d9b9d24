# Finding, mapping and relocating libstdc++ and libgcc_s costs the programs
# more than their own work: linked dynamically they take about twice as long as
# /bin/true, with the two linked in ivrel takes about as long (bench/startup.sh).
# libc stays shared: a static glibc takes its NSS, iconv and locale modules
# from the glibc installed at run time, which must then be the very same
# version; libc's security fixes would need a rebuild of ours; and lintian
# calls a static binary an error. Libraries are left alone: how a program of
# someone else's links its runtime is that program's choice.
#
# Sanitizer runtimes replace pieces of the C++ runtime at load time, which a
# runtime linked in defeats, so a sanitizer build leaves this OFF.

set(ivrel_static_runtime_default OFF)
if(PROJECT_IS_TOP_LEVEL
    AND CMAKE_SYSTEM_NAME STREQUAL "Linux"
    AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$"
    AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize")
  set(ivrel_static_runtime_default ON)
endif()
option(IVREL_STATIC_RUNTIME
  "Link libstdc++ and libgcc into the programs (ivrel, cli_parse) for a faster start"
  ${ivrel_static_runtime_default})

if(IVREL_STATIC_RUNTIME)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    message(FATAL_ERROR "IVREL_STATIC_RUNTIME needs g++ or clang; turn it OFF")
  endif()
  if("${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS}" MATCHES "-fsanitize")
    message(FATAL_ERROR "IVREL_STATIC_RUNTIME does not go with the sanitizers; turn it OFF")
  endif()
endif()

# For the programs we install, never for the libraries (see above). Their symbols
# are bound at the start (-z now, which also makes the relocations read-only):
# a check run in a process of its own is a copy of the runner made before the
# checks ran, and bound lazily each copy would look up again every function its
# check calls (about a tenth of an isolated run, bench/runner.sh).
function(ivrel_program target)
  if(IVREL_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE LINKER:-z,now)
  endif()
endfunction()

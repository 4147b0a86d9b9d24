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

# For the programs we install, never for the libraries (see above). A program
# keeps only the functions and data it reaches (--gc-sections, over objects
# compiled a section each, as the libraries are too): a batch of a library's
# files is one object, which would otherwise bring all of them, and with them
# the C library functions they call, each a symbol looked up at load time.
#
# FORKS is for a check executable: its symbols are bound at the start (-z now,
# which also makes the relocations read-only), because a check run in a
# process of its own is a copy of the runner made before the checks ran, and
# bound lazily each copy would look up again every function its check calls
# (about a tenth of an isolated run, bench/runner.sh). A program that never
# forks binds only what it calls, when it first calls it: binding everything
# at the start would cost each of its runs more than it saves.
function(ivrel_program target)
  cmake_parse_arguments(PARSE_ARGV 1 program "FORKS" "" "")
  if(program_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "ivrel_program(${target}): unknown arguments ${program_UNPARSED_ARGUMENTS}")
  endif()
  if(IVREL_STATIC_RUNTIME)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  if(ivrel_sections)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    # --as-needed: clang, unlike Debian's g++, names libm to the linker as a library to load whether or not
    # the program calls it.
    target_link_options(${target} PRIVATE LINKER:--gc-sections LINKER:--as-needed)
  endif()
  if(program_FORKS AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE LINKER:-z,now)
  endif()
endfunction()

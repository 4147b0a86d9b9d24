# The completion of `pick` (tests/share_run_time.cpp) in one shell: values that the program itself
# completes, hostile ones offered whole and quoted and none of them run; a program that hangs, fails
# halfway, crashes or says nothing gives no candidates; and the values a hint names, completed by the
# shell's own means.
#
#   cmake -DSHELL_KIND=<bash|zsh|fish> -DSHELL_PROGRAM=<path or empty> -DPICK=<the program>
#         -DWORK_DIR=<scratch> -P run_time_run.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SHELL_KIND PICK WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_time_run.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT SHELL_PROGRAM OR NOT EXISTS "${SHELL_PROGRAM}")
  message("${SHELL_KIND} not found: the run-time completion cases were not run")
  return()
endif()
find_program(TIMEOUT timeout)
if(NOT TIMEOUT)
  message("timeout not found: the run-time completion cases were not run")
  return()
endif()

# The program on PATH as `pick`, its scripts in a share folder, and a folder to complete in.
file(REMOVE_RECURSE ${WORK_DIR})
set(share ${WORK_DIR}/share)
file(MAKE_DIRECTORY ${WORK_DIR}/bin ${WORK_DIR}/run/nested)
file(COPY_FILE ${PICK} ${WORK_DIR}/bin/pick)
execute_process(COMMAND ${WORK_DIR}/bin/pick --write-share ${share} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "pick --write-share: status ${status}")
endif()
file(WRITE ${WORK_DIR}/run/notes.txt "")
file(WRITE ${WORK_DIR}/run/run.sh "#!/bin/sh\n")
file(CHMOD ${WORK_DIR}/run/run.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

include(${CMAKE_CURRENT_LIST_DIR}/complete.cmake)
set(COMPLETE_PROGRAM pick)
set(COMPLETE_SHARE ${share})
set(COMPLETE_PATH ${WORK_DIR}/bin)

# The names offered, one a list item; a line break or a tab in one as \n or \t (zsh's capture writes them
# so; in bash the name comes quoted as bash reads it back, on one line).
function(offered line out_var)
  complete("${line}" ${WORK_DIR}/run out)
  file(GLOB ran ${WORK_DIR}/run/pwned*)
  if(ran)
    message(FATAL_ERROR "${SHELL_KIND}: '${line}' ran what a candidate or its help holds: ${ran}")
  endif()
  completed_names("${out}" rows)
  set(names "")
  foreach(row IN LISTS rows)
    # A name after "--NAME=" is compared by what follows the "=".
    string(REGEX REPLACE "^--[a-z]+=" "" row "${row}")
    list(APPEND names "${row}")
  endforeach()
  # zsh's file completion may offer a folder twice, as a folder and as a file.
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# The candidates as the shell offers them: bash quotes each as it reads it back; fish, which reads one a
# line, cannot offer a name that holds a line break or a tab.
function(as_offered out_var)
  set(names ${ARGN})
  if(SHELL_KIND STREQUAL "fish")
    list(FILTER names EXCLUDE REGEX "\\\\[nt]")
  elseif(SHELL_KIND STREQUAL "bash")
    as_bash_reads(names ESCAPES ${names})
  endif()
  list(SORT names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

set(failures "")
# Functions, not macros: a macro would read the \n of a name as a line break.
function(expect line)
  offered("${line}" names)
  as_offered(expected ${ARGN})
  if(NOT names STREQUAL expected)
    set(failures "${failures}\n  '${line}' offered:\n    ${names}\n  not:\n    ${expected}" PARENT_SCOPE)
  endif()
endfunction()
function(expect_among line wanted)
  offered("${line}" names)
  as_offered(expected ${wanted})
  if(NOT expected IN_LIST names)
    set(failures "${failures}\n  '${line}' offered:\n    ${names}\n  without:\n    ${expected}" PARENT_SCOPE)
  endif()
endfunction()

file(STRINGS ${share}/notes.txt notes ENCODING UTF-8)
expect("pick open " ${notes})
expect("pick open wi" "with space")
expect("pick open -" --archived --tag --server --dir --run --with --as --link -h --help)
expect("pick open --archived " old-note)
expect("pick open --tag " red green)
expect("pick open --tag=g" green)
expect("pick slow ")
expect("pick partial ")
expect("pick crash ")
expect("pick empty ")

# Hints: each shell's own means.
if(SHELL_KIND STREQUAL "fish")
  expect("pick open --dir " nested/)
  expect("pick open --run " nested/ run.sh)
else()
  expect("pick open --dir " nested)
  expect("pick open --run " nested run.sh)
endif()
expect_among("pick open --with sh" sh)
expect_among("pick open --as roo" root)
if(SHELL_KIND STREQUAL "fish")
  # fish leaves the loopback names of /etc/hosts out; it reads the hosts ssh knows, in the home it runs in.
  file(WRITE ${WORK_DIR}/home/.ssh/known_hosts "known-host.test ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAA\n")
  expect_among("pick open --server known-h" known-host.test)
else()
  expect_among("pick open --server localh" localhost)
endif()
# A URL: zsh offers its schemes; bash and fish have no means of their own, so nothing.
if(SHELL_KIND STREQUAL "zsh")
  expect_among("pick open --link h" https://)
else()
  expect("pick open --link h")
endif()

if(failures)
  message(FATAL_ERROR "${SHELL_KIND}:${failures}")
endif()
message(STATUS "${SHELL_KIND}: run-time candidates offered whole, failures offer nothing, hints complete")

# The completion scripts of the hostile tree (tests/share_hostile.cpp) in one
# shell: they load without a word on standard error, completing `hostile `
# offers exactly the shown names and completing an option's choices exactly
# its possible values (quoted where the shell inserts them as they stand), and
# nothing they hold was run.
#
#   cmake -DSHELL_KIND=<bash|zsh|fish> -DSHELL_PROGRAM=<path or empty> -DSHARE=<the program's folder>
#         -DWORK_DIR=<scratch> -P hostile_run.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SHELL_KIND SHARE WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "hostile_run.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT SHELL_PROGRAM OR NOT EXISTS "${SHELL_PROGRAM}")
  message("${SHELL_KIND} not found: the hostile tree's script was not run")
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/run)
include(${CMAKE_CURRENT_LIST_DIR}/complete.cmake)
set(COMPLETE_PROGRAM hostile)
set(COMPLETE_SHARE ${SHARE})
set(COMPLETE_PATH "")

set(failures "")
# What completing `line` offers must be the lines of `expected_file`, quoted as bash reads them back there.
function(expect_offered line out expected_file)
  completed_names("${out}" names)
  file(STRINGS ${expected_file} expected)
  if(SHELL_KIND STREQUAL "fish")
    # fish keeps a name that starts with '.' back, as it does hidden files, until a '.' is typed.
    list(FILTER expected EXCLUDE REGEX "^\\.")
  endif()
  if(SHELL_KIND STREQUAL "bash")
    as_bash_reads(expected ${expected})
  endif()
  list(SORT names)
  list(SORT expected)
  if(NOT names STREQUAL expected)
    set(failures "${failures}\n  '${line}' offered:\n    ${names}\n  not:\n    ${expected}" PARENT_SCOPE)
  endif()
endfunction()

foreach(line IN ITEMS "hostile " "hostile it" "hostile \$(touch pwned-name) -" "hostile --mode " "hostile run ls -"
                      "hostile --y" "hostile --interactive --y" "hostile --yes --i" "hostile plain --mode "
                      "hostile plain --m")
  complete("${line}" ${WORK_DIR}/run out)
  file(GLOB_RECURSE ran ${WORK_DIR}/pwned* ${SHARE}/pwned* ${SHARE}/*/pwned*)
  if(ran)
    string(APPEND failures "\n  '${line}' ran what a name or text holds: ${ran}")
  endif()
  if(line STREQUAL "hostile ")
    expect_offered("${line}" "${out}" ${SHARE}/offered.txt)
  elseif(line STREQUAL "hostile plain --m")
    expect_offered("${line}" "${out}" ${SHARE}/offered_mode.txt)
  elseif(line MATCHES "--mode $")
    expect_offered("${line}" "${out}" ${SHARE}/offered_values.txt)
  elseif(line MATCHES "^hostile run|^hostile --[a-z]+ --")
    expect_offered("${line}" "${out}" ${SHARE}/offered_nothing.txt)
  elseif(line STREQUAL "hostile --y")
    expect_offered("${line}" "${out}" ${SHARE}/offered_yes.txt)
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${SHELL_KIND}:${failures}")
endif()
message(STATUS "${SHELL_KIND}: the hostile tree's script loads, offers its names and runs none")

# The completion scripts read by a shell's own checker: shellcheck for bash,
# `zsh -n` and `fish -n` for the others. Each checks the hand-written parts as
# they stand in the source tree and the whole scripts made of them: ivrel's
# and the hostile tree's. Any finding, of any severity, fails.
#
#   cmake -DTOOL=<shellcheck|zsh|fish> -DPROGRAM=<path or empty> -DPARTS=<the parts' folder>
#         "-DSCRIPTS=<script|...>" -P scripts_check.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS TOOL PARTS SCRIPTS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "scripts_check.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT PROGRAM OR NOT EXISTS "${PROGRAM}")
  message("${TOOL} not found: the completion scripts were not checked")
  return()
endif()

if(TOOL STREQUAL "shellcheck")
  # Alone, a part reads variables that only the tables (made per tree) set.
  set(parts walk.sh entry.bash)
  set(check_part ${PROGRAM} --shell=bash --severity=style --exclude=SC2034,SC2154)
  set(check_script ${PROGRAM} --shell=bash --severity=style)
elseif(TOOL STREQUAL "zsh")
  set(parts walk.sh entry.zsh)
  set(check_part ${PROGRAM} -n)
  set(check_script ${PROGRAM} -n)
elseif(TOOL STREQUAL "fish")
  set(parts entry.fish)
  set(check_part ${PROGRAM} -n)
  set(check_script ${PROGRAM} -n)
else()
  message(FATAL_ERROR "scripts_check.cmake: unknown tool '${TOOL}'")
endif()

set(failures 0)
function(check label)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message("${TOOL} finds fault with ${label} (exit ${status}):\n${out}${err}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

foreach(part IN LISTS parts)
  check("the part ${part}" ${check_part} ${PARTS}/${part})
endforeach()
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
foreach(script IN LISTS SCRIPTS)
  if(NOT EXISTS "${script}")
    message(FATAL_ERROR "no script ${script}")
  endif()
  check("${script}" ${check_script} ${script})
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} finding(s)")
endif()
list(LENGTH parts part_count)
list(LENGTH SCRIPTS script_count)
message("${TOOL}: ${part_count} part(s) and ${script_count} script(s) pass")

# Included by the runners of completion cases: complete(LINE FOLDER OUTPUT_VAR)
# sets OUTPUT_VAR to the candidates that one shell offers at the end of LINE,
# run in FOLDER, as "name<TAB>description" lines (bash: names only), or to
# "skip" when bash-completion is missing. It reads:
#   SHELL_KIND        bash, bash_loader, zsh or fish
#   SHELL_PROGRAM     the shell
#   COMPLETE_PROGRAM  the program whose completion runs
#   COMPLETE_SHARE    the share folder that holds the scripts
#   COMPLETE_PATH     a folder to put before PATH, which holds the program (for a script
#                     that runs it; fish then autoloads the script); empty: fish sources it
#   WORK_DIR          a scratch folder
# A shell that fails, or writes to standard error, fails the caller.
set(complete_here ${CMAKE_CURRENT_LIST_DIR})

function(complete line folder output_var)
  set(share ${COMPLETE_SHARE})
  set(environment "")
  if(COMPLETE_PATH)
    set(environment "PATH=${COMPLETE_PATH}:$ENV{PATH}")
  endif()
  if(SHELL_KIND STREQUAL "bash")
    set(command ${SHELL_PROGRAM} --norc --noprofile ${complete_here}/complete.bash ${share} ${COMPLETE_PROGRAM} ${line})
  elseif(SHELL_KIND STREQUAL "bash_loader")
    set(command ${SHELL_PROGRAM} --norc --noprofile ${complete_here}/complete.bash ${share} ${COMPLETE_PROGRAM} ${line}
      loader)
  elseif(SHELL_KIND STREQUAL "zsh")
    set(command ${SHELL_PROGRAM} -f ${complete_here}/complete.zsh ${share}/zsh/vendor-completions
      ${WORK_DIR}/zsh.out ${line})
  elseif(SHELL_KIND STREQUAL "fish")
    # A home of its own, so that no configuration of the machine's user is read.
    list(APPEND environment HOME=${WORK_DIR}/home XDG_CONFIG_HOME=${WORK_DIR}/home/.config
      XDG_DATA_HOME=${WORK_DIR}/home/.local XDG_DATA_DIRS=${share})
    set(command ${SHELL_PROGRAM} ${complete_here}/complete.fish ${COMPLETE_PROGRAM} ${line})
    if(NOT COMPLETE_PATH)
      list(APPEND command ${share}/fish/vendor_completions.d/${COMPLETE_PROGRAM}.fish)
    endif()
  else()
    message(FATAL_ERROR "unknown SHELL_KIND '${SHELL_KIND}'")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} ${command}
    WORKING_DIRECTORY ${folder}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(SHELL_KIND STREQUAL "bash_loader" AND status EQUAL 3)
    message("bash-completion not found: the completion cases were not run")
    set(${output_var} "skip" PARENT_SCOPE)
    return()
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SHELL_KIND} on '${line}': status ${status}\n${out}${err}")
  endif()
  if(err)
    # A script that loads with an error message is a broken script, whatever it then offers.
    message(FATAL_ERROR "${SHELL_KIND} on '${line}' wrote to standard error:\n${err}")
  endif()
  if(SHELL_KIND STREQUAL "zsh")
    file(READ ${WORK_DIR}/zsh.out out)
  endif()
  set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

# The names in `output`, what complete() gave, one a list item: each line up to its tab.
function(completed_names output out_var)
  string(REGEX REPLACE "\n$" "" output "${output}")
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" rows "${output}")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "\t.*" "" row "${row}")
    list(APPEND names "${row}")
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# The words after `out_var` as bash inserts a candidate, quoted as it reads them back, one a list item; with
# ESCAPES first, each word's \n and \t stand for a line break and a tab.
function(as_bash_reads out_var)
  set(words ${ARGN})
  set(script [[printf '%q\n' "$@"]])
  if(words AND ARGV1 STREQUAL "ESCAPES")
    list(REMOVE_AT words 0)
    set(script [[for a; do printf -v v '%b' "$a"; printf '%q\n' "$v"; done]])
  endif()
  set(quoted "")
  if(words)
    execute_process(COMMAND ${SHELL_PROGRAM} -c "${script}" bash ${words} OUTPUT_VARIABLE quoted)
    string(REGEX REPLACE "\n$" "" quoted "${quoted}")
    string(REPLACE ";" "\\;" quoted "${quoted}")
    string(REPLACE "\n" ";" quoted "${quoted}")
  endif()
  set(${out_var} "${quoted}" PARENT_SCOPE)
endfunction()

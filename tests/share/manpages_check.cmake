# Checks every manual page of a folder (page.1, or page.1.gz as installed)
# with one tool:
#   groff   groff -man -ww -z: no warning or error at all
#   mandoc  mandoc -T lint: no message graver than a style remark
#   man     man -l renders it, with man's own warnings on (as lintian runs
#           it) silent, and its NAME line names the page
#
#   cmake -DTOOL=<groff|mandoc|man> -DPROGRAM=<the tool, or empty> -DPAGES=<folder> -DWORK_DIR=<scratch>
#         [-DGZIP=<gzip>] [-DPRESENT=a|b] [-DABSENT=c|d] [-DSHOWS=page=text|page=text] -P manpages_check.cmake
#
# PRESENT and ABSENT name pages that must and must not be there; SHOWS, a text
# that man must show on a page as it stands (a request in a name or about text
# would have been obeyed instead). Prints "<tool> not found" (the test's skip
# mark) when the tool is missing.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS TOOL PAGES WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "manpages_check.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT PROGRAM OR NOT EXISTS "${PROGRAM}")
  message("${TOOL} not found: the manual pages were not checked with it")
  return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB compressed ${PAGES}/*.1.gz)
file(GLOB plain ${PAGES}/*.1)
set(pages ${plain})
foreach(page IN LISTS compressed)
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE "\\.gz$" "" name ${name})
  execute_process(COMMAND ${GZIP} -dc ${page} OUTPUT_FILE ${WORK_DIR}/${name} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip -dc ${page}: status ${status}")
  endif()
  list(APPEND pages ${WORK_DIR}/${name})
endforeach()
if(NOT pages)
  message(FATAL_ERROR "no manual pages in ${PAGES}")
endif()

set(failures "")
set(names "")
foreach(page IN LISTS pages)
  get_filename_component(file ${page} NAME)
  string(REGEX REPLACE "\\.1$" "" name "${file}")
  list(APPEND names "${name}")
  if(TOOL STREQUAL "groff")
    execute_process(COMMAND ${PROGRAM} -man -ww -z ${page} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR err)
      string(APPEND failures "\n  ${name}: status ${status}\n${out}${err}")
    endif()
  elseif(TOOL STREQUAL "mandoc")
    execute_process(COMMAND ${PROGRAM} -T lint ${page} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(out MATCHES "(WARNING|ERROR|UNSUPP|BADARG|SYSERR)" OR err)
      string(APPEND failures "\n  ${name}: status ${status}\n${out}${err}")
    elseif(out)
      message(STATUS "${out}")
    endif()
  elseif(TOOL STREQUAL "man")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 MAN_KEEP_FORMATTING=
        ${PROGRAM} --warnings -E UTF-8 -l -Tutf8 -Z ${page}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR err)
      string(APPEND failures "\n  ${name}: man --warnings: status ${status}\n${err}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 MANPAGER=cat PAGER=cat MAN_KEEP_FORMATTING=
        ${PROGRAM} -l ${page}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(rendered_${name} "${out}")
    # The NAME line starts with the page's own name.
    set(name_line "")
    if(out MATCHES "\nNAME\n +([^\n]*)")
      set(name_line "${CMAKE_MATCH_1}")
    endif()
    string(FIND "${name_line}" "${name} " at)
    if(NOT status EQUAL 0 OR err OR NOT at EQUAL 0)
      string(APPEND failures "\n  ${name}: man -l: status ${status}\n${out}${err}")
    endif()
  else()
    message(FATAL_ERROR "unknown TOOL '${TOOL}'")
  endif()
endforeach()

string(REPLACE "|" ";" present "${PRESENT}")
string(REPLACE "|" ";" absent "${ABSENT}")
foreach(name IN LISTS present)
  if(NOT name IN_LIST names)
    string(APPEND failures "\n  no page ${name}")
  endif()
endforeach()
foreach(name IN LISTS absent)
  if(name IN_LIST names)
    string(APPEND failures "\n  a page ${name}, which should not be")
  endif()
endforeach()
if(TOOL STREQUAL "man")
  string(REPLACE "|" ";" shows "${SHOWS}")
  foreach(pair IN LISTS shows)
    string(FIND "${pair}" "=" at)
    string(SUBSTRING "${pair}" 0 ${at} name)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${pair}" ${at} -1 text)
    string(FIND "${rendered_${name}}" "${text}" found)
    if(found EQUAL -1)
      string(APPEND failures "\n  ${name} does not show '${text}':\n${rendered_${name}}")
    endif()
  endforeach()
endif()

list(LENGTH pages count)
if(failures)
  message(FATAL_ERROR "${TOOL}: of ${count} pages:${failures}")
endif()
message(STATUS "${TOOL}: ${count} pages accepted")

# Included from tests/CMakeLists.txt: every code block of a guide in docs/
# built against the library it describes and run, so that a guide cannot drift
# from its library. `doc_guide(NAME LIBRARY [FAILURES_ON stdout])` reads
# docs/NAME.md; its tests are named docs.NAME.*.
#
# The guide's blocks, read at configure time (and again whenever the guide
# changes):
# - a ```cpp block right after the line `<!-- program: NAME -->` is (a part
#   of) the program NAME; blocks of one name are joined in order into one
#   source, built as target doc_GUIDE_NAME; a failure position in its output
#   names the source as NAME.cpp;
# - `<!-- program: NAME fails: KIND -->` marks a program that must not build,
#   its definition check naming KIND (see compile_check.cmake); `links: TARGET`
#   at the end links an optional library too, without which the program and its
#   runs are left out;
# - a ```console block runs the program of the latest ```cpp block, or NAME's
#   after `<!-- program: NAME -->`: each
#   `$ [VAR=value ...] PROGRAM WORDS...` line is one CTest test, the lines up to
#   the next `$` line are the exact output, and a last line `[status N]`
#   gives a status other than 0. Output of a run with status 0 is standard
#   output (standard error must stay empty); of any other status, standard
#   error (standard output must stay empty), or standard output with
#   FAILURES_ON stdout, as a test runner reports its failures; a last line
#   `[status N, standard error]` or `[status N, standard output]` names the
#   stream for one run. PROGRAM names
#   the executable, as usage lines show it. The checks run one at a time, so
#   that a runner's lines come in one order; "finished in 0.00s" stands for
#   any time, and with a compiler other than g++, whose columns the guide
#   shows, the column of a failure position for any column;
# - a ```cmake block right after `<!-- excerpt: FILE -->` must stand, line for
#   line, in FILE (relative to the project), which other tests build;
# - a block of any other language is refused, so that nothing goes unchecked.

# Splits the first line off `text` (into `line`, without its line break).
macro(doc_next_line text line)
  string(FIND "${${text}}" "\n" doc_eol)
  if(doc_eol EQUAL -1)
    set(${line} "${${text}}")
    set(${text} "")
  else()
    string(SUBSTRING "${${text}}" 0 ${doc_eol} ${line})
    math(EXPR doc_eol "${doc_eol} + 1")
    string(SUBSTRING "${${text}}" ${doc_eol} -1 ${text})
  endif()
endmacro()

# Registers the runs of one console block, one test per `$` line.
function(doc_console_cases program body where)
  set(case "")
  set(count 0)
  set(lines "${body}")
  while(NOT lines STREQUAL "")
    doc_next_line(lines line)
    if(line MATCHES "^\\$ (.*)$")
      set(command "${CMAKE_MATCH_1}")
      if(NOT command MATCHES "^([A-Za-z_][A-Za-z0-9_]*=[^ ]* )*([^ =]+)( .*)?$")
        message(FATAL_ERROR "${doc_guide}:${where}: no program in '${line}'")
      endif()
      set(name "${CMAKE_MATCH_2}")
      get_property(shown_as GLOBAL PROPERTY doc_name_${doc_id}_${program})
      if(shown_as AND NOT shown_as STREQUAL name)
        message(FATAL_ERROR "${doc_guide}:${where}: program ${program} is run as '${shown_as}' and as '${name}'")
      endif()
      set_property(GLOBAL PROPERTY doc_name_${doc_id}_${program} ${name})
      get_property(number GLOBAL PROPERTY doc_cases_${doc_id}_${program})
      if(NOT number)
        set(number 0)
      endif()
      math(EXPR number "${number} + 1")
      set_property(GLOBAL PROPERTY doc_cases_${doc_id}_${program} ${number})
      set(case ${doc_work}/cases/${program}.${number})
      file(WRITE ${case}.command "${command}")
      file(WRITE ${case}.expected "")
      file(WRITE ${case}.status "0")
      file(WRITE ${case}.stream "${doc_failures_on}")
      add_test(NAME docs.${doc_id}.${program}.${number}
        COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:doc_${doc_id}_${program}> -DNAME=${name}
          -DCASE=${case} "-DEMULATOR=${doc_emulator}"
          -DMASK_COLUMNS=${doc_mask_columns} -P ${doc_dir}/doc_run.cmake)
      math(EXPR count "${count} + 1")
    elseif(NOT case)
      message(FATAL_ERROR "${doc_guide}:${where}: a console block must start with a '$' line")
    elseif(line MATCHES "^\\[status ([0-9]+)(, standard (error|output))?\\]$")
      file(WRITE ${case}.status "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_3 STREQUAL "error")
        file(WRITE ${case}.stream "stderr")
      elseif(CMAKE_MATCH_3 STREQUAL "output")
        file(WRITE ${case}.stream "stdout")
      endif()
    else()
      file(APPEND ${case}.expected "${line}\n")
    endif()
  endwhile()
  if(count EQUAL 0)
    message(FATAL_ERROR "${doc_guide}:${where}: an empty console block")
  endif()
endfunction()

function(doc_guide doc_id doc_library)
  cmake_parse_arguments(PARSE_ARGV 2 doc "" "FAILURES_ON" "")
  set(doc_failures_on stderr)
  if(doc_FAILURES_ON)
    set(doc_failures_on ${doc_FAILURES_ON})
  endif()
  # The guide shows g++'s columns of call positions.
  set(doc_mask_columns OFF)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(doc_mask_columns ON)
  endif()
  set(doc_dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(doc_guide ${PROJECT_SOURCE_DIR}/docs/${doc_id}.md)
  set(doc_work ${CMAKE_CURRENT_BINARY_DIR}/doc_blocks/${doc_id})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${doc_guide})
  file(REMOVE_RECURSE ${doc_work}/cases)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" doc_emulator)

  file(READ ${doc_guide} doc_rest)
  set(doc_programs "")
  set(doc_current "")  # the program a console block runs
  set(doc_line 1)
  set(doc_excerpts 0)

  while(TRUE)
    # A fence at the start of a line, and the text before it.
    string(FIND "${doc_rest}" "\n```" doc_at)
    if(doc_at EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${doc_rest}" 0 ${doc_at} doc_before)
    string(REGEX MATCHALL "\n" doc_breaks "${doc_before}")
    list(LENGTH doc_breaks doc_count)
    math(EXPR doc_line "${doc_line} + ${doc_count} + 1")
    math(EXPR doc_at "${doc_at} + 4")
    string(SUBSTRING "${doc_rest}" ${doc_at} -1 doc_rest)
    doc_next_line(doc_rest doc_info)
    # The closing fence; the body keeps its last line break.
    string(FIND "\n${doc_rest}" "\n```" doc_close)
    if(doc_close EQUAL -1)
      message(FATAL_ERROR "${doc_guide}:${doc_line}: a block that is never closed")
    endif()
    string(SUBSTRING "${doc_rest}" 0 ${doc_close} doc_body)
    math(EXPR doc_close "${doc_close} + 3")
    string(SUBSTRING "${doc_rest}" ${doc_close} -1 doc_rest)
    doc_next_line(doc_rest doc_ignored)
    set(doc_rest "\n${doc_rest}")
    string(REGEX MATCHALL "\n" doc_breaks "${doc_body}")
    list(LENGTH doc_breaks doc_count)
    set(doc_where ${doc_line})
    math(EXPR doc_line "${doc_line} + ${doc_count} + 1")

    if(doc_info STREQUAL "cmake")
      if(NOT doc_before MATCHES "<!-- excerpt: ([^ ]+) -->$")
        message(FATAL_ERROR "${doc_guide}:${doc_where}: a cmake block without '<!-- excerpt: FILE -->' right before it")
      endif()
      math(EXPR doc_excerpts "${doc_excerpts} + 1")
      set(doc_excerpt ${doc_work}/cases/excerpt.${doc_excerpts}.cmake)
      file(WRITE ${doc_excerpt} "${doc_body}")
      add_test(NAME docs.${doc_id}.excerpt.${doc_excerpts}
        COMMAND ${CMAKE_COMMAND} -DFILE=${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1} -DEXCERPT=${doc_excerpt}
          "-DWHERE=${doc_guide}:${doc_where}" -P ${doc_dir}/doc_excerpt.cmake)
    elseif(doc_info STREQUAL "cpp")
      if(NOT doc_before MATCHES "<!-- program: ([a-z0-9_]+)( fails: ([a-z_]+))?( links: ([a-z_:]+))? -->$")
        message(FATAL_ERROR "${doc_guide}:${doc_where}: a cpp block without '<!-- program: NAME -->' right before it")
      endif()
      set(doc_name ${CMAKE_MATCH_1})
      if(NOT doc_name IN_LIST doc_programs)
        list(APPEND doc_programs ${doc_name})
        set(doc_source_${doc_name} "")
        set(doc_fails_${doc_name} "${CMAKE_MATCH_3}")
        set(doc_links_${doc_name} "${CMAKE_MATCH_5}")
        # A library that this build does not have (an optional one) leaves the program and its runs out.
        set(doc_skip_${doc_name} FALSE)
        if(CMAKE_MATCH_5 AND NOT TARGET ${CMAKE_MATCH_5})
          message(STATUS "${doc_guide}: program ${doc_name} left out, for want of ${CMAKE_MATCH_5}")
          set(doc_skip_${doc_name} TRUE)
        endif()
      endif()
      string(APPEND doc_source_${doc_name} "${doc_body}")
      set(doc_current ${doc_name})
      if(doc_fails_${doc_name})
        set(doc_current "")
      endif()
    elseif(doc_info STREQUAL "console")
      if(doc_before MATCHES "<!-- program: ([a-z0-9_]+) -->$")
        if(NOT CMAKE_MATCH_1 IN_LIST doc_programs OR doc_fails_${CMAKE_MATCH_1})
          message(FATAL_ERROR "${doc_guide}:${doc_where}: no program ${CMAKE_MATCH_1} before this console block")
        endif()
        set(doc_current ${CMAKE_MATCH_1})
      endif()
      if(NOT doc_current)
        message(FATAL_ERROR "${doc_guide}:${doc_where}: a console block with no program before it")
      endif()
      if(NOT doc_skip_${doc_current})
        doc_console_cases(${doc_current} "${doc_body}" ${doc_where})
      endif()
    else()
      message(FATAL_ERROR "${doc_guide}:${doc_where}: a '${doc_info}' block: the guide's blocks are cpp, console or cmake")
    endif()
  endwhile()

  foreach(doc_name IN LISTS doc_programs)
    if(doc_skip_${doc_name})
      continue()
    endif()
    # Written only when changed, so that a configure does not rebuild every program.
    set(doc_file ${doc_work}/src/${doc_name}.cpp)
    file(WRITE ${doc_file}.new "${doc_source_${doc_name}}")
    file(COPY_FILE ${doc_file}.new ${doc_file} ONLY_IF_DIFFERENT)
    file(REMOVE ${doc_file}.new)
    if(doc_fails_${doc_name})
      add_library(doc_${doc_id}_${doc_name} OBJECT EXCLUDE_FROM_ALL ${doc_file})
      add_test(NAME docs.${doc_id}.${doc_name}
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=doc_${doc_id}_${doc_name}
          -DCONFIG=$<CONFIG> -DPROBLEM=${doc_fails_${doc_name}}
          -P ${doc_dir}/compile_check.cmake)
      set_tests_properties(docs.${doc_id}.${doc_name} PROPERTIES RESOURCE_LOCK ivrel_build_tree)
    else()
      get_property(doc_shown_as GLOBAL PROPERTY doc_name_${doc_id}_${doc_name})
      if(NOT doc_shown_as)
        message(FATAL_ERROR "${doc_guide}: program ${doc_name} has no console block that runs it")
      endif()
      add_executable(doc_${doc_id}_${doc_name} ${doc_file})
      set_target_properties(doc_${doc_id}_${doc_name} PROPERTIES OUTPUT_NAME ${doc_shown_as}
        RUNTIME_OUTPUT_DIRECTORY ${doc_work}/bin/${doc_name})
    endif()
    target_link_libraries(doc_${doc_id}_${doc_name} PRIVATE ${doc_library} ${doc_links_${doc_name}})
    target_compile_options(doc_${doc_id}_${doc_name} PRIVATE "-ffile-prefix-map=${doc_work}/src/=")
    project_warnings(doc_${doc_id}_${doc_name})
  endforeach()
endfunction()

doc_guide(cmdline ivrel::cmdline)
doc_guide(checkrun ivrel::checkrun FAILURES_ON stdout)

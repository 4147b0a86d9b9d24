# Included from tests/CMakeLists.txt: the suites of the parser library, the
# ivrel grammar and binding, and the ivrel front end run as a process.

# The parser on its own, one executable for its suites: test-only command trees, no ivrel
# knowledge. The example of definition.h's leading comment is compiled in as it stands there.
set(definition_example ${CMAKE_CURRENT_BINARY_DIR}/definition_example.inc)
set(definition_header ${PROJECT_SOURCE_DIR}/src/cmdline/include/ivrel/cmdline/definition.h)
add_custom_command(OUTPUT ${definition_example}
  COMMAND ${CMAKE_COMMAND} -DHEADER=${definition_header} -DHEADER_NAME=definition.h
    -DOUTPUT=${definition_example} -P ${CMAKE_CURRENT_LIST_DIR}/header_example.cmake
  DEPENDS ${definition_header} ${CMAKE_CURRENT_LIST_DIR}/header_example.cmake
  COMMENT "Extracting the example of definition.h")
ivrel_gtest(cmdline_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/parser_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parser_program_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manpage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/definition_check_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/definition_example_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/value_kinds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/passed_on_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/relations_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/globals_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/negation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/prefixes_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/response_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_wrap_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_time_completion_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/deprecation_test.cpp
    $<$<NOT:$<BOOL:${WIN32}>>:${CMAKE_CURRENT_LIST_DIR}/external_test.cpp>
    ${CMAKE_CURRENT_LIST_DIR}/environment_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/styles_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/records_test.cpp
    ${definition_example}
  LIBRARIES ivrel::cmdline ivrel::text)
target_include_directories(cmdline_test PRIVATE ${CMAKE_CURRENT_BINARY_DIR})

# The process's command line read by the parser's entry point, run as a process
# (under the emulator for a Windows build, whose command line is UTF-16).
add_executable(command_line_echo ${CMAKE_CURRENT_LIST_DIR}/command_line_echo.cpp)
target_link_libraries(command_line_echo PRIVATE ivrel::cmdline ivrel::platform)
project_warnings(command_line_echo)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" command_line_emulator)
foreach(command_line_case IN ITEMS words own_error)
  add_test(NAME command_line.${command_line_case}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:command_line_echo> "-DEMULATOR=${command_line_emulator}"
      -DCASE=${command_line_case} -P ${CMAKE_CURRENT_LIST_DIR}/command_line_run.cmake)
endforeach()

# A test that builds SOURCE (linking LIBRARY, with DEFINE defined) outside ALL:
# with ERROR (and MENTION) or PROBLEM the build must fail as compile_check.cmake
# says, without them it must succeed. They build in this tree, so one at a time.
function(compile_check_test test_name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;LIBRARY;DEFINE;ERROR;MENTION;PROBLEM" "")
  string(REPLACE "." "_" target ${test_name})
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${arg_SOURCE})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARY})
  project_warnings(${target})
  if(arg_DEFINE)
    target_compile_definitions(${target} PRIVATE ${arg_DEFINE})
  endif()
  set(expected "")
  foreach(setting IN ITEMS ERROR MENTION PROBLEM)
    if(DEFINED arg_${setting})
      list(APPEND expected "-D${setting}=${arg_${setting}}")
    endif()
  endforeach()
  add_test(NAME ${test_name}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=${target} -DCONFIG=$<CONFIG> ${expected}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/compile_check.cmake)
  set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK ivrel_build_tree)
endfunction()

# Reading a handle into a type it does not give stops the build, and so does a
# handle whose default does not convert or whose value has no name, where it
# is defined; the same source without those lines builds.
# g++: cannot convert 'std::optional<...>' to 'uint32_t'; clang: no viable conversion from ... to 'std::uint32_t'.
compile_check_test(forms.compile_refused SOURCE forms_compile.cpp LIBRARY ivrel::cmdline DEFINE IVREL_WRONG_READ
  ERROR "std::optional<std::basic_string_view<char> ?>[^ ]* to [^ ]*uint32_t")
# g++: expression '<throw-expression>' is not a constant expression, in the expansion of the
# handle's definition; clang: constexpr variable 'kSortOrder' must be initialized by a constant expression.
foreach(variant IN ITEMS bad_default no_value_name bad_decimal_bound)
  string(TOUPPER ${variant} macro)
  compile_check_test(forms.compile_${variant} SOURCE forms_compile.cpp LIBRARY ivrel::cmdline DEFINE IVREL_${macro}
    ERROR "(throw-expression|constexpr variable 'kSortOrder')" MENTION sort_order)
endforeach()
# g++: use of deleted function; clang: call to deleted member function 'range'.
compile_check_test(forms.compile_double_bounds SOURCE forms_compile.cpp LIBRARY ivrel::cmdline
  DEFINE IVREL_DOUBLE_BOUNDS ERROR "(use of deleted function|call to deleted member function)" MENTION sort_order)
compile_check_test(forms.compile_accepted SOURCE forms_compile.cpp LIBRARY ivrel::cmdline)

# A malformed tree stops its build: the same source built with each mistake
# and without.
foreach(mistake IN ITEMS
    duplicate_long_name duplicate_position invalid_default trailing_without_list
    flag_with_value_type default_without_has_default missing_value_name multiple_on_option
    choice_without_choices choices_without_choice_type duplicate_choice range_without_number empty_range
    invalid_decimal_bound
    unreachable_argument positional_with_option_name passed_on_without_trailing_list unknown_related_argument
    global_positional env_without_value global_clash negation_without_flag negation_clash
    completion_without_value deprecation_without_replacement deprecation_unresolved removed_name_taken)
  compile_check_test(definition_check.compile_${mistake} SOURCE definition_check_compile.cpp LIBRARY ivrel::cmdline
    DEFINE IVREL_BROKEN_${mistake} PROBLEM ${mistake})
endforeach()
compile_check_test(definition_check.compile_accepted SOURCE definition_check_compile.cpp LIBRARY ivrel::cmdline)

# `parse` takes a checked tree only. A malformed constant one stops the build naming its kind, command and argument:
# g++ prints the labels of malformed_tree<kind, Label{"tool stop"}, Label{"any"}>; clang prints them as bytes, but
# its notes on the definition check's call quote the argument. A tree made at run time is refused unchecked.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(names_at_fault [=[malformed_tree<cmdline::ProblemKind::duplicate_long_name, cmdline::detail::Label{"tool stop"}, cmdline::detail::Label{"any"}>]=])
else()
  set(names_at_fault [=[malformed_tree<cmdline::ProblemKind::duplicate_long_name, .*&"any"\[0\]]=])
endif()
compile_check_test(checked_tree.compile_malformed SOURCE checked_tree_compile.cpp LIBRARY ivrel::cmdline
  DEFINE IVREL_BROKEN_TREE ERROR "a malformed command tree" MENTION "${names_at_fault}")
# Passed straight to `parse` (as in a static_assert), the tree fails in the function of the kind's name, on
# texts both compilers quote: g++ "'(((const char*)"stop") < ((const char*)"any"))' is not a constant
# expression", clang "in call to 'duplicate_long_name(&"stop"[0], &"any"[0])'".
compile_check_test(checked_tree.compile_malformed_parse SOURCE checked_tree_compile.cpp LIBRARY ivrel::cmdline
  DEFINE "IVREL_BROKEN_TREE;IVREL_BROKEN_PARSE" PROBLEM duplicate_long_name MENTION [=["stop".*"any"]=])
compile_check_test(checked_tree.compile_unchecked SOURCE checked_tree_compile.cpp LIBRARY ivrel::cmdline
  DEFINE IVREL_UNCHECKED ERROR "(is not a constant expression|not a constant expression)" MENTION parses_any)
compile_check_test(checked_tree.compile_accepted SOURCE checked_tree_compile.cpp LIBRARY ivrel::cmdline)

ivrel_gtest(grammar_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grammar_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/binding_test.cpp
  LIBRARIES ivrel::cli)
# The goldens are read from the source tree, so that a changed help text shows
# up as a difference against the committed file.
target_compile_definitions(grammar_test PRIVATE
  IVREL_HELP_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden/help"
  IVREL_VERSION="${PROJECT_VERSION}")

# A record whose member and argument disagree stops the build where it is described.
compile_check_test(record.compile_accepted SOURCE record_compile.cpp LIBRARY ivrel::cli)
compile_check_test(record.compile_optional_into_text SOURCE record_compile.cpp LIBRARY ivrel::cli
  DEFINE IVREL_OPTIONAL_INTO_TEXT ERROR "the handle does not read as the member's type")
# g++: expression '<throw-expression>' is not a constant expression; clang: ... must be
# initialized by a constant expression. Both quote the line that throws.
compile_check_test(record.compile_text_into_path SOURCE record_compile.cpp LIBRARY ivrel::cli
  DEFINE IVREL_TEXT_INTO_PATH ERROR "(throw-expression|constant expression)"
  MENTION "a path member needs a path argument")

# The front end as a user runs it: status, standard output and standard error
# checked separately by a driver script, one test per case. The cases live in
# run_ivrel.cmake; an emulator (Wine for a Windows build) prefixes the command.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" ivrel_emulator)
foreach(ivrel_case IN ITEMS
    record live_record non_ascii help help_subcommand version nothing live_nothing
    bad_word bad_option non_utf8 forced_styles full_output)
  # /dev/full: a device whose every write fails for want of space, on Linux.
  if(ivrel_case STREQUAL "full_output" AND (CMAKE_CROSSCOMPILING OR NOT EXISTS /dev/full))
    continue()
  endif()
  add_test(NAME ivrel_front_end.${ivrel_case}
    COMMAND ${CMAKE_COMMAND}
      -DIVREL=$<TARGET_FILE:ivrel>
      "-DEMULATOR=${ivrel_emulator}"
      -DGOLDEN_DIR=${CMAKE_CURRENT_LIST_DIR}/golden/help
      -DVERSION=${PROJECT_VERSION}
      -DCASE=${ivrel_case}
      -P ${CMAKE_CURRENT_LIST_DIR}/run_ivrel.cmake)
endforeach()

# Memory limits only mean something to a plain native build: the sanitizers
# reserve terabytes of address space, and an emulator has limits of its own.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME ivrel_front_end.memory_limit
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:ivrel> "-DARGS=send|@WORD@"
      "-DOK_OUTPUT=^Send { target: \"w+\", " -DOOM_STATUS=1
      -P ${CMAKE_CURRENT_LIST_DIR}/memory_limit.cmake)
endif()

# Help on a terminal is wrapped to its width; into a pipe it keeps its lines (the guide's program).
if(NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    add_test(NAME help_width.terminal
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/help_width_terminal.py
        $<TARGET_FILE:doc_cmdline_fetch_wrapped> 60)
  endif()
endif()

# Configuration files, where the reader was built.
if(TARGET ivrel_cmdline_config)
  ivrel_gtest(config_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/config_file_test.cpp LIBRARIES ivrel::cmdline_config)
endif()

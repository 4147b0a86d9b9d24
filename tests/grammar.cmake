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
    ${definition_example}
  LIBRARIES ivrel::cmdline)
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

# Reading a handle into a type it does not give stops the build, and so does a
# handle whose default does not convert or whose value has no name, where it
# is defined; the same source without those lines builds.
foreach(variant IN ITEMS refused bad_default no_value_name accepted)
  add_library(forms_compile_${variant} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/forms_compile.cpp)
  target_link_libraries(forms_compile_${variant} PRIVATE ivrel::cmdline)
  project_warnings(forms_compile_${variant})
endforeach()
target_compile_definitions(forms_compile_refused PRIVATE IVREL_WRONG_READ)
target_compile_definitions(forms_compile_bad_default PRIVATE IVREL_BAD_DEFAULT)
target_compile_definitions(forms_compile_no_value_name PRIVATE IVREL_NO_VALUE_NAME)
# g++: cannot convert 'std::optional<...>' to 'uint32_t'; clang: no viable conversion from ... to 'std::uint32_t'.
add_test(NAME forms.compile_refused
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=forms_compile_refused
    -DCONFIG=$<CONFIG> "-DERROR=std::optional<std::basic_string_view<char> ?>[^ ]* to [^ ]*uint32_t"
    -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
# g++: expression '<throw-expression>' is not a constant expression, in the expansion of the
# handle's definition; clang: constexpr variable 'kSortOrder' must be initialized by a constant expression.
foreach(variant IN ITEMS bad_default no_value_name)
  add_test(NAME forms.compile_${variant}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=forms_compile_${variant}
      -DCONFIG=$<CONFIG> "-DERROR=(throw-expression|constexpr variable 'kSortOrder')" -DMENTION=sort_order
      -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
endforeach()
add_test(NAME forms.compile_accepted
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=forms_compile_accepted
    -DCONFIG=$<CONFIG> -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
set_tests_properties(forms.compile_refused forms.compile_bad_default forms.compile_no_value_name
  forms.compile_accepted PROPERTIES RESOURCE_LOCK ivrel_build_tree)

# A malformed tree stops its build: the same source built with each mistake
# and without, outside ALL, by CTest. They build in this tree, so one at a time.
set(definition_mistakes
  duplicate_long_name duplicate_position invalid_default trailing_without_list
  flag_with_value_type default_without_has_default missing_value_name multiple_on_option)
foreach(variant IN ITEMS accepted ${definition_mistakes})
  add_library(definition_check_${variant} OBJECT EXCLUDE_FROM_ALL
    ${CMAKE_CURRENT_LIST_DIR}/definition_check_compile.cpp)
  target_link_libraries(definition_check_${variant} PRIVATE ivrel::cmdline)
  project_warnings(definition_check_${variant})
  if(variant STREQUAL "accepted")
    set(expected_problem)
  else()
    target_compile_definitions(definition_check_${variant} PRIVATE IVREL_BROKEN_${variant})
    set(expected_problem -DPROBLEM=${variant})
  endif()
  add_test(NAME definition_check.compile_${variant}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=definition_check_${variant}
      -DCONFIG=$<CONFIG> ${expected_problem} -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
  set_tests_properties(definition_check.compile_${variant} PROPERTIES RESOURCE_LOCK ivrel_build_tree)
endforeach()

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
foreach(variant IN ITEMS accepted optional_into_text text_into_path)
  add_library(record_compile_${variant} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/record_compile.cpp)
  target_link_libraries(record_compile_${variant} PRIVATE ivrel::cli)
  project_warnings(record_compile_${variant})
endforeach()
target_compile_definitions(record_compile_optional_into_text PRIVATE IVREL_OPTIONAL_INTO_TEXT)
target_compile_definitions(record_compile_text_into_path PRIVATE IVREL_TEXT_INTO_PATH)
add_test(NAME record.compile_accepted
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=record_compile_accepted
    -DCONFIG=$<CONFIG> -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
add_test(NAME record.compile_optional_into_text
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=record_compile_optional_into_text
    -DCONFIG=$<CONFIG> "-DERROR=the handle does not read as the member's type"
    -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
# g++: expression '<throw-expression>' is not a constant expression; clang: ... must be
# initialized by a constant expression. Both quote the line that throws.
add_test(NAME record.compile_text_into_path
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=record_compile_text_into_path
    -DCONFIG=$<CONFIG> "-DERROR=(throw-expression|constant expression)" "-DMENTION=a path member needs a path argument"
    -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
set_tests_properties(record.compile_accepted record.compile_optional_into_text record.compile_text_into_path
  PROPERTIES RESOURCE_LOCK ivrel_build_tree)

# The front end as a user runs it: status, standard output and standard error
# checked separately by a driver script, one test per case. The cases live in
# run_ivrel.cmake; an emulator (Wine for a Windows build) prefixes the command.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" ivrel_emulator)
foreach(ivrel_case IN ITEMS
    record live_record non_ascii help help_subcommand version nothing live_nothing
    bad_word bad_option non_utf8)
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

# Included from tests/CMakeLists.txt: the suites of the parser library, the
# ivrel grammar and binding, and the ivrel front end run as a process.

# The parser on its own: test-only command trees, no ivrel knowledge.
ivrel_gtest(parser_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/parser_test.cpp LIBRARIES ivrel::cmdline)

ivrel_gtest(parser_program_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/parser_program_test.cpp
  LIBRARIES ivrel::cmdline)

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

ivrel_gtest(definition_check_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/definition_check_test.cpp
  LIBRARIES ivrel::cmdline)

# A malformed tree stops its build: the same source built with and without the
# mistake, outside ALL, by CTest. They build in this tree, so one at a time.
foreach(variant IN ITEMS refused accepted)
  add_library(definition_check_${variant} OBJECT EXCLUDE_FROM_ALL
    ${CMAKE_CURRENT_LIST_DIR}/definition_check_compile.cpp)
  target_link_libraries(definition_check_${variant} PRIVATE ivrel::cmdline)
  project_warnings(definition_check_${variant})
endforeach()
target_compile_definitions(definition_check_refused PRIVATE IVREL_BROKEN_TREE)
add_test(NAME definition_check.compile_refused
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=definition_check_refused
    -DCONFIG=$<CONFIG> -DPROBLEM=duplicate_long_name -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
add_test(NAME definition_check.compile_accepted
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DTARGET=definition_check_accepted
    -DCONFIG=$<CONFIG> -P ${CMAKE_CURRENT_LIST_DIR}/compile_check.cmake)
set_tests_properties(definition_check.compile_refused definition_check.compile_accepted
  PROPERTIES RESOURCE_LOCK ivrel_build_tree)

ivrel_gtest(grammar_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grammar_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tree_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/help_test.cpp
  LIBRARIES ivrel::cli)
# The goldens are read from the source tree, so that a changed help text shows
# up as a difference against the committed file.
target_compile_definitions(grammar_test PRIVATE
  IVREL_HELP_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden/help"
  IVREL_VERSION="${PROJECT_VERSION}")

ivrel_gtest(binding_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/binding_test.cpp LIBRARIES ivrel::cli)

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

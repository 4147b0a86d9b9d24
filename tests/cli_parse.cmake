# The check executable, one CTest test per check (discovered from `--list`
# after each build), and the test that its descriptors point at their names.
add_executable(cli_parse cli_parse.cpp)
target_link_libraries(cli_parse PRIVATE ivrel_cli checkrun)
# Failure reports name this file relative to the project, not to the machine.
target_compile_options(cli_parse PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
project_warnings(cli_parse)

set(cli_parse_tests ${CMAKE_CURRENT_BINARY_DIR}/cli_parse_tests.cmake)
add_custom_command(TARGET cli_parse POST_BUILD
  COMMAND ${CMAKE_COMMAND}
    -D "EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
    -D "EXECUTABLE=$<TARGET_FILE:cli_parse>"
    -D "OUTPUT=${cli_parse_tests}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/discover_checks.cmake
  BYPRODUCTS ${cli_parse_tests}
  VERBATIM)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${cli_parse_tests})

add_executable(cli_parse_positions_test cli_parse_positions_test.cpp cli_parse.cpp)
target_compile_definitions(cli_parse_positions_test PRIVATE
  CLI_PARSE_NO_MAIN
  CLI_PARSE_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/cli_parse.cpp")
target_link_libraries(cli_parse_positions_test PRIVATE ivrel_cli checkrun GTest::gtest_main)
project_warnings(cli_parse_positions_test)
gtest_discover_tests(cli_parse_positions_test DISCOVERY_TIMEOUT 120)

# The whole run under memory limits (see memory_limit.cmake): threads that
# cannot start, and memory that runs out in the runner's own code.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME cli_parse.memory_limit
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cli_parse> "-DARGS=-q|--skip|@WORD@"
      "-DOK_OUTPUT=\ntest result: ok. 43 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
      -DOOM_STATUS=101 -P ${CMAKE_CURRENT_SOURCE_DIR}/memory_limit.cmake)
endif()

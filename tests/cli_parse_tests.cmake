# Included from tests/CMakeLists.txt: the test that the check executable's
# descriptors point at their names, and the whole run under memory limits.
add_executable(cli_parse_positions_test cli_parse_positions_test.cpp cli_parse.cpp)
target_compile_definitions(cli_parse_positions_test PRIVATE
  CLI_PARSE_NO_MAIN
  CLI_PARSE_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/cli_parse.cpp")
target_link_libraries(cli_parse_positions_test PRIVATE ivrel::cli ivrel::checkrun ivrel::platform GTest::gtest_main)
project_warnings(cli_parse_positions_test)
gtest_discover_tests(cli_parse_positions_test DISCOVERY_TIMEOUT 120)

# See memory_limit.cmake: threads that cannot start, and memory that runs out
# in the runner's own code.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME cli_parse.memory_limit
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cli_parse> "-DARGS=-q|--skip|@WORD@"
      "-DOK_OUTPUT=\ntest result: ok. 43 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
      -DOOM_STATUS=101 -P ${CMAKE_CURRENT_SOURCE_DIR}/memory_limit.cmake)
endif()

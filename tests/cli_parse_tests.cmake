# Included from tests/CMakeLists.txt: the test that the check executable's
# descriptors point at their names, and the whole run under memory limits.
ivrel_gtest(cli_parse_positions_test SOURCES cli_parse_positions_test.cpp cli_parse.cpp
  LIBRARIES ivrel::cli ivrel::checkrun ivrel::platform)
target_compile_definitions(cli_parse_positions_test PRIVATE
  CLI_PARSE_NO_MAIN
  CLI_PARSE_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/cli_parse.cpp")

# See memory_limit.cmake: threads that cannot start, and memory that runs out
# in the runner's own code.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME cli_parse.memory_limit
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cli_parse> "-DARGS=-q|--skip|@WORD@"
      "-DOK_OUTPUT=\ntest result: ok. 43 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
      -DOOM_STATUS=101 -P ${CMAKE_CURRENT_SOURCE_DIR}/memory_limit.cmake)
endif()

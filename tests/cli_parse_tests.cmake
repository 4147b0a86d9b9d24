# Included from tests/CMakeLists.txt: the test that the check executable's
# listed positions point at their names, and the whole run under memory limits.

# The listing comes from the executable itself, so its source is compiled once.
set(cli_parse_listing ${CMAKE_CURRENT_BINARY_DIR}/cli_parse_listing.json)
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "|" cli_parse_emulator)
add_test(NAME cli_parse.listing
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cli_parse> "-DEMULATOR=${cli_parse_emulator}"
    -DOUTPUT=${cli_parse_listing} -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_parse_listing.cmake)
set_tests_properties(cli_parse.listing PROPERTIES FIXTURES_SETUP cli_parse_listing)
ivrel_gtest(cli_parse_positions_test SOURCES cli_parse_positions_test.cpp LIBRARIES ivrel::platform
  DISCOVERY DISCOVERY_TIMEOUT 120 PROPERTIES FIXTURES_REQUIRED cli_parse_listing)
target_compile_definitions(cli_parse_positions_test PRIVATE
  CLI_PARSE_SOURCE="${CMAKE_CURRENT_SOURCE_DIR}/cli_parse.cpp"
  CLI_PARSE_LISTING="${cli_parse_listing}")

# See memory_limit.cmake: threads that cannot start, and memory that runs out
# in the runner's own code.
if(NOT CMAKE_CROSSCOMPILING AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME cli_parse.memory_limit
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:cli_parse> "-DARGS=-q|--skip|@WORD@"
      "-DOK_OUTPUT=\ntest result: ok. 43 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
      -DOOM_STATUS=101 -P ${CMAKE_CURRENT_SOURCE_DIR}/memory_limit.cmake)
endif()

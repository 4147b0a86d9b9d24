# The check executable, and one CTest test per check, discovered from `--list`
# after each build. Included from the top level: the executable is built and
# installed whether or not the test suites are, and its checks need nothing
# but CTest.
add_executable(cli_parse ${CMAKE_CURRENT_LIST_DIR}/cli_parse.cpp)
target_link_libraries(cli_parse PRIVATE ivrel::cli ivrel::checkrun ivrel::platform)
# Failure reports name this file relative to the project, not to the machine.
target_compile_options(cli_parse PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
project_warnings(cli_parse)
ivrel_program(cli_parse)

if(NOT IVREL_BUILD_TESTS STREQUAL "OFF")
  set(cli_parse_tests ${CMAKE_CURRENT_BINARY_DIR}/cli_parse_tests.cmake)
  add_custom_command(TARGET cli_parse POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
      -D "EXECUTABLE=$<TARGET_FILE:cli_parse>"
      -D "OUTPUT=${cli_parse_tests}"
      -P ${CMAKE_CURRENT_LIST_DIR}/discover_checks.cmake
    BYPRODUCTS ${cli_parse_tests}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${cli_parse_tests})
endif()

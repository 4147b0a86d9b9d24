# The check executable, and one CTest test per check, discovered from `--list`
# after each build. Included from the top level: the executable is built and
# installed whether or not the test suites are, and its checks need nothing
# but CTest.
add_executable(cli_parse ${CMAKE_CURRENT_LIST_DIR}/cli_parse.cpp)
target_link_libraries(cli_parse PRIVATE ivrel::cli ivrel::checkrun ivrel::platform)
# Failure reports name this file relative to the project, not to the machine.
target_compile_options(cli_parse PRIVATE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
project_warnings(cli_parse)
ivrel_program(cli_parse FORKS)

if(NOT IVREL_BUILD_TESTS STREQUAL "OFF")
  checkrun_discover_checks(cli_parse)
endif()

# Child processes: process_test starts process_child, which stands beside it.
add_executable(process_child process_child.cpp)
target_link_libraries(process_child PRIVATE ivrel::platform)
project_warnings(process_child)
ivrel_gtest(platform_test SOURCES platform_test.cpp process_test.cpp framing_test.cpp LIBRARIES ivrel::platform)
add_dependencies(platform_test process_child)

add_executable(platform_test platform_test.cpp)
target_link_libraries(platform_test PRIVATE ivrel::platform GTest::gtest_main)
project_warnings(platform_test)
gtest_discover_tests(platform_test DISCOVERY_TIMEOUT 120)

ivrel_gtest(platform_test SOURCES platform_test.cpp LIBRARIES ivrel::platform)

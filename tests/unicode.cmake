# Included from tests/CMakeLists.txt. ICU is optional: without it the tables
# are only checked through the escaping cases.
include(GoogleTest)
find_package(ICU COMPONENTS uc)

add_executable(unicode_test ${CMAKE_CURRENT_LIST_DIR}/unicode_test.cpp)
target_link_libraries(unicode_test PRIVATE ivrel::cli ivrel::text GTest::gtest_main)
if(ICU_FOUND)
  target_link_libraries(unicode_test PRIVATE ICU::uc)
  target_compile_definitions(unicode_test PRIVATE HAVE_ICU=1)
else()
  message(STATUS "ICU not found: unicode_test will not compare the Unicode tables with ICU")
endif()
project_warnings(unicode_test)
gtest_discover_tests(unicode_test)

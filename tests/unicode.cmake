# Included from tests/CMakeLists.txt. ICU is optional: without it the tables
# are only checked through the escaping cases.
include(GoogleTest)
find_package(ICU COMPONENTS uc)

ivrel_gtest(unicode_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/unicode_test.cpp LIBRARIES ivrel::cli ivrel::text)
if(ICU_FOUND)
  target_link_libraries(unicode_test PRIVATE ICU::uc)
  target_compile_definitions(unicode_test PRIVATE HAVE_ICU=1)
else()
  message(STATUS "ICU not found: unicode_test will not compare the Unicode tables with ICU")
endif()

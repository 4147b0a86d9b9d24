# Included from tests/CMakeLists.txt: the programs as they are installed.
if(IVREL_STATIC_RUNTIME AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  foreach(program IN ITEMS ivrel cli_parse)
    add_test(NAME programs.runtime_libraries.${program}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}>
        -P ${CMAKE_CURRENT_LIST_DIR}/runtime_libraries.cmake)
  endforeach()
endif()

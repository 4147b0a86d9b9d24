# Included from tests/CMakeLists.txt: the programs as they are installed.
if(IVREL_STATIC_RUNTIME AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CROSSCOMPILING)
  # ivrel reads no decimal number, so it loads no maths library; cli_parse's time reports write some.
  foreach(program IN ITEMS ivrel cli_parse)
    set(no_libm OFF)
    if(program STREQUAL "ivrel")
      set(no_libm ON)
    endif()
    add_test(NAME programs.runtime_libraries.${program}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNO_LIBM=${no_libm}
        -P ${CMAKE_CURRENT_LIST_DIR}/runtime_libraries.cmake)
  endforeach()
endif()

# How each program binds the C library's functions (cmake/StaticRuntime.cmake): all at the start for the
# check executable, for the copies of itself it forks; as it calls them for ivrel, which never forks.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_READELF)
  foreach(program IN ITEMS ivrel cli_parse)
    set(bind_now OFF)
    if(program STREQUAL "cli_parse")
      set(bind_now ON)
    endif()
    add_test(NAME programs.bind_now.${program}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DREADELF=${CMAKE_READELF}
        -DBIND_NOW=${bind_now} -P ${CMAKE_CURRENT_LIST_DIR}/bind_now.cmake)
  endforeach()
endif()

# The Debian packages (cmake/Package.cmake), made and checked in a folder of
# the build tree: a `consumer` test (consumer.cmake). A sanitizer build has
# nothing to package.
find_program(IVREL_DPKG_DEB dpkg-deb)
if(IVREL_PACKAGE_DEB AND IVREL_DPKG_DEB AND NOT CMAKE_CROSSCOMPILING
    AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME programs.package_deb
    COMMAND ${CMAKE_COMMAND}
      -DCPACK=${CMAKE_CPACK_COMMAND}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DSCRATCH=${CMAKE_CURRENT_BINARY_DIR}/package_deb
      -DVERSION=${PROJECT_VERSION}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -DSTATIC_RUNTIME=${IVREL_STATIC_RUNTIME}
      -P ${CMAKE_CURRENT_LIST_DIR}/package_deb.cmake)
  set_tests_properties(programs.package_deb PROPERTIES TIMEOUT 600)
  ivrel_consumer_tests(programs.package_deb)
endif()

# The cross build's emulator script: the Wine session of a prefix, and a run that Wine failed to start.
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "/wine-run$" AND CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  find_program(IVREL_SH sh REQUIRED)
  add_test(NAME programs.wine_run_session
    COMMAND ${IVREL_SH} ${CMAKE_CURRENT_LIST_DIR}/wine_run_test.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME programs.wine_run_restart
    COMMAND ${IVREL_SH} ${CMAKE_CURRENT_LIST_DIR}/wine_run_restart_test.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()

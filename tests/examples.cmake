# Included from tests/CMakeLists.txt: the examples built as a consumer would
# build them (an installed package, pkg-config, add_subdirectory,
# FetchContent) and run, and the package's answers to a wrong version and to a
# second install. See examples_run.cmake; all are `consumer` tests
# (consumer.cmake).
if(CMAKE_CROSSCOMPILING)
  # A consumer's build runs on the build machine; the emulator has nothing to add.
  return()
endif()

find_program(IVREL_PKG_CONFIG NAMES pkg-config pkgconf)

set(examples_work ${CMAKE_CURRENT_BINARY_DIR}/examples)
set(examples_common
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -DPREFIX=${ivrel_test_prefix}
  -DVERSION=${PROJECT_VERSION}
  "-DGENERATOR=${CMAKE_GENERATOR}"
  -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
  -DCXX=${CMAKE_CXX_COMPILER}
  "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
  "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
  -DBUILD_TYPE=${CMAKE_BUILD_TYPE})

# WAY names the test and the scratch folder; the rest are its test properties.
function(ivrel_example_test way)
  add_test(NAME examples.${way}
    COMMAND ${CMAKE_COMMAND} ${examples_common} -DWAY=${way} -DWORK_DIR=${examples_work}/${way}
      -DPKG_CONFIG=${IVREL_PKG_CONFIG}
      -DINCLUDEDIR=${CMAKE_INSTALL_INCLUDEDIR}
      -DCMAKEDIR=${IVREL_INSTALL_CMAKEDIR}
      -DPKGCONFIG_DIR=${IVREL_INSTALL_PKGCONFIGDIR}
      -DVERSION_FILE=${PROJECT_BINARY_DIR}/ivrelConfigVersion.cmake
      -DSUBPROJECT_DIR=${examples_work}/subdirectory
      -P ${CMAKE_CURRENT_LIST_DIR}/examples_run.cmake)
  if(ARGN)
    set_tests_properties(examples.${way} PROPERTIES ${ARGN})
  endif()
  ivrel_consumer_tests(examples.${way})
endfunction()

# Each nested build runs two compilers at a time and so takes both of CTest's
# slots. FetchContent builds in the folder that add_subdirectory left, where
# ivrel's objects are already compiled with the very same commands.
ivrel_example_test(subdirectory PROCESSORS 2 FIXTURES_SETUP ivrel_examples_subproject)
ivrel_example_test(fetchcontent PROCESSORS 2 FIXTURES_REQUIRED ivrel_examples_subproject)

# The ways below need an install into the build tree.
if(NOT ivrel_test_prefix)
  message(STATUS "ivrel: the examples against an install left out (see consumer.cmake)")
  return()
endif()

ivrel_example_test(package FIXTURES_REQUIRED ivrel_test_prefix PROCESSORS 2)
ivrel_example_test(package_version FIXTURES_REQUIRED ivrel_test_prefix)
# An install of its own over an older one; installs write install_manifest.txt
# into the build folder, so they take turns.
ivrel_example_test(reinstall RESOURCE_LOCK ivrel_install_manifest)

# The other of the two compilers the project is built with: a program of either must link with
# a package built by the other.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(IVREL_OTHER_CXX NAMES clang++)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(IVREL_OTHER_CXX NAMES g++)
endif()
if(IVREL_OTHER_CXX)
  set(examples_common ${examples_common} -DOTHER_CXX=${IVREL_OTHER_CXX})
  ivrel_example_test(other_compiler FIXTURES_REQUIRED ivrel_test_prefix PROCESSORS 2)
else()
  message(STATUS "ivrel: the example built by another compiler left out: install clang or g++")
endif()

if(IVREL_PKG_CONFIG)
  ivrel_example_test(pkgconfig FIXTURES_REQUIRED ivrel_test_prefix PROCESSORS 2)
else()
  message(STATUS "ivrel: the example built with pkg-config left out: install pkg-config")
endif()

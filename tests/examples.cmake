# Included from tests/CMakeLists.txt: the examples built as a consumer would
# build them (an installed package, pkg-config, add_subdirectory,
# FetchContent) and run, and the package's answers to a wrong version and to a
# second install. See examples_run.cmake.
if(CMAKE_CROSSCOMPILING)
  # A consumer's build runs on the build machine; the emulator has nothing to add.
  return()
endif()

find_program(IVREL_PKG_CONFIG NAMES pkg-config pkgconf)

set(examples_work ${CMAKE_CURRENT_BINARY_DIR}/examples)
set(examples_prefix ${examples_work}/prefix)
set(examples_common
  -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DBUILD_DIR=${PROJECT_BINARY_DIR}
  -DPREFIX=${examples_prefix}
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
      -P ${CMAKE_CURRENT_LIST_DIR}/examples_run.cmake)
  if(ARGN)
    set_tests_properties(examples.${way} PROPERTIES ${ARGN})
  endif()
endfunction()

# Each nested build runs two compilers at a time and so takes both of CTest's slots.
ivrel_example_test(subdirectory PROCESSORS 2)
ivrel_example_test(fetchcontent PROCESSORS 2)

# The installing ways need an install into the build tree: rules installed, and
# every destination below the prefix.
set(examples_installable ${IVREL_INSTALL})
foreach(dir IN ITEMS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_LIBEXECDIR
    CMAKE_INSTALL_INCLUDEDIR IVREL_INSTALL_CMAKEDIR IVREL_INSTALL_PKGCONFIGDIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(examples_installable FALSE)
  endif()
endforeach()
if(NOT examples_installable)
  message(STATUS "ivrel: the examples against an install left out: IVREL_INSTALL is off or a destination is absolute")
  return()
endif()

# Installs write install_manifest.txt into the build folder, so they take turns.
ivrel_example_test(install FIXTURES_SETUP ivrel_examples_prefix RESOURCE_LOCK ivrel_install_manifest)
ivrel_example_test(package FIXTURES_REQUIRED ivrel_examples_prefix PROCESSORS 2)
ivrel_example_test(package_version FIXTURES_REQUIRED ivrel_examples_prefix)
ivrel_example_test(reinstall RESOURCE_LOCK ivrel_install_manifest)

if(IVREL_PKG_CONFIG)
  ivrel_example_test(pkgconfig FIXTURES_REQUIRED ivrel_examples_prefix PROCESSORS 2)
else()
  message(STATUS "ivrel: the example built with pkg-config left out: install pkg-config")
endif()

# Included from tests/CMakeLists.txt, before the tests that use what it sets.
#
# Tests that build the project again as a consumer would, or hand an install,
# a package or the generated scripts and pages to outside tools, say the same
# whichever compiler and sanitizers built the rest: they carry the label
# `consumer`, one preset runs them and the others leave them out
# (CMakePresets.json). They share one install of the whole build, made by the
# test consumer.install into ivrel_test_prefix; ivrel_test_prefix is empty
# where the build cannot be installed below a scratch prefix (no install
# rules, an absolute destination, a cross build, whose programs the build
# machine cannot run).

# Labels the tests named `consumer`.
function(ivrel_consumer_tests)
  set_property(TEST ${ARGN} APPEND PROPERTY LABELS consumer)
endfunction()

set(ivrel_test_prefix "")
set(installable ${IVREL_INSTALL})
foreach(dir IN ITEMS CMAKE_INSTALL_BINDIR CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_LIBEXECDIR CMAKE_INSTALL_INCLUDEDIR
    CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR IVREL_INSTALL_CMAKEDIR IVREL_INSTALL_PKGCONFIGDIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(installable FALSE)
  endif()
endforeach()
if(CMAKE_CROSSCOMPILING)
  set(installable FALSE)
endif()
if(NOT installable)
  message(STATUS "ivrel: the tests of an install left out: IVREL_INSTALL is off, a destination is absolute "
                 "or the build is a cross build")
  return()
endif()

set(ivrel_test_prefix ${CMAKE_CURRENT_BINARY_DIR}/prefix)
add_test(NAME consumer.install
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR} -DPREFIX=${ivrel_test_prefix} -DCONFIG=$<CONFIG>
    -P ${CMAKE_CURRENT_LIST_DIR}/install_prefix.cmake)
# Installs write install_manifest.txt into the build folder, so they take turns.
set_tests_properties(consumer.install PROPERTIES
  FIXTURES_SETUP ivrel_test_prefix RESOURCE_LOCK ivrel_install_manifest)
ivrel_consumer_tests(consumer.install)

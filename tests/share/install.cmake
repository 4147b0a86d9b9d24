# Installs the component programs of a build folder into a fresh prefix, for
# the tests that use the installed completion scripts and manual pages.
#
#   cmake -DBUILD_DIR=<build folder> -DPREFIX=<scratch prefix> -P install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component programs
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install: status ${status}\n${out}${err}")
endif()

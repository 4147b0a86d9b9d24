# Installs a build folder into a fresh prefix: the one install that every test
# reading an install shares.
#
#   cmake -DBUILD_DIR=<build folder> -DPREFIX=<scratch prefix> [-DCONFIG=<build type>] -P install_prefix.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
set(config_args "")
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config_args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install: status ${status}\n${out}${err}")
endif()

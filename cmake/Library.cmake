# On Linux each function and each datum of ours is a section of its own, so
# that a program linked with --gc-sections (ivrel_program) keeps only those it
# reaches, however the files were batched. Not on Windows, whose check
# registrations stay only because the linker keeps what no code names.
set(ivrel_sections OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(ivrel_sections ON)
endif()

# One of ivrel's static libraries from the sources given: target ivrel_NAME,
# known to the build and to the installed package as ivrel::NAME, with its
# public headers below include/ivrel/NAME in the source tree as in an install.
function(ivrel_library name)
  add_library(ivrel_${name} STATIC ${ARGN})
  add_library(ivrel::${name} ALIAS ivrel_${name})
  set_target_properties(ivrel_${name} PROPERTIES EXPORT_NAME ${name})
  target_include_directories(ivrel_${name} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(ivrel_${name} PUBLIC cxx_std_20)
  if(ivrel_sections)
    target_compile_options(ivrel_${name} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  project_warnings(ivrel_${name})
endfunction()

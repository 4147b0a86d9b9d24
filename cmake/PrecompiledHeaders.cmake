# Precompiled headers that outlive a system upgrade.
#
# An upgrade puts new headers in place by renaming files that keep the
# package's own time stamps, often older than the precompiled header, so the
# build sees nothing newer and keeps the old one: g++ goes on using it as it
# stands, and clang refuses it ("has been modified since the precompiled
# header was built") in every build until the build folder is deleted.
#
# A rename does make its folder newer. So a precompiled header depends on
# every folder below the include directories it can read from (the
# compiler's own and those of the host target's libraries), and is compiled
# again when one changes; the folders are configure dependencies too, so that
# a folder removed (a package removed) makes CMake list them again instead of
# stopping the build. clang also compares a header's contents where only its
# time stamp changed (a file touched, a package reinstalled) instead of
# refusing the precompiled header outright.

set(ivrel_pch_options $<$<CXX_COMPILER_ID:Clang>:-fpch-validate-input-files-content>)

# Precompiles the HEADERS for `target`, whose libraries are already linked.
function(ivrel_precompile_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS")
  target_precompile_headers(${target} PRIVATE ${arg_HEADERS})
  target_compile_options(${target} PRIVATE ${ivrel_pch_options})

  set(roots ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  get_target_property(libraries ${target} LINK_LIBRARIES)
  set(seen "")
  while(libraries)
    list(POP_FRONT libraries library)
    if(NOT TARGET ${library} OR library IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${library})
    get_target_property(dirs ${library} INTERFACE_INCLUDE_DIRECTORIES)
    if(dirs)
      # A library built here names its folders for the build and for an install.
      string(REGEX REPLACE "\\$<BUILD_INTERFACE:([^>]*)>" "\\1" dirs "${dirs}")
      list(FILTER dirs EXCLUDE REGEX "\\$<")
      list(APPEND roots ${dirs})
    endif()
    get_target_property(more ${library} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND libraries ${more})
    endif()
  endwhile()

  set(folders "")
  foreach(root IN LISTS roots)
    if(NOT IS_DIRECTORY "${root}")
      continue()
    endif()
    list(APPEND folders ${root})
    file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/*")
    foreach(entry IN LISTS entries)
      if(IS_DIRECTORY "${entry}")
        list(APPEND folders ${entry})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${folders})
  # The source CMake compiles the precompiled header from (one for every configuration).
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/CMakeFiles/${target}.dir/cmake_pch.hxx.cxx
    TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${folders}")
endfunction()

# Gives `target` the precompiled headers of `host`.
function(ivrel_reuse_precompiled_headers target host)
  target_precompile_headers(${target} REUSE_FROM ${host})
  target_compile_options(${target} PRIVATE ${ivrel_pch_options})
endfunction()

# Parts of the build that need a package of their own (tests, benchmarks, fuzz
# targets) take AUTO, ON or OFF. AUTO builds a part when its package is found
# and otherwise leaves it out with one line saying what to install; ON insists
# on it, so that a missing package fails the configure. Any of CMake's true or
# false constants may stand for ON or OFF.

# Declares the cache option `name` for "`what`", AUTO when `default` is true,
# else OFF, and sets `name` in the caller to AUTO, ON or OFF.
function(ivrel_part_option name what default)
  if(default)
    set(initial AUTO)
  else()
    set(initial OFF)
  endif()
  set(${name} ${initial} CACHE STRING "Build ${what}: AUTO (if found), ON or OFF")
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${name}}" value)
  if(value STREQUAL "AUTO")
    set(${name} AUTO PARENT_SCOPE)
  elseif(${name})
    set(${name} ON PARENT_SCOPE)
  else()
    set(${name} OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets `result` in the caller to whether the part of `option` can be built:
# true when `found`; otherwise an error if the option is ON, else a note that
# names the `package` to install.
function(ivrel_part_found option found what package result)
  if(found)
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  if(${option} STREQUAL "ON")
    message(FATAL_ERROR "${option} is ON but ${what} cannot be built: install ${package}")
  endif()
  message(STATUS "ivrel: ${what} left out: install ${package} to build them")
  set(${result} FALSE PARENT_SCOPE)
endfunction()

# checkrun_discover_checks(<target>
#                          [TEST_PREFIX <prefix>]
#                          [EXTRA_ARGS <argument>...]
#                          [PROPERTIES <name> <value>...]
#                          [DISCOVERY_TIMEOUT <seconds>])
#
# Registers each check of the check executable <target> as one CTest test,
# named <prefix><check name> and running the executable with `--exact <name>`
# and the EXTRA_ARGS. The checks are read from the executable's own listing
# after each build of it, so that a check added or renamed needs no change
# here; an ignored check is registered disabled, one that skips itself as it
# runs shows as skipped (through SKIP_RETURN_CODE, 77 unless PROPERTIES give
# another, and CHECKRUN_SKIP_STATUS, added to any ENVIRONMENT_MODIFICATION
# they give), and PROPERTIES are set on every test. A cross build runs the
# listing through the target's CROSSCOMPILING_EMULATOR, as CTest runs the
# tests.

# A bracket argument of `text` that nothing in it can end, for the scripts this writes.
function(_checkrun_bracket text result)
  set(equals "=")
  while(text MATCHES "\\]${equals}\\]")
    string(APPEND equals "=")
  endwhile()
  set(${result} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

function(checkrun_discover_checks target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX;DISCOVERY_TIMEOUT" "EXTRA_ARGS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "checkrun_discover_checks: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "checkrun_discover_checks: no target named ${target}")
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 300)
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)

  # The settings go through a file, where lists and any character keep their meaning.
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_checks)
  set(prefix "${arg_TEST_PREFIX}")
  set(extra_args "${arg_EXTRA_ARGS}")
  set(properties "${arg_PROPERTIES}")
  set(timeout "${arg_DISCOVERY_TIMEOUT}")
  set(settings "")
  foreach(name IN ITEMS emulator prefix extra_args properties timeout)
    _checkrun_bracket("${${name}}" value)
    string(APPEND settings "set(checkrun_${name} ${value})\n")
  endforeach()
  file(WRITE ${base}_settings.cmake "${settings}")

  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "OUTPUT=${base}.cmake"
      -D "SETTINGS=${base}_settings.cmake"
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/discover_checks.cmake
    BYPRODUCTS ${base}.cmake
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}.cmake)
endfunction()

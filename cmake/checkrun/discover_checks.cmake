# Writes one add_test() per check that a check executable's JSON listing names,
# to OUTPUT, from the settings that checkrun_discover_checks() wrote to
# SETTINGS; a check marked ignored is added disabled. The JSON events carry
# names and flags as data, escaped, so nothing depends on how a name looks.
# Run after each build of the executable:
#   cmake -D EXECUTABLE=... -D OUTPUT=... -D SETTINGS=... -P discover_checks.cmake
# A script has no project to take its policies from: without them, CMake warns at every build about
# conditions it reads two ways.
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
set(ENV{CHECKRUN_UNSTABLE_OPTIONS} 1)
# A shard asked of the build's environment is not the listing's business.
foreach(name IN ITEMS GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX TEST_TOTAL_SHARDS TEST_SHARD_INDEX)
  unset(ENV{${name}})
endforeach()
execute_process(
  COMMAND ${checkrun_emulator} ${EXECUTABLE} -Z unstable-options --list --format json
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  TIMEOUT ${checkrun_timeout})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --list failed (${status}):\n${listing}${errors}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/json_events.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CheckrunDiscovery.cmake)
json_events("${listing}" events count)


# The status of a run that only ignored checks, and the setting that asks for it, beside the properties' own.
set(skip_status 77)
set(skip_environment "")
set(key "")
foreach(word IN LISTS checkrun_properties)
  if(key STREQUAL "SKIP_RETURN_CODE")
    set(skip_status "${word}")
  elseif(key STREQUAL "ENVIRONMENT_MODIFICATION")
    set(skip_environment "${word}")
  endif()
  set(key "${word}")
endforeach()
list(APPEND skip_environment "CHECKRUN_SKIP_STATUS=set:${skip_status}")

set(script "")
set(checks 0)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    string(JSON event GET "${events}" ${index} event)
    if(NOT event STREQUAL "discovered")
      continue()
    endif()
    string(JSON name GET "${events}" ${index} name)
    # Not `ignore`, which a condition reads as CMake's false constant IGNORE.
    string(JSON ignored GET "${events}" ${index} ignore)
    _checkrun_bracket("${checkrun_prefix}${name}" test)
    _checkrun_bracket("${name}" exact)
    set(command "")
    foreach(word IN LISTS checkrun_emulator ITEMS ${EXECUTABLE})
      _checkrun_bracket("${word}" quoted)
      string(APPEND command " ${quoted}")
    endforeach()
    string(APPEND command " --exact ${exact}")
    foreach(word IN LISTS checkrun_extra_args)
      _checkrun_bracket("${word}" quoted)
      string(APPEND command " ${quoted}")
    endforeach()
    string(APPEND script "add_test(${test}${command})\n")
    if(checkrun_properties)
      set(properties "")
      foreach(word IN LISTS checkrun_properties)
        _checkrun_bracket("${word}" quoted)
        string(APPEND properties " ${quoted}")
      endforeach()
      string(APPEND script "set_tests_properties(${test} PROPERTIES${properties})\n")
    endif()
    # A check that skips itself as it runs shows as skipped: its run then ends with the status CTest is told,
    # added to whatever environment the properties change.
    _checkrun_bracket("${skip_environment}" environment)
    string(APPEND script "set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE ${skip_status}"
                         " ENVIRONMENT_MODIFICATION ${environment})\n")
    if(ignored)
      string(APPEND script "set_tests_properties(${test} PROPERTIES DISABLED TRUE)\n")
    endif()
    math(EXPR checks "${checks} + 1")
  endforeach()
endif()
if(checks EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --list named no check:\n${listing}")
endif()
file(WRITE "${OUTPUT}" "${script}")

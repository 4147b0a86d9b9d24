# Included from tests/CMakeLists.txt: the completion scripts and manual pages
# (src/ivrel) as installed, in the tests' shared prefix (consumer.cmake): the
# completion cases of share/completion_cases.txt run through bash (on its own
# and through bash-completion's loader), zsh and fish, and every page through
# groff, mandoc and man. A missing shell or tool skips its test. What outside
# tools make of the scripts and pages is the same in every preset, so these
# are `consumer` tests; the generator of the hostile tree runs everywhere.
if(NOT IVREL_SHARE_DIR OR NOT ivrel_test_prefix)
  return()
endif()

set(share_work ${CMAKE_CURRENT_BINARY_DIR}/share)
set(share_prefix ${ivrel_test_prefix})

find_program(IVREL_BASH bash)
find_program(IVREL_ZSH zsh)
find_program(IVREL_FISH fish)
set(shell_kinds bash bash_loader zsh fish)
set(shell_programs "${IVREL_BASH}" "${IVREL_BASH}" "${IVREL_ZSH}" "${IVREL_FISH}")
foreach(kind program IN ZIP_LISTS shell_kinds shell_programs)
  add_test(NAME share.completion.${kind}
    COMMAND ${CMAKE_COMMAND} -DSHELL_KIND=${kind} -DSHELL_PROGRAM=${program} -DPREFIX=${share_prefix}
      -DDATADIR=${CMAKE_INSTALL_DATADIR} -DBINDIR=${CMAKE_INSTALL_BINDIR}
      -DWORK_DIR=${share_work}/${kind} -P ${CMAKE_CURRENT_LIST_DIR}/share/completion_run.cmake)
  set_tests_properties(share.completion.${kind} PROPERTIES
    FIXTURES_REQUIRED ivrel_test_prefix SKIP_REGULAR_EXPRESSION "not found: ")
  ivrel_consumer_tests(share.completion.${kind})
endforeach()

find_program(IVREL_GROFF groff)
find_program(IVREL_MANDOC mandoc)
find_program(IVREL_MAN man)
# The root's page and one per shown command: none for a hidden command or the built-in help.
set(pages_present "ivrel|ivrel-send|ivrel-live|ivrel-live-start|ivrel-new-alarm")
set(pages_absent "ivrel-hook-check|ivrel-signoff|ivrel-_psyche-wrapper|ivrel-help|ivrel-live-help")
set(page_tools groff mandoc man)
set(page_programs "${IVREL_GROFF}" "${IVREL_MANDOC}" "${IVREL_MAN}")
foreach(tool program IN ZIP_LISTS page_tools page_programs)
  add_test(NAME share.manpages.${tool}
    COMMAND ${CMAKE_COMMAND} -DTOOL=${tool} -DPROGRAM=${program}
      -DPAGES=${share_prefix}/${CMAKE_INSTALL_MANDIR}/man1 -DGZIP=${IVREL_GZIP}
      -DWORK_DIR=${share_work}/${tool} "-DPRESENT=${pages_present}" "-DABSENT=${pages_absent}"
      "-DSHOWS=ivrel-poll=--timeout <TIMEOUT>|ivrel-live-start=ivrel live start [OPTIONS] <ID>"
      -P ${CMAKE_CURRENT_LIST_DIR}/share/manpages_check.cmake)
  set_tests_properties(share.manpages.${tool} PROPERTIES
    FIXTURES_REQUIRED ivrel_test_prefix SKIP_REGULAR_EXPRESSION "not found: ")
  ivrel_consumer_tests(share.manpages.${tool})
endforeach()

# A tree whose names and texts a shell would run or roff would obey if read
# unquoted: its scripts load and run nothing, its pages pass the same tools.
add_executable(share_hostile ${CMAKE_CURRENT_LIST_DIR}/share_hostile.cpp)
target_link_libraries(share_hostile PRIVATE ivrel::cmdline)
project_warnings(share_hostile)
set(hostile_share ${share_work}/hostile/share)
add_test(NAME share.hostile.generate COMMAND share_hostile ${hostile_share})
set_tests_properties(share.hostile.generate PROPERTIES FIXTURES_SETUP ivrel_share_hostile)
set(hostile_kinds bash zsh fish)
set(hostile_programs "${IVREL_BASH}" "${IVREL_ZSH}" "${IVREL_FISH}")
foreach(kind program IN ZIP_LISTS hostile_kinds hostile_programs)
  add_test(NAME share.hostile.completion.${kind}
    COMMAND ${CMAKE_COMMAND} -DSHELL_KIND=${kind} -DSHELL_PROGRAM=${program} -DSHARE=${hostile_share}
      -DWORK_DIR=${share_work}/hostile/${kind} -P ${CMAKE_CURRENT_LIST_DIR}/share/hostile_run.cmake)
  set_tests_properties(share.hostile.completion.${kind} PROPERTIES
    FIXTURES_REQUIRED ivrel_share_hostile SKIP_REGULAR_EXPRESSION "not found: ")
  ivrel_consumer_tests(share.hostile.completion.${kind})
endforeach()
foreach(tool program IN ZIP_LISTS page_tools page_programs)
  add_test(NAME share.hostile.manpages.${tool}
    COMMAND ${CMAKE_COMMAND} -DTOOL=${tool} -DPROGRAM=${program} -DPAGES=${hostile_share}/man/man1
      -DWORK_DIR=${share_work}/hostile/${tool}
      "-DSHOWS=hostile=.so /etc/passwd|hostile=line break .TH BROKEN|hostile-$(touch_pwned-name)=[default: $(touch pwned-default)]|hostile=sl ow"
      -P ${CMAKE_CURRENT_LIST_DIR}/share/manpages_check.cmake)
  set_tests_properties(share.hostile.manpages.${tool} PROPERTIES
    FIXTURES_REQUIRED ivrel_share_hostile SKIP_REGULAR_EXPRESSION "not found: ")
  ivrel_consumer_tests(share.hostile.manpages.${tool})
endforeach()

# The scripts' hand-written parts and whole scripts pass each shell's own checker.
find_program(IVREL_SHELLCHECK shellcheck)
set(scripts_shellcheck ${IVREL_SHARE_DIR}/bash-completion/completions/ivrel ${hostile_share}/bash-completion/completions/hostile)
set(scripts_zsh ${IVREL_SHARE_DIR}/zsh/vendor-completions/_ivrel ${hostile_share}/zsh/vendor-completions/_hostile)
set(scripts_fish ${IVREL_SHARE_DIR}/fish/vendor_completions.d/ivrel.fish ${hostile_share}/fish/vendor_completions.d/hostile.fish)
set(script_tools shellcheck zsh fish)
set(script_checkers "${IVREL_SHELLCHECK}" "${IVREL_ZSH}" "${IVREL_FISH}")
foreach(tool program IN ZIP_LISTS script_tools script_checkers)
  list(JOIN scripts_${tool} "|" scripts)
  add_test(NAME share.scripts.${tool}
    COMMAND ${CMAKE_COMMAND} -DTOOL=${tool} -DPROGRAM=${program} -DPARTS=${PROJECT_SOURCE_DIR}/src/cmdline/completion
      "-DSCRIPTS=${scripts}" -P ${CMAKE_CURRENT_LIST_DIR}/share/scripts_check.cmake)
  set_tests_properties(share.scripts.${tool} PROPERTIES
    FIXTURES_REQUIRED ivrel_share_hostile SKIP_REGULAR_EXPRESSION "not found: ")
  ivrel_consumer_tests(share.scripts.${tool})
endforeach()

# Values completed by the program at run time, and by the shells' means for what a value names.
if(NOT WIN32)
  add_executable(share_run_time ${CMAKE_CURRENT_LIST_DIR}/share_run_time.cpp)
  target_link_libraries(share_run_time PRIVATE ivrel::cmdline)
  project_warnings(share_run_time)
  foreach(kind program IN ZIP_LISTS hostile_kinds hostile_programs)
    add_test(NAME share.run_time.completion.${kind}
      COMMAND ${CMAKE_COMMAND} -DSHELL_KIND=${kind} -DSHELL_PROGRAM=${program} -DPICK=$<TARGET_FILE:share_run_time>
        -DWORK_DIR=${share_work}/run_time/${kind} -P ${CMAKE_CURRENT_LIST_DIR}/share/run_time_run.cmake)
    set_tests_properties(share.run_time.completion.${kind} PROPERTIES SKIP_REGULAR_EXPRESSION "not found: ")
    ivrel_consumer_tests(share.run_time.completion.${kind})
  endforeach()
endif()

# cmdline_share_files(GENERATOR <target> PROGRAM <name> [DATE <YYYY-MM-DD>] [FOLDER <dir>] [NO_INSTALL])
#
# Makes a program's completion scripts and manual pages at build time, from
# the tree that parses its command line: GENERATOR is a program whose main is
# cmdline::share_files_main (<ivrel/cmdline/share_files.h>). It runs into
# FOLDER (default: share_files/<PROGRAM> in the current binary folder) as the target
# <PROGRAM>_share_files, part of ALL, whenever it is rebuilt; DATE goes at the foot
# of each page. Unless NO_INSTALL, the scripts are installed under
# CMAKE_INSTALL_DATADIR (bash-completion/completions, zsh/vendor-completions,
# fish/vendor_completions.d) and the pages under CMAKE_INSTALL_MANDIR/man1,
# where bash-completion, zsh, fish and man look on Debian. A cross build runs
# the generator under CMAKE_CROSSCOMPILING_EMULATOR, or leaves the files out
# and says so.
function(cmdline_share_files)
  cmake_parse_arguments(PARSE_ARGV 0 arg "NO_INSTALL" "GENERATOR;PROGRAM;DATE;FOLDER" "")
  foreach(required IN ITEMS GENERATOR PROGRAM)
    if(NOT arg_${required})
      message(FATAL_ERROR "cmdline_share_files: ${required} is missing")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "cmdline_share_files: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "${arg_PROGRAM}: no completion scripts or manual pages: a cross build without "
                   "CMAKE_CROSSCOMPILING_EMULATOR cannot run ${arg_GENERATOR}")
    return()
  endif()
  include(GNUInstallDirs)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/share_files/${arg_PROGRAM})
  if(arg_FOLDER)
    set(folder ${arg_FOLDER})
  endif()
  set(outputs
    ${folder}/bash-completion/completions/${arg_PROGRAM}
    ${folder}/zsh/vendor-completions/_${arg_PROGRAM}
    ${folder}/fish/vendor_completions.d/${arg_PROGRAM}.fish
    ${folder}/man/man1/${arg_PROGRAM}.1)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${arg_GENERATOR}> ${folder} ${arg_DATE}
    DEPENDS ${arg_GENERATOR}
    COMMENT "Writing the completion scripts and manual pages of ${arg_PROGRAM}"
    VERBATIM)
  add_custom_target(${arg_PROGRAM}_share_files ALL DEPENDS ${outputs})
  if(NOT arg_NO_INSTALL)
    install(DIRECTORY ${folder}/bash-completion ${folder}/zsh ${folder}/fish DESTINATION ${CMAKE_INSTALL_DATADIR})
    install(DIRECTORY ${folder}/man/man1 DESTINATION ${CMAKE_INSTALL_MANDIR})
  endif()
endfunction()

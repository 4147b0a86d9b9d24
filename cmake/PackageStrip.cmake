# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the files it is about to package,
# to strip them as Debian's own packages are: CPack's stripping of the programs
# keeps the compiler's .comment and .note sections, and leaves the debug
# information in static libraries, which makes most of their size.
if(NOT CPACK_IVREL_STRIP)
  message(FATAL_ERROR "no strip program: CPACK_IVREL_STRIP is empty")
endif()

function(strip_file file)
  execute_process(COMMAND ${CPACK_IVREL_STRIP} ${ARGN} ${file}
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_IVREL_STRIP} ${ARGN} ${file}: ${err}")
  endif()
endfunction()

file(GLOB_RECURSE libraries ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.a)
foreach(library IN LISTS libraries)
  strip_file(${library} --strip-debug --remove-section=.comment --remove-section=.note
    --enable-deterministic-archives)
endforeach()

file(GLOB_RECURSE programs RELATIVE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
  ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
list(FILTER programs INCLUDE REGEX "(^|/)(bin|libexec)/")
foreach(program IN LISTS programs)
  strip_file(${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${program} --remove-section=.comment --remove-section=.note)
endforeach()

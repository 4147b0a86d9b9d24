# Runs the generator of the completion scripts and manual pages (under the
# emulator of a cross build), then compresses each page as Debian ships them.
#
#   cmake -DGENERATOR=<program> -DFOLDER=<share folder> -DDATE=<date> [-DEMULATOR=a|b] [-DGZIP=<gzip>]
#         -P share_files.cmake
cmake_minimum_required(VERSION 3.25)

set(emulator "")
if(EMULATOR)
  string(REPLACE "|" ";" emulator "${EMULATOR}")
endif()
execute_process(COMMAND ${emulator} ${GENERATOR} ${FOLDER} ${DATE}
  RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 300)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} ${FOLDER} ${DATE}: status ${status}\n${err}")
endif()

if(GZIP)
  file(GLOB pages ${FOLDER}/man/man1/*.1)
  foreach(page IN LISTS pages)
    # -n: no name or time stamp inside, so that a page gives the same bytes each time.
    execute_process(COMMAND ${GZIP} -9 -n -c ${page} OUTPUT_FILE ${page}.gz RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${page}: status ${status}")
    endif()
  endforeach()
endif()

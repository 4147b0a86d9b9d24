# Checks that an excerpt shown in a guide stands, line for line, in the file it
# comes from (see doc_blocks.cmake).
#
#   cmake -DFILE=<the file> -DEXCERPT=<the block> -DWHERE=<guide:line> -P doc_excerpt.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${FILE} whole)
file(READ ${EXCERPT} excerpt)
string(FIND "\n${whole}" "\n${excerpt}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${WHERE}: this block is not in ${FILE} as it stands:\n${excerpt}")
endif()

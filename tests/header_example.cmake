# Writes the example of a header's leading comment, its lines indented by
# three spaces after "//", into OUTPUT as C++, so that a test compiles and
# runs the example exactly as documented. OUTPUT is touched only on a change.
file(READ ${HEADER} text)
string(FIND "${text}" "\n#" end)
string(SUBSTRING "${text}" 0 ${end} text)
# Lines become list items; the code's own semicolons must not split them.
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(code "// Extracted from ${HEADER_NAME} by header_example.cmake; edit the header, not this.\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^//   (.*)$")
    string(APPEND code "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REPLACE "@SEMICOLON@" ";" code "${code}")
file(WRITE ${OUTPUT}.new "${code}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)

# Builds TARGET in BUILD_DIR. With PROBLEM the build must fail, and the compiler
# must say that the constant evaluation reached the non-constexpr function
# named after PROBLEM: the source lines it quotes name the kind too, so a
# mention alone proves nothing. Without PROBLEM the build must succeed.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} --config ${CONFIG}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(NOT DEFINED PROBLEM)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} did not build (${status}):\n${output}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, but should have failed naming ${PROBLEM}:\n${output}")
endif()
# g++: call to non-'constexpr' function 'void cmdline::malformed::duplicate_long_name()'
# (typographic quotes in a UTF-8 locale); clang: non-constexpr function
# 'duplicate_long_name' cannot be used in a constant expression.
if(NOT output MATCHES "non-[^ ]*constexpr[^ ]* function [^\n]*${PROBLEM}")
  message(FATAL_ERROR "${TARGET} failed without naming ${PROBLEM}:\n${output}")
endif()

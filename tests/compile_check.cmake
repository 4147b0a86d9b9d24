# Builds TARGET in BUILD_DIR. With PROBLEM the build must fail, and the compiler
# must say that the constant evaluation reached the non-constexpr function
# named after PROBLEM: the source lines it quotes name the kind too, so a
# mention alone proves nothing. With ERROR instead, the build must fail with an
# error matching that expression (and, with MENTION, naming that too). With neither the build must succeed.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} --config ${CONFIG}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(NOT DEFINED PROBLEM AND NOT DEFINED ERROR)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} did not build (${status}):\n${output}")
  endif()
  return()
endif()
if(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built, but should have failed with ${PROBLEM}${ERROR}:\n${output}")
endif()
if(DEFINED ERROR)
  if(NOT output MATCHES "error: [^\n]*${ERROR}")
    message(FATAL_ERROR "${TARGET} failed without the error ${ERROR}:\n${output}")
  endif()
  # MENTION: what the compiler's message must also name, such as the definition at fault.
  if(DEFINED MENTION AND NOT output MATCHES "${MENTION}")
    message(FATAL_ERROR "${TARGET} failed without naming ${MENTION}:\n${output}")
  endif()
  return()
endif()
# g++: call to non-'constexpr' function 'void cmdline::malformed::duplicate_long_name()'
# (typographic quotes in a UTF-8 locale); clang: non-constexpr function
# 'duplicate_long_name' cannot be used in a constant expression.
if(NOT output MATCHES "non-[^ ]*constexpr[^ ]* function [^\n]*${PROBLEM}")
  message(FATAL_ERROR "${TARGET} failed without naming ${PROBLEM}:\n${output}")
endif()

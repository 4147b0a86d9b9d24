# Builds TARGET in BUILD_DIR. With PROBLEM the build must fail, and the compiler
# must say that the constant evaluation failed in the function named after
# PROBLEM: the source lines it quotes name the kind too, so a mention alone
# proves nothing. With ERROR instead, the build must fail with an
# error matching that expression. Either way, with MENTION, the output must name that too. With neither the
# build must succeed.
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
# g++: in 'constexpr' expansion of 'cmdline::malformed::duplicate_long_name(...)'
# (typographic quotes in a UTF-8 locale); clang: in call to
# 'duplicate_long_name(&"stop"[0], &"any"[0])'.
if(NOT output MATCHES "(expansion of|in call to) [^\n]*${PROBLEM}\\(")
  message(FATAL_ERROR "${TARGET} failed without naming ${PROBLEM}:\n${output}")
endif()
if(DEFINED MENTION AND NOT output MATCHES "${MENTION}")
  message(FATAL_ERROR "${TARGET} failed without naming ${MENTION}:\n${output}")
endif()

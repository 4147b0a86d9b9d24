/*
 * Turns a failed assertion into a thrown detail::CheckFailure that carries its message and
 * position; check and fail_eq only build their text and leave the throwing to fail, so nothing
 * after a failed assertion runs.
 */
#include "ivrel/checkrun/assertions.h"

#include <utility>

#include "check_failure.h"

namespace checkrun {

void fail(std::string message, SourceLocation where) { throw detail::CheckFailure{std::move(message), where}; }

void check(bool condition, std::string_view expression_text, SourceLocation where) {
  if (!condition) {
    fail("assertion failed: " + std::string{expression_text}, where);
  }
}

void fail_eq(std::string_view left_rendered, std::string_view right_rendered, SourceLocation where) {
  std::string message = "assertion `left == right` failed\n  left: ";
  message += left_rendered;
  message += "\n right: ";
  message += right_rendered;
  fail(std::move(message), where);
}

}  // namespace checkrun

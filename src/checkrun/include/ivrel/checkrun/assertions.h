#pragma once

#include <string>
#include <string_view>

#include "ivrel/checkrun/source_location.h"

namespace checkrun {

/// Ends the running check as failed with `message`, reported at `where`. Only for use inside a check run by
/// the runner: it throws the runner's own failure type, which is not a std::exception.
[[noreturn]] void fail(std::string message, SourceLocation where = SourceLocation::current());

/// Fails the running check with "assertion failed: " + `expression_text` unless `condition` holds.
void check(bool condition, std::string_view expression_text, SourceLocation where = SourceLocation::current());

/// Fails the running check with "assertion `left == right` failed\n  left: L\n right: R"; the caller renders
/// both values.
[[noreturn]] void fail_eq(std::string_view left_rendered, std::string_view right_rendered,
                          SourceLocation where = SourceLocation::current());

}  // namespace checkrun

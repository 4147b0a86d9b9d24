#pragma once

#include <string>
#include <string_view>

namespace checkrun::detail {

/// What the exception being handled says, as a failure of `who`: "check threw std::out_of_range: index 7", a
/// thrown text escaped and cut. Only inside a handler, and not for the runner's own failures and skips.
std::string thrown_message(std::string_view who = "check");

}  // namespace checkrun::detail

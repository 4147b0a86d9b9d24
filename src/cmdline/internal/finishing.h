// What the ways of finishing a program share: the styles a stream takes, and the status of a text that could
// not be written.
#pragma once

#include "ivrel/cmdline/style.h"
#include "ivrel/platform/console.h"

namespace cmdline::internal {

inline constexpr int kOutputFailed = 1;

/// The styles `stream` gets: from whether it is a terminal and the process's `NO_COLOR`, `TERM` and
/// `CLICOLOR_FORCE`.
[[nodiscard]] const Styles& styles_for(platform::Stream stream);

}  // namespace cmdline::internal

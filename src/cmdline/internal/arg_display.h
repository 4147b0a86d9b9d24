// How an argument is named in messages, shared by help and error wording.
#pragma once

#include <string>

#include "ivrel/cmdline/definition.h"

namespace cmdline::internal {

/// How an argument is named in messages: "--timeout <TIMEOUT>", "<ID>", "[MESSAGE]...".
void append_arg_display(std::string& out, const Arg& arg);

}  // namespace cmdline::internal

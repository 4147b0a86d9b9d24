// Wording shared by help and error messages.
#pragma once

#include <string>

#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/definition.h"

namespace cmdline::internal {

/// How an argument is named in messages: "--timeout <TIMEOUT>", "<ID>", "[MESSAGE]...".
void append_arg_display(std::string& out, const Arg& arg);

/// An argument's line in help and manual pages: its help text, then its default.
std::string described(const Arg& arg);

/// Why a text does not convert under `type`: "only decimal digits are allowed".
std::string conversion_reason(detail::ConversionFault fault, ValueType type);

}  // namespace cmdline::internal

// Constructors of the parser's own errors; their wording lives in error.cpp.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"

namespace cmdline::internal {

/// How an argument is named in messages: "--timeout <TIMEOUT>", "<ID>", "[MESSAGE]...".
void append_arg_display(std::string& out, const Arg& arg);

/// Why a text does not convert under `type`: "only decimal digits are allowed".
std::string conversion_reason(detail::ConversionFault fault, ValueType type);

ParseError unknown_argument(std::string_view word);
ParseError unrecognized_subcommand(std::string_view word);
ParseError invalid_value(std::string_view value, const Arg& arg, std::string_view reason);
ParseError missing_value(const Arg& arg);
ParseError unexpected_value(std::string_view value, const Arg& arg);
ParseError given_twice(const Arg& arg);
ParseError group_conflict(const Arg& first, const Arg& second);
ParseError missing_required(std::span<const Arg* const> args);
ParseError missing_group(const Command& command, const ArgGroup& group);
ParseError missing_subcommand(const Command& command, std::string_view path);
ParseError invalid_utf8(std::size_t position);

}  // namespace cmdline::internal

// The wording of help and usage texts: one place for everything a person reads.
#pragma once

#include <string>
#include <string_view>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/style.h"

namespace cmdline {

/// The help of `command`, shown under `path` ("ivrel live"). Ends with a line break. With
/// styles, headings and names are styled; the text is otherwise the same.
[[nodiscard]] std::string render_help(const Command& command, std::string_view path,
                                      const Styles& styles = plain_styles);

/// The usage line of `command` without the "Usage: " heading ("ivrel poll [OPTIONS] <ID> [MODE]").
[[nodiscard]] std::string render_usage(const Command& command, std::string_view path);

/// The version line of `command` (its name, a space and its version), with a line break.
[[nodiscard]] std::string render_version(const Command& command);

}  // namespace cmdline

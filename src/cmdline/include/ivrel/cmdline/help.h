// The wording of help and usage texts: one place for everything a person reads.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/style.h"

namespace cmdline {

/// What a command's help shows beyond its own definition.
struct HelpScope {
  /// The commands above it, the root first: their global arguments are listed with its own options.
  std::span<const Command* const> ancestors{};
  /// Where the variables that arguments fall back on are read, to show their values; none: only
  /// their names are shown.
  const Environment* environment = nullptr;
  /// The names of the plugins found for it (external.h), listed under "Plugins".
  std::span<const std::string> plugins{};
};

/// The help of `command`, shown under `path` ("ivrel live"). Ends with a line break. With
/// styles, headings and names are styled; the text is otherwise the same.
[[nodiscard]] std::string render_help(const Command& command, std::string_view path,
                                      const Styles& styles = plain_styles, const HelpScope& scope = {});

/// The usage line of `command` without the "Usage: " heading ("ivrel poll [OPTIONS] <ID> [MODE]"), below
/// `ancestors`, the root first, whose global arguments it takes too.
[[nodiscard]] std::string render_usage(const Command& command, std::string_view path,
                                       std::span<const Command* const> ancestors = {});

/// The version line of `command` (its name, a space and its version), with a line break.
[[nodiscard]] std::string render_version(const Command& command);

/// `help`, as `render_help` gives it, styled or not, with each line that is wider than `width` columns
/// wrapped: an entry's description goes on under itself, or starts on the next line where the names leave
/// it no room; the usage line goes on under what follows "Usage: ", any other text at the start of the line.
/// Columns count as a terminal shows them (`text::unicode::display_width`); a word is never cut. A program
/// that does not call it does not link it.
[[nodiscard]] std::string wrap_help(std::string_view help, std::size_t width);

}  // namespace cmdline

// `notes`: a small command line on ivrel::cmdline, kept apart from `main` so
// that the checks can run it without a process.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <ivrel/cmdline/definition.h>

namespace notes {

/// The command tree: `notes add|list|rm`, with help and a version.
[[nodiscard]] const cmdline::Command& command() noexcept;

/// What one run prints, where, and the status it exits with.
struct Outcome {
  int status = 0;
  bool to_stderr = false;
  std::string text;
};

/// Parses `args` (item 0 the program) and describes the command on one line,
/// or gives the parser's help, version or error text.
[[nodiscard]] Outcome run(std::span<const std::string_view> args);

}  // namespace notes

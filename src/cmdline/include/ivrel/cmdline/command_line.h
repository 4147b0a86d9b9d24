// The process's command line, owned for the parse results that refer to it.
//
//   int main(int argc, char** argv) {
//     const cmdline::CommandLine line(argc, argv);
//     auto parsed = cmdline::parse(kRoot, line);
//     ...
//   }
//
// A parse result holds views into the texts, so the line must outlive it; a
// temporary line is refused by `parse` and by `args`, which would otherwise
// hand out views into texts about to be destroyed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivrel/cmdline/environment.h"

namespace cmdline {

/// UTF-8 texts, item 0 the program, with a view of each, and the environment they came with.
class CommandLine {
 public:
  /// The arguments `main` was given, as UTF-8 on every platform. On Windows the UTF-16 command line
  /// is read and `argv` ignored; a lone surrogate there becomes bytes the parser rejects as invalid UTF-8.
  /// The process's environment is taken with them, for the arguments that fall back on a variable.
  CommandLine(int argc, char** argv);
  /// Texts already in hand, such as a line read from a file, with the environment to read (none by default).
  explicit CommandLine(std::vector<std::string> texts, Environment environment = {});

  // Moving keeps every view valid: the texts stay where they are, only their vector changes hands.
  CommandLine(CommandLine&&) noexcept = default;
  CommandLine& operator=(CommandLine&&) noexcept = default;
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;
  ~CommandLine() = default;

  /// A view of each text, as `parse` takes them; valid while this line lives.
  [[nodiscard]] std::span<const std::string_view> args() const& noexcept { return views_; }
  std::span<const std::string_view> args() const&& = delete;
  /// The environment the line came with; valid while this line lives.
  [[nodiscard]] const Environment& environment() const& noexcept { return environment_; }
  const Environment& environment() const&& = delete;
  /// The environment, taken from a line that is done with.
  [[nodiscard]] Environment take_environment() && noexcept { return std::move(environment_); }

 private:
  std::vector<std::string> texts_;
  std::vector<std::string_view> views_;
  Environment environment_;
};

}  // namespace cmdline

/*
 * Lets programs on PATH serve as subcommands: a word is looked up under the command names so far
 * joined by dashes, and the program found is run with the remaining words. The rest of the library
 * reaches lookup and listing through one table of two function pointers; running is a separate
 * call that takes the program already found.
 */
#include "ivrel/cmdline/external.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "internal/command_path.h"
#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/platform/hand_over.h"
#include "ivrel/text/escape.h"

namespace cmdline {
namespace {

std::string_view search_path(const Environment& environment) { return environment.find("PATH").value_or(""); }

// "pkg-remote-": what the names of the plugins of the last command of `path` start with.
std::string prefix(std::span<const Command* const> path) {
  std::string out;
  for (const Command* command : path) {
    out += command->name;
    out += '-';
  }
  return out;
}

std::optional<ParseError> find(std::span<const detail::Level> levels, std::string_view word,
                               const Environment& environment, std::string& program) {
  const internal::CommandPath path{levels};
  const std::span<const Command* const> commands = path.commands();
  std::optional<std::string> found;
  // When closest_subcommand returns a name, PATH is not searched, so a likely typing slip gives
  // the error below instead of starting a program.
  if (internal::closest_subcommand(*commands.back(), word).empty()) {
    found = platform::find_program(prefix(commands) + std::string(word), search_path(environment));
  }
  if (!found) return ParseError(ErrorKind::invalid_subcommand, {.value = word}).with_subject(std::string(word));
  // Written only on success; the empty return value means no error.
  program = std::move(*found);
  return std::nullopt;
}

std::vector<std::string> list(std::span<const Command* const> path, const Environment& environment) {
  std::vector<std::string> found = platform::programs_starting(prefix(path), search_path(environment));
  // Drops names the last command already takes, aliases and the built-in help included.
  std::erase_if(found, [&path](const std::string& name) { return find_subcommand(*path.back(), name) != nullptr; });
  return found;
}

}  // namespace

const ExternalSubcommands plugins{.find = &find, .list = &list};

Result<int> run_external(const ExternalSubcommand& plugin) {
  std::vector<std::string> arguments{plugin.program};
  for (const std::string_view word : plugin.args) arguments.emplace_back(word);
  std::error_code error;
  // Without a status the program did not run, and `error` words the reason.
  if (const std::optional<int> status = platform::hand_over(plugin.program, arguments, error)) return *status;
  std::string message = "cannot run ";
  text::append_quoted(message, plugin.program);
  return ParseError(ErrorKind::invalid_subcommand, message + ": " + error.message());
}

}  // namespace cmdline

#include "ivrel/cmdline/external.h"

#include <string>
#include <system_error>
#include <vector>

#include "ivrel/platform/hand_over.h"
#include "ivrel/text/escape.h"

namespace cmdline {
namespace {

std::string_view search_path(const Environment& environment) { return environment.find("PATH").value_or(""); }

std::optional<std::string> find(std::string_view name, const Environment& environment) {
  return platform::find_program(name, search_path(environment));
}

std::vector<std::string> list(std::string_view prefix, const Environment& environment) {
  return platform::programs_starting(prefix, search_path(environment));
}

}  // namespace

const ExternalSubcommands plugins{.find = &find, .list = &list};

Result<int> run_external(const ExternalSubcommand& plugin) {
  std::vector<std::string> arguments{plugin.program};
  for (const std::string_view word : plugin.args) arguments.emplace_back(word);
  std::error_code error;
  if (const std::optional<int> status = platform::hand_over(plugin.program, arguments, error)) return *status;
  std::string message = "cannot run ";
  text::append_quoted(message, plugin.program);
  return ParseError(ErrorKind::invalid_subcommand, message + ": " + error.message());
}

}  // namespace cmdline

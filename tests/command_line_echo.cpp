// Writes each word it was given, one a line, as the parser read them from the
// process's command line. With --reject, fails instead with its own error,
// naming the first word. Failures: the rendering on standard error, status 2.
#include <string>
#include <string_view>

#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"
#include "ivrel/platform/console.h"

namespace {

constexpr cmdline::Arg kArgs[] = {
    {.id = "reject", .value_name = "REJECT", .long_name = "reject", .action = cmdline::Action::set_true,
     .type = cmdline::ValueType::boolean},
    {.id = "words", .value_name = "WORDS", .index = 1, .action = cmdline::Action::append, .multiple = true},
};
constexpr cmdline::Command kEcho{.name = "command_line_echo", .args = kArgs};

int fail(const cmdline::ParseError& error) {
  return platform::write(platform::Stream::err, error.render()) ? error.exit_code() : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const cmdline::CommandLine line(argc, argv);
  auto parsed = cmdline::parse(kEcho, line);
  if (!parsed) return fail(parsed.error());
  auto root = parsed->root();
  const bool reject = root.take_bool("reject").value_or(false);
  std::string out;
  for (const std::string_view word : root.take_texts("words")) {
    if (reject) return fail(root.error("rejected: " + std::string(word)));
    out += word;
    out += '\n';
  }
  return platform::write(platform::Stream::out, out) ? 0 : 1;
}

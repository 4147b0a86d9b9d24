// `ivrel`: parses its own command line and prints what the grammar made of it.
// A record: its debug rendering on standard output, status 0. Help or version
// asked for: the text on standard output, status 0. Anything else: the
// error's rendering on standard error, status 2.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/render.h"

namespace {

bool write_all(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

int run(std::span<const std::string_view> args) {
  const auto parsed = cli::parse_args(args);
  if (!parsed) {
    const cli::ParseError& error = parsed.error();
    std::FILE* stream = error.use_stderr() ? stderr : stdout;
    if (!write_all(stream, error.render())) return 1;
    return error.exit_code();
  }
  if (!parsed->command) {
    write_all(stderr, "error: no command was given\n");
    return 2;
  }
  std::string line = cli::render(*parsed->command);
  line += '\n';
  return write_all(stdout, line) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv, argv + argc);
  try {
    return run(args);
  } catch (const std::exception& fault) {
    // A grammar fault (a value read under the wrong type), not a user error.
    std::fprintf(stderr, "internal error: %s\n", fault.what());
    return 101;
  }
}

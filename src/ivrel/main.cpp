// `ivrel`: parses its own command line and prints what the grammar made of it.
// Help and errors are styled on a terminal (see cmdline/finish.h).
// A record: its debug rendering on standard output, status 0. Help or version
// asked for: the text on standard output, status 0. Anything else: the
// error's rendering on standard error, status 2. Output that cannot be
// written (said on standard error), or memory that cannot be had: status 1.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cli/cli.h"
#include "ivrel/cli/render.h"
#include "ivrel/cmdline/finish.h"
#include "ivrel/platform/console.h"

namespace {

constexpr int kOutputFailed = 1;
constexpr int kOutOfResources = 1;
constexpr int kGrammarFault = 101;

int run(std::span<const std::string_view> args) {
  const auto parsed = cli::parse_args(args);
  if (!parsed) return cmdline::finish(parsed.error());
  if (!parsed->command) {  // the grammar never yields this; say so rather than print nothing
    return platform::write_or_report(platform::Stream::err, "error: no command was given\n") ? 2 : kOutputFailed;
  }
  std::string line = cli::render(*parsed->command);
  line += '\n';
  return platform::write_or_report(platform::Stream::out, line) ? 0 : kOutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> owned = platform::arguments(argc, argv);
    const std::vector<std::string_view> args(owned.begin(), owned.end());
    return run(args);
  } catch (const std::bad_alloc&) {
    // A limit of the machine, not a fault of the grammar.
    (void)platform::write(platform::Stream::err, "error: out of memory\n");
    return kOutOfResources;
  } catch (const std::exception& fault) {
    // A grammar fault (a value read under the wrong type), not a user error.
    (void)platform::write(platform::Stream::err, std::string("internal error: ") + fault.what() + "\n");
    return kGrammarFault;
  }
}

/*
 * Prints a parse outcome to the stream it asks for, styled only where that stream takes styles,
 * and gives the exit code.
 */
#include "ivrel/cmdline/finish.h"

#include <cstdlib>
#include <string>

#include "internal/finishing.h"

namespace cmdline {

namespace internal {

const Styles& styles_for(platform::Stream stream) {
  const bool wanted = wants_styles(platform::is_terminal(stream), std::getenv("NO_COLOR"), std::getenv("TERM"),
                                   std::getenv("CLICOLOR_FORCE"));
  return wanted && platform::enable_colour_sequences(stream) ? ansi_styles : plain_styles;
}

}  // namespace internal

int finish(const ParseError& error) {
  const auto stream = error.use_stderr() ? platform::Stream::err : platform::Stream::out;
  // A failed write replaces the outcome's own code, so lost output is not reported as success.
  return platform::write_or_report(stream, error.render(internal::styles_for(stream))) ? error.exit_code()
                                                                                      : internal::kOutputFailed;
}

}  // namespace cmdline

// Help wrapped to the terminal: an object of its own, linked only by a program that asks.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "internal/finishing.h"
#include "ivrel/cmdline/finish.h"
#include "ivrel/cmdline/help.h"

namespace cmdline {
namespace {

// The columns to wrap help to on a terminal: COLUMNS where it is a positive number, else the terminal's.
std::optional<std::size_t> columns_of(platform::Stream stream) {
  if (const char* setting = std::getenv("COLUMNS")) {
    const std::string_view text = setting;
    std::size_t columns = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), columns);
    if (problem == std::errc{} && end == text.data() + text.size() && columns > 0) return columns;
  }
  return platform::terminal_columns(stream);
}

}  // namespace

int finish_wrapped(const ParseError& error) {
  const bool help =
      error.kind() == ErrorKind::display_help || error.kind() == ErrorKind::display_help_on_missing_input;
  const auto stream = error.use_stderr() ? platform::Stream::err : platform::Stream::out;
  std::string text = error.render(internal::styles_for(stream));
  if (help && platform::is_terminal(stream)) {
    if (const auto columns = columns_of(stream)) text = wrap_help(text, std::min(*columns, widest_help));
  }
  return platform::write_or_report(stream, text) ? error.exit_code() : internal::kOutputFailed;
}

}  // namespace cmdline

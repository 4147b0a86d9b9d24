// Feeds arbitrary argument vectors to the grammar: the input's bytes, split at
// NUL, are the words after the program name. Any outcome is fine as long as
// nothing crashes and what a user would read stays well formed: a record
// renders on one line without raw control characters, and an error renders a
// non-empty text of bounded size with a definite status, in which nothing the
// user typed can drive a terminal or reorder the lines around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cli/cli.h"
#include "ivrel/cli/render.h"
#include "ivrel/text/utf8.h"

namespace {

// A broken property is a finding: abort, so that the fuzzer keeps the input.
void require(bool property) {
  if (!property) std::abort();
}

bool one_clean_line(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

// Characters that a terminal acts on or that reorder or break the text around them.
bool is_unsafe(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Valid UTF-8 whose only control character is the line break.
bool safe_lines(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const text::Decoded d = text::decode(text, at);
    if (!d.valid || (d.code_point != '\n' && is_unsafe(d.code_point))) return false;
    at += d.length;
  }
  return true;
}

// Each word a message quotes is cut to a few hundred bytes; a message holds a handful.
constexpr std::size_t max_rendered_error = 16 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args{"ivrel"};
  std::size_t start = 0;
  while (start <= input.size() && !input.empty()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    args.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  const auto parsed = cli::parse_args(args);
  if (parsed) {
    require(parsed->command.has_value());
    require(one_clean_line(cli::render(*parsed->command)));
  } else {
    const cli::ParseError& error = parsed.error();
    const std::string rendered = error.render();
    require(!rendered.empty());
    require(safe_lines(rendered));
    require(error.is_display() || rendered.size() <= max_rendered_error);
    require(error.exit_code() == 0 || error.exit_code() == 2);
  }
  return 0;
}

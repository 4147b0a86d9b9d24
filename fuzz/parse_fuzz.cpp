// Feeds arbitrary argument vectors to the grammar: the input's bytes, split at
// NUL, are the words after the program name. Any outcome is fine as long as
// nothing crashes and what a user would read stays well formed: a record
// renders on one line without raw control characters, and an error renders a
// non-empty text with a definite status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/render.h"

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
    require(!error.render().empty());
    require(error.exit_code() == 0 || error.exit_code() == 2);
  }
  return 0;
}

#include "ivrel/cli/debug_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "ivrel/text/escape.h"
#include "ivrel/text/unicode.h"
#include "ivrel/text/utf8.h"

namespace cli {
namespace {

// Escape letter per ASCII byte: 0 = printed as itself, 'u' = \u{...}.
constexpr std::array<char, 0x80> ascii_escapes = [] {
  std::array<char, 0x80> table{};
  for (std::size_t c = 0; c < 0x20; ++c) table[c] = 'u';
  table[0x7F] = 'u';
  table['\0'] = '0';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\r'] = 'r';
  table['"'] = '"';
  table['\\'] = '\\';
  return table;
}();

}  // namespace

void append_quoted(std::string& out, std::string_view input) {
  // Escapes are rare in practice, so the unescaped size is the estimate;
  // doubling keeps repeated appends to one buffer amortised linear.
  const std::size_t wanted = out.size() + input.size() + 2;
  if (wanted > out.capacity()) out.reserve(std::max(wanted, 2 * out.capacity()));

  const std::size_t size = input.size();
  std::size_t run_start = 0;  // start of the pending bytes copied unchanged
  std::size_t i = 0;

  const auto flush = [&] {
    if (i > run_start) out.append(input.data() + run_start, i - run_start);
  };

  out += '"';
  while (i < size) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte < 0x80) {
      const char escape = ascii_escapes[byte];
      if (escape == 0) {
        ++i;
        continue;
      }
      flush();
      if (escape == 'u') {
        text::append_code_point_escape(out, byte);
      } else {
        const char pair[] = {'\\', escape};
        out.append(pair, sizeof pair);
      }
      run_start = ++i;
      continue;
    }
    const text::Decoded d = text::decode(input, i);
    if (!d.valid) {
      flush();
      text::append_byte_escape(out, byte);
      run_start = ++i;
      continue;
    }
    if (text::unicode::is_non_printable(d.code_point) || text::unicode::is_grapheme_extend(d.code_point)) {
      flush();
      text::append_code_point_escape(out, d.code_point);
      i += d.length;
      run_start = i;
      continue;
    }
    i += d.length;
  }
  flush();
  out += '"';
}

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

}  // namespace cli

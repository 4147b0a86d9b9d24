/*
 * Puts text between double quotes with the awkward characters escaped. `append_quoted` hands
 * `text::rewrite` two callbacks: the first decides for each decoded unit whether it stays, the
 * second writes the escape for one that does not, and both read the same ASCII table, so they must
 * agree on its letters.
 */
#include "ivrel/cli/debug_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "ivrel/text/escape.h"
#include "ivrel/text/rewrite.h"
#include "ivrel/text/unicode.h"
#include "ivrel/text/utf8.h"

namespace cli {
namespace {

// Escape letter per ASCII byte: 0 = printed as itself, 'u' = \u{...}.
constexpr std::array<char, 0x80> ascii_escapes = [] {
  // The order matters: the range is filled first and the named letters overwrite it, so '\n' is
  // 'u' for a moment and ends as 'n'.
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
  // With a capacity of 100, a need of 101 reserves 200.
  if (wanted > out.capacity()) out.reserve(std::max(wanted, 2 * out.capacity()));

  out += '"';
  text::rewrite(
      out, input,
      [](const text::Decoded& d) {
        if (!d.valid) {
          return text::Rewrite::replace;
        }
        if (d.code_point < 0x80) {
          return ascii_escapes[d.code_point] == 0 ? text::Rewrite::keep : text::Rewrite::replace;
        }
        // A combining mark left as it is would join the character before it on screen, so it is
        // escaped as well.
        return text::unicode::is_non_printable(d.code_point) || text::unicode::is_grapheme_extend(d.code_point)
                   ? text::Rewrite::replace
                   : text::Rewrite::keep;
      },
      [](const text::Decoded& d, std::string& to) {
        if (!d.valid) {
          text::append_byte_escape(to, static_cast<unsigned char>(d.code_point));
        } else if (d.code_point < 0x80 && ascii_escapes[d.code_point] != 'u') {
          // The array has no terminating zero, so its size is exactly the two characters to
          // append.
          const char pair[] = {'\\', ascii_escapes[d.code_point]};
          to.append(pair, sizeof pair);
        } else {
          text::append_code_point_escape(to, d.code_point);
        }
      });
  out += '"';
}

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

}  // namespace cli

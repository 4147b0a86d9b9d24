#include "ivrel/text/unicode.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "ivrel/text/utf8.h"

namespace text::unicode {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

#include "unicode_tables.inc"

static_assert(generated_ucd_version == ucd_version,
              "unicode_tables.inc was generated from another UCD version than unicode.h names");

constexpr bool is_well_formed(std::span<const CodeRange> ranges) {
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (ranges[i].first > ranges[i].last) return false;
    if (i > 0 && ranges[i - 1].last >= ranges[i].first) return false;
  }
  return !ranges.empty() && ranges.back().last <= 0x10FFFF;
}
static_assert(is_well_formed(non_printable_ranges));
static_assert(is_well_formed(grapheme_extend_ranges));
static_assert(is_well_formed(wide_ranges));

// Branch-free binary search: text mixes scripts unpredictably, so a
// mispredicted branch per step costs more than the comparisons themselves.
bool contains(std::span<const CodeRange> ranges, char32_t cp) noexcept {
  const CodeRange* base = ranges.data();
  std::size_t n = ranges.size();
  while (n > 1) {
    const std::size_t half = n / 2;
    base = base[half].first <= cp ? base + half : base;
    n -= half;
  }
  // base is now the last range starting at or before cp, if any.
  return base->first <= cp && cp <= base->last;
}

// Latin-1 covers ASCII and most Western text; answer it from a flat table
// derived from the ranges so the two cannot disagree.
constexpr char32_t flat_limit = 0x100;

constexpr std::array<bool, flat_limit> flatten(std::span<const CodeRange> ranges) {
  std::array<bool, flat_limit> flat{};
  for (const CodeRange& r : ranges) {
    for (char32_t c = r.first; c <= r.last && c < flat_limit; ++c) flat[c] = true;
  }
  return flat;
}

constexpr auto non_printable_flat = flatten(non_printable_ranges);

// Spelled out by the escaper, yet a column on a terminal: the spaces past U+0020 (Zs, U+3000 being wide) and the
// private use areas (Co).
bool one_column_unprintable(char32_t cp) noexcept {
  return cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F ||
         (cp >= 0xE000 && cp <= 0xF8FF) || (cp >= 0xF0000 && cp <= 0xFFFFD) || (cp >= 0x100000 && cp <= 0x10FFFD);
}

}  // namespace

bool is_non_printable(char32_t cp) noexcept {
  if (cp < flat_limit) return non_printable_flat[cp];
  // Not a code point at all: nothing to print, so callers escape it.
  if (cp > 0x10FFFF) return true;
  return contains(non_printable_ranges, cp);
}

bool is_grapheme_extend(char32_t cp) noexcept {
  if (cp < grapheme_extend_ranges[0].first) return false;
  return contains(grapheme_extend_ranges, cp);
}

bool is_wide(char32_t cp) noexcept {
  if (cp < wide_ranges[0].first) return false;
  return contains(wide_ranges, cp);
}

std::size_t display_width(std::string_view text) noexcept {
  std::size_t columns = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\x1b' && at + 1 < text.size() && text[at + 1] == '[') {
      // Parameters and intermediates, then one final byte in @..~.
      at += 2;
      while (at < text.size() && (static_cast<unsigned char>(text[at]) < 0x40 || text[at] > '~')) ++at;
      if (at < text.size()) ++at;
      continue;
    }
    const Decoded step = decode(text, at);
    at += step.length;
    if (!step.valid) {
      ++columns;
    } else if (is_wide(step.code_point)) {
      columns += 2;
    } else if (!is_grapheme_extend(step.code_point) &&
               (!is_non_printable(step.code_point) || one_column_unprintable(step.code_point))) {
      ++columns;
    }
  }
  return columns;
}

}  // namespace text::unicode

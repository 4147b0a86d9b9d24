#include "ivrel/text/unicode.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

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

}  // namespace text::unicode

// The one walk behind every escaping of text: through UTF-8 a character at a time, copying what stays as it is in
// runs and writing the rest anew.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ivrel/text/utf8.h"

namespace text {

/// What becomes of one character of a text being rewritten.
enum class Rewrite {
  /// Copied as it is.
  keep,
  /// Written anew by the replacing function.
  replace,
  /// The walk ends before it.
  stop,
};

/// Walks `input` a character at a time (a byte that starts no well-formed sequence counts as one, `valid` false),
/// asking `decide(character)` what becomes of each, in order: runs kept are copied to `out` at once, and
/// `replace(character, out)` writes each character replaced. Returns how many bytes of `input` were walked, all of
/// them unless `decide` stopped.
template <typename Decide, typename Replace>
std::size_t rewrite(std::string& out, std::string_view input, Decide&& decide, Replace&& replace) {
  std::size_t run_start = 0;  // the first byte not yet copied
  std::size_t at = 0;
  while (at < input.size()) {
    const Decoded character = decode(input, at);
    const Rewrite step = decide(character);
    if (step == Rewrite::stop) {
      break;
    }
    if (step == Rewrite::replace) {
      out.append(input.data() + run_start, at - run_start);
      replace(character, out);
      run_start = at + character.length;
    }
    at += character.length;
  }
  out.append(input.data() + run_start, at - run_start);
  return at;
}

}  // namespace text

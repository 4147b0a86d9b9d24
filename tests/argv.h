// An argument vector that can live in a constexpr table of test cases.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_argv {

struct Argv {
  static constexpr std::size_t capacity = 16;
  std::array<std::string_view, capacity> words{};
  std::size_t size = 0;

  // A longer vector fails to compile in a constant table, and throws elsewhere, rather than writing past
  // the words.
  constexpr Argv(std::initializer_list<std::string_view> list) {
    if (list.size() > capacity) throw std::length_error("an argument vector longer than Argv holds");
    for (const std::string_view word : list) words[size++] = word;
  }

  [[nodiscard]] std::span<const std::string_view> span() const noexcept {
    return {words.data(), size};
  }
};

/// The vector as one line for a failure message, each word quoted, bytes past ASCII as hex.
inline std::string show(std::span<const std::string_view> words) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "(";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) out += ", ";
    out += '"';
    for (const char c : words[i]) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x7F) {
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
      } else {
        out += c;
      }
    }
    out += '"';
  }
  return out + ")";
}

inline std::string show(const Argv& argv) { return show(argv.span()); }

}  // namespace testing_argv

#pragma once

#include <concepts>
#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace checkrun {

/// A position in the source; `SourceLocation::current()` as a default argument yields the caller's position.
///
/// The runner's own type rather than std::source_location, which not every standard library has (clang 14 on
/// libstdc++ 12 has none): a public signature must be the same whichever compiler and flags build the library
/// and its user, so that a program built with one compiler links with a package built by another.
class SourceLocation {
 public:
  /// The position of the call whose default argument this is. The two ways of finding it differ in their
  /// parameters, so that neither can stand for the other at link time.
#if defined(__cpp_lib_source_location)
  static constexpr SourceLocation current(std::source_location here = std::source_location::current()) noexcept {
    return SourceLocation(here);
  }
#else
  static constexpr SourceLocation current(
      const char* file = __builtin_FILE(),
      std::uint_least32_t line = static_cast<std::uint_least32_t>(__builtin_LINE()),
      std::uint_least32_t column = static_cast<std::uint_least32_t>(__builtin_COLUMN())) noexcept {
    SourceLocation here;
    here.file_ = file;
    here.line_ = line;
    here.column_ = column;
    return here;
  }
#endif

  /// An unknown position: empty file name, line and column 0.
  constexpr SourceLocation() noexcept = default;

  /// The position that `location` holds: a std::source_location, or any type with the same members.
  template <class Location>
    requires requires(const Location& location) {
      { location.file_name() } -> std::convertible_to<const char*>;
      location.line();
      location.column();
    }
  constexpr SourceLocation(const Location& location) noexcept  // NOLINT: converts like a copy
      : file_{location.file_name()},
        line_{static_cast<std::uint_least32_t>(location.line())},
        column_{static_cast<std::uint_least32_t>(location.column())} {}

  /// The file as the compiler named it (after any -ffile-prefix-map).
  [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }
  /// 1-based line, 0 if unknown.
  [[nodiscard]] constexpr std::uint_least32_t line() const noexcept { return line_; }
  /// 1-based column, 0 if unknown.
  [[nodiscard]] constexpr std::uint_least32_t column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};

}  // namespace checkrun

#pragma once

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace checkrun {

#if defined(__cpp_lib_source_location)
/// A position in the source; `SourceLocation::current()` as a default argument yields the caller's position.
using SourceLocation = std::source_location;
#else
/// Stand-in for std::source_location where the standard library lacks it (clang 14 on libstdc++ 12).
/// Same members; `current()` as a default argument yields the caller's position.
class SourceLocation {
 public:
  /// The position of the call whose default argument this is.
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

  /// An unknown position: empty file name, line and column 0.
  constexpr SourceLocation() noexcept = default;

  /// The file as the compiler named it (after any -ffile-prefix-map).
  [[nodiscard]] constexpr const char* file_name() const noexcept { return file_; }
  /// 1-based line, 0 if unknown.
  [[nodiscard]] constexpr std::uint_least32_t line() const noexcept { return line_; }
  /// 1-based column, 0 if unknown.
  [[nodiscard]] constexpr std::uint_least32_t column() const noexcept { return column_; }
  /// Always empty: the builtins this stands on do not give it reliably.
  [[nodiscard]] constexpr const char* function_name() const noexcept { return ""; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};
#endif

}  // namespace checkrun

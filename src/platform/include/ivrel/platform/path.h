// Paths as the operating system spells them: which characters separate their
// components and how they are shown. How a UTF-8 text names a file is in
// filesystem.h, apart, since <filesystem> costs every file that includes it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Whether '\\' separates path components as '/' does (Windows).
inline constexpr bool kBackslashSeparates =
#ifdef _WIN32
    true;
#else
    false;
#endif

/// The separator the system writes paths with.
inline constexpr char kNativeSeparator = kBackslashSeparates ? '\\' : '/';

/// What follows the last separator of `path`: all of it when there is none,
/// nothing when it ends in one.
[[nodiscard]] std::string_view last_component(std::string_view path) noexcept;

/// `path` with each '/' written as the system's own separator, for showing it.
[[nodiscard]] std::string native_path(std::string path);

}  // namespace platform

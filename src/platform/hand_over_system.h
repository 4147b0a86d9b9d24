// What each system's half of hand_over.h says: which files may be run.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace platform::hand_over_detail {

/// What a runnable file's name ends with: nothing on POSIX; ".exe" or ".com" on Windows, in that order.
[[nodiscard]] std::span<const std::string_view> runnable_suffixes() noexcept;

/// Whether `file` is a file (not a folder) that this process may run.
[[nodiscard]] bool may_run(const std::filesystem::path& file);

}  // namespace platform::hand_over_detail

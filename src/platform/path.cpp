#include "ivrel/platform/path.h"

#include <algorithm>

#include "ivrel/platform/filesystem.h"

namespace platform {

std::string_view last_component(std::string_view path) noexcept {
  const auto separator = kBackslashSeparates ? path.find_last_of("/\\") : path.rfind('/');
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string native_path(std::string path) {
  if constexpr (kNativeSeparator != '/') {
    std::replace(path.begin(), path.end(), '/', kNativeSeparator);
  }
  return path;
}

std::filesystem::path path_from_utf8(std::string_view text) {
  // Through char8_t: a narrow string would be read in the process's code page.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace platform

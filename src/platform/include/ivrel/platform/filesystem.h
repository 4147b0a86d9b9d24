// How a UTF-8 text names a file.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

/// The file the UTF-8 `text` names, also where narrow strings are in another
/// code page (Windows).
[[nodiscard]] std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace platform

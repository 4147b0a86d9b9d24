// Windows: what console.h's `write` does, for another standard stream.
#pragma once

#include <string_view>

namespace platform {

/// Writes UTF-8 `text` completely to the standard stream behind `handle` as `write` does: wide to a console,
/// byte for byte elsewhere.
[[nodiscard]] bool write_to_handle(void* handle, std::string_view text);

}  // namespace platform

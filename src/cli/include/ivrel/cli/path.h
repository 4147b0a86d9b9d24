// A typed path in the platform's own form, apart from the records: <filesystem>
// costs every file that includes it.
#pragma once

#include <filesystem>

#include "ivrel/cli/fields.h"

namespace cli {

/// `path` in the platform's own form, its UTF-8 text read as such on every platform.
[[nodiscard]] std::filesystem::path to_filesystem(const Path& path);

}  // namespace cli

/*
 * Turns a Path's UTF-8 text into a std::filesystem::path through the platform layer.
 */
#include "ivrel/cli/path.h"

#include "ivrel/platform/filesystem.h"

namespace cli {

std::filesystem::path to_filesystem(const Path& path) { return platform::path_from_utf8(path.text); }

}  // namespace cli

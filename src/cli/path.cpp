#include "ivrel/cli/fields.h"

#include "ivrel/platform/path.h"

namespace cli {

std::filesystem::path Path::to_filesystem() const { return platform::path_from_utf8(text); }

}  // namespace cli

#include "ivrel/cli/fields.h"

namespace cli {

std::filesystem::path Path::to_filesystem() const {
  // The text is UTF-8 on every platform; char8_t makes the conversion explicit on Windows.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace cli

#include "ivrel/platform/filesystem.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace platform {

void FileCloser::operator()(std::FILE* file) const noexcept { std::fclose(file); }

std::error_code read_file(std::string_view path, std::string& text) {
  errno = 0;
  std::ifstream in(path_from_utf8(path), std::ios::binary);
  std::string read;
  if (in) read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) return {errno != 0 ? errno : EIO, std::generic_category()};
  text = std::move(read);
  return {};
}

}  // namespace platform

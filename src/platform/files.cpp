#include "ivrel/platform/filesystem.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace platform {

void FileCloser::operator()(std::FILE* file) const noexcept { std::fclose(file); }

// Through the C library, not a stream: a stream's buffer throws on a read that fails (a folder's, say), where
// this gives the system's reason.
std::error_code read_file(std::string_view path, std::string& text) {
  errno = 0;
#ifdef _WIN32
  // N: not inherited.
  const File file{_wfopen(path_from_utf8(path).c_str(), L"rbN")};
#else
  // e: not inherited.
  const File file{std::fopen(path_from_utf8(path).c_str(), "rbe")};
#endif
  if (file == nullptr) return {errno != 0 ? errno : EIO, std::generic_category()};
  std::string read;
  char buffer[16 * 1024];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) read.append(buffer, got);
  if (std::ferror(file.get())) return {errno != 0 ? errno : EIO, std::generic_category()};
  text = std::move(read);
  return {};
}

}  // namespace platform

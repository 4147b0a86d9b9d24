/*
 * Creates files for writing as C streams, and tells whether a path leads to the file behind a
 * standard stream. The latter compares device and inode, so a link or another spelling of the path
 * still matches, and a path that cannot be looked up gives false.
 */
#include "ivrel/platform/filesystem.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

File create_file(std::string_view path, std::error_code& error) {
  const std::filesystem::path native = path_from_utf8(path);
  // O_NONBLOCK: a FIFO without a reader fails with ENXIO instead of waiting; it is cleared once open.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = std::error_code{errno, std::generic_category()};
    return File{};
  }
  const int flags = ::fcntl(fd, F_GETFL);
  std::FILE* file = flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0 ? nullptr : ::fdopen(fd, "wb");
  if (file == nullptr) {
    // `errno` is saved before `close`, which may overwrite it. On success `error` is left as the
    // caller passed it.
    error = std::error_code{errno, std::generic_category()};
    ::close(fd);
  }
  return File{file};
}

bool is_file_of(std::string_view path, Stream stream) {
  struct stat standard {};
  struct stat named {};
  return ::fstat(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO, &standard) == 0 &&
         ::stat(path_from_utf8(path).c_str(), &named) == 0 && standard.st_dev == named.st_dev &&
         standard.st_ino == named.st_ino;
}

}  // namespace platform

#include "ivrel/platform/filesystem.h"

#include <cerrno>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

void FileCloser::operator()(std::FILE* file) const noexcept { std::fclose(file); }

#ifdef _WIN32

File create_file(std::string_view path, std::error_code& error) {
  // N: not inherited. A named pipe with no server fails at once here; nothing waits.
  std::FILE* file = _wfopen(path_from_utf8(path).c_str(), L"wbN");
  if (file == nullptr) {
    error = std::error_code{errno, std::generic_category()};
  }
  return File{file};
}

namespace {

// The volume and index of the file behind `handle`, which name it whatever path reached it.
bool identity(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetFileInformationByHandle(handle, &info) != 0;
}

}  // namespace

bool is_file_of(std::string_view path, Stream stream) {
  BY_HANDLE_FILE_INFORMATION standard{};
  if (!identity(GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE), standard)) {
    return false;
  }
  // Opened for no access at all: only to ask what it is, so that nothing about the file changes.
  const HANDLE named = CreateFileW(path_from_utf8(path).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = identity(named, info);
  if (named != INVALID_HANDLE_VALUE) {
    CloseHandle(named);
  }
  return known && info.dwVolumeSerialNumber == standard.dwVolumeSerialNumber &&
         info.nFileIndexHigh == standard.nFileIndexHigh && info.nFileIndexLow == standard.nFileIndexLow;
}

#else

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

#endif

}  // namespace platform

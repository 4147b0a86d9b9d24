#include "ivrel/platform/filesystem.h"

#include <cerrno>
#include <cstdio>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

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

}  // namespace platform

// How a UTF-8 text names a file, and files opened to write without surprises.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "ivrel/platform/console.h"

namespace platform {

/// The file the UTF-8 `text` names, also where narrow strings are in another
/// code page (Windows).
[[nodiscard]] std::filesystem::path path_from_utf8(std::string_view text);

/// Closes a file of `create_file`.
struct FileCloser {
  void operator()(std::FILE* file) const noexcept;
};
using File = std::unique_ptr<std::FILE, FileCloser>;

/// Opens the file the UTF-8 `path` names to write bytes as they are, created
/// or truncated, and not inherited by programs the process starts. It never
/// waits: a FIFO that no process reads fails at once, with
/// std::errc::no_such_device_or_address, where a plain open would block until
/// a reader comes. Null with `error` set when it cannot be opened.
[[nodiscard]] File create_file(std::string_view path, std::error_code& error);

/// Reads the whole of the file the UTF-8 `path` names into `text`, bytes as they are; the system's reason
/// ("No such file or directory") where it cannot be read, and `text` then as it was.
[[nodiscard]] std::error_code read_file(std::string_view path, std::string& text);

/// Whether the UTF-8 `path` names the very file, pipe or terminal that
/// `stream` writes to (through a link, /dev/stdout or another name alike).
/// False when either cannot be examined.
[[nodiscard]] bool is_file_of(std::string_view path, Stream stream);

}  // namespace platform

#include "ivrel/platform/console.h"

#include <cstdio>
#include <optional>

#include "ivrel/text/utf8.h"

#include "write_handle.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace platform {

std::string to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t unit = utf16[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      text::append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else {
      text::append_utf8(out, unit);  // a lone surrogate too: invalid UTF-8 on purpose
    }
  }
  return out;
}

std::u16string to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const text::Decoded d = text::decode(utf8, at);
    at += d.length;
    if (!d.valid) {
      out += u'\uFFFD';
    } else if (d.code_point >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((d.code_point - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((d.code_point - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.code_point);
    }
  }
  return out;
}

#ifdef _WIN32

namespace {

HANDLE handle(Stream stream) {
  return GetStdHandle(stream == Stream::out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// The console mode of `h`; none when `h` is no console (a pipe, a file, nothing).
std::optional<DWORD> console_mode(HANDLE h) {
  DWORD mode = 0;
  if (h == INVALID_HANDLE_VALUE || h == nullptr || GetConsoleMode(h, &mode) == 0) return std::nullopt;
  return mode;
}

bool is_console(HANDLE h) { return console_mode(h).has_value(); }

}  // namespace

std::vector<std::string> arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    out.push_back(to_utf8(reinterpret_cast<const char16_t*>(wide[i])));
  }
  LocalFree(wide);
  return out;
}

std::vector<std::string> environment() {
  std::vector<std::string> out;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return out;
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    out.push_back(to_utf8(reinterpret_cast<const char16_t*>(entry)));
  }
  FreeEnvironmentStringsW(block);
  return out;
}

bool write(Stream stream, std::string_view text) {
  // Whatever the C runtime buffered must come first.
  std::fflush(stream == Stream::out ? stdout : stderr);
  return write_to_handle(handle(stream), text);
}

bool write(Stream stream, std::string_view text, std::error_code& error) {
  SetLastError(ERROR_SUCCESS);
  if (write(stream, text)) return true;
  const DWORD code = GetLastError();
  error = std::error_code(static_cast<int>(code == ERROR_SUCCESS ? ERROR_WRITE_FAULT : code), std::system_category());
  return false;
}

bool write_to_handle(void* stream_handle, std::string_view text) {
  const HANDLE h = stream_handle;
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
  if (is_console(h)) {
    const std::u16string wide = to_utf16(text);
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD written = 0;
      std::size_t size = std::min<std::size_t>(wide.size() - done, 8192);
      // A surrogate pair is never split between two writes.
      if (done + size < wide.size() && wide[done + size - 1] >= 0xD800 && wide[done + size - 1] <= 0xDBFF) {
        --size;
      }
      const auto chunk = static_cast<DWORD>(size);
      if (!WriteConsoleW(h, wide.data() + done, chunk, &written, nullptr) || written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
    if (!WriteFile(h, text.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

std::error_code reserve_standard_streams() { return {}; }

bool is_terminal(Stream stream) { return is_console(handle(stream)); }

bool enable_colour_sequences(Stream stream) {
  const HANDLE h = handle(stream);
  const std::optional<DWORD> mode = console_mode(h);
  if (!mode || (*mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(h, *mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

#else

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::vector<std::string> environment() {
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) out.emplace_back(*entry);
  return out;
}

std::error_code reserve_standard_streams() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // The lowest free descriptor is taken, and those below `descriptor` are open by now.
    if (open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY) == -1) {
      return {errno, std::generic_category()};
    }
  }
  return {};
}

bool write(Stream stream, std::string_view text) {
  std::FILE* file = stream == Stream::out ? stdout : stderr;
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

bool write(Stream stream, std::string_view text, std::error_code& error) {
  errno = 0;
  if (write(stream, text)) return true;
  error = std::error_code(errno == 0 ? EIO : errno, std::generic_category());
  return false;
}

bool is_terminal(Stream stream) {
  return isatty(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

bool enable_colour_sequences(Stream) { return true; }

#endif

}  // namespace platform

/*
 * Talks to the console through Win32 handles, turning the system's UTF-16 into UTF-8 on the way in
 * and back on the way out. Both forms of `write` end in `write_to_handle`, which picks the
 * console's or the file's way by whether the handle has a console mode. The same test decides what
 * counts as a terminal and whether there is a mode to change for colour.
 */
#include "ivrel/platform/console.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include "write_handle.h"

namespace platform {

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
  // The narrow argv, in the process's code page, serves only when the wide command line cannot be
  // split.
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
  // The block is strings each ended by a NUL, with an empty one last: A=1, NUL, B=2, NUL, NUL
  // gives two entries.
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    out.push_back(to_utf8(reinterpret_cast<const char16_t*>(entry)));
  }
  FreeEnvironmentStringsW(block);
  return out;
}

bool same_environment_name(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  // Only ASCII letters fold: "Path" matches "PATH", while other characters must match byte for
  // byte.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool write(Stream stream, std::string_view text) {
  // Whatever the C runtime buffered must come first.
  std::fflush(stream == Stream::out ? stdout : stderr);
  return write_to_handle(handle(stream), text);
}

bool write(Stream stream, std::string_view text, std::error_code& error) {
  // A null handle, or a write that takes nothing, may fail without setting an error; clearing the
  // old one lets that be told apart and reported as ERROR_WRITE_FAULT.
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
    // At most 1 MiB a call, which fits a DWORD; 2.5 MiB takes at least three calls, and a short
    // write goes on from `done`.
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1u << 20));
    if (!WriteFile(h, text.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

std::error_code reserve_standard_streams() { return {}; }

bool is_terminal(Stream stream) { return is_console(handle(stream)); }

std::optional<std::size_t> terminal_columns(Stream stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(handle(stream), &info) == 0 || info.srWindow.Right < info.srWindow.Left) {
    return std::nullopt;
  }
  // Both edges are inside the window: 0 to 119 is 120 columns. The visible window counts, not the
  // wider buffer behind it.
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

bool enable_colour_sequences(Stream stream) {
  const HANDLE h = handle(stream);
  const std::optional<DWORD> mode = console_mode(h);
  // A pipe or a file has no mode to set and passes sequences on as they are, so it counts as
  // enabled.
  if (!mode || (*mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  return SetConsoleMode(h, *mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace platform

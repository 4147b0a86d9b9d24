/*
 * Reaches the console through C stdio, for output, and through the descriptors under it, for
 * asking about the terminal. Output is flushed on each write, so a failure shows in that call's
 * result. Arguments and environment are copied into owned strings, byte for byte.
 */
#include "ivrel/platform/console.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

extern char** environ;

namespace platform {

std::vector<std::string> arguments(int argc, char** argv) { return {argv, argv + argc}; }

std::vector<std::string> environment() {
  std::vector<std::string> out;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) out.emplace_back(*entry);
  return out;
}

bool same_environment_name(std::string_view a, std::string_view b) noexcept { return a == b; }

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
  // Cleared so that an older errno is not reported; a failure that sets none becomes EIO.
  errno = 0;
  if (write(stream, text)) return true;
  error = std::error_code(errno == 0 ? EIO : errno, std::generic_category());
  return false;
}

bool is_terminal(Stream stream) {
  return isatty(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

std::optional<std::size_t> terminal_columns(Stream stream) {
  winsize size{};
  // A terminal that does not know its width reports 0 columns.
  if (ioctl(stream == Stream::out ? STDOUT_FILENO : STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return size.ws_col;
}

bool enable_colour_sequences(Stream) { return true; }

}  // namespace platform

// A POSIX descriptor closed with its owner, and the pipes the platform code makes of them.
#pragma once

#include <cerrno>
#include <string_view>
#include <cstddef>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

inline std::error_code last_system_error() { return std::error_code{errno, std::generic_category()}; }

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_{fd} {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_{std::exchange(other.fd_, -1)} {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool open() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
};

// Writes all of `text`, past interruptions and short writes; false when it could not.
inline bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// Takes over the two ends of a pipe or socket pair, moved above the descriptors a child is given (0 to 3) and
// closed on exec, so that giving one to a child is always a real dup2, which clears close-on-exec on the copy
// alone.
inline bool take_pair(const int (&ends)[2], Descriptor& first, Descriptor& second, std::error_code& error) {
  const Descriptor low_first{ends[0]};
  const Descriptor low_second{ends[1]};
  first = Descriptor{::fcntl(ends[0], F_DUPFD_CLOEXEC, 10)};
  second = Descriptor{::fcntl(ends[1], F_DUPFD_CLOEXEC, 10)};
  if (!first.open() || !second.open()) {
    error = last_system_error();
    return false;
  }
  return true;
}

inline bool make_pipe(Descriptor& read_end, Descriptor& write_end, std::error_code& error) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    error = last_system_error();
    return false;
  }
  return take_pair(ends, read_end, write_end, error);
}

}  // namespace platform

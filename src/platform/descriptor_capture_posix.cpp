/*
 * Leads descriptors 1 and 2 into a pipe and later gives them back. Copies of the originals are
 * kept, both for restoring them and for writing past the capture. The shared `Parties` code does
 * the locking and handing out; this side supplies the reading and the order of taking over and
 * releasing.
 */
#include "ivrel/platform/descriptor_capture.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

#include "capture_parties.h"
#include "descriptor.h"

namespace platform {

namespace capture_detail {

void flush_c_streams(bool waiting) {
  for (std::FILE* stream : {stdout, stderr}) {
#if defined(__GLIBC__)
    // Nothing buffered, so the stream's lock is not touched.
    if (__fpending(stream) == 0) {
      continue;
    }
#endif
    if (waiting) {
      std::fflush(stream);
    } else if (::ftrylockfile(stream) == 0) {
      std::fflush(stream);
      ::funlockfile(stream);
    }
  }
}

}  // namespace capture_detail

namespace {

// A copy of `descriptor` numbered above the standard three, not passed on to programs started.
Descriptor copy_of(int descriptor) { return Descriptor{::fcntl(descriptor, F_DUPFD_CLOEXEC, 3)}; }

class PipeCapture final : public DescriptorCapture::Impl {
 public:
  // The descriptors are taken over only once everything that can fail has succeeded.
  std::error_code take_over(bool own_reader) override {
    // Text buffered before the capture belongs to the old output, so it must leave before the
    // descriptors change.
    std::fflush(stdout);
    std::fflush(stderr);
    out_copy_ = copy_of(STDOUT_FILENO);
    err_copy_ = copy_of(STDERR_FILENO);
    Descriptor write_end;
    std::error_code not_made;
    if (!out_copy_.open() || !err_copy_.open()) {
      return last_system_error();
    }
    if (!make_pipe(read_end_, write_end, not_made)) {
      return not_made;
    }
    // `drain` reads until nothing is left; a blocking read would hang there with the lock held.
    if (::fcntl(read_end_.get(), F_SETFL, O_NONBLOCK) != 0) {
      return last_system_error();
    }
    if (const std::error_code error = start_reader(own_reader)) {
      return error;
    }
    ::dup2(write_end.get(), STDOUT_FILENO);
    ::dup2(write_end.get(), STDERR_FILENO);
    taken_ = true;
    return {};
  }

  // Must run while this object is whole: the reader thread uses its descriptors and virtual
  // functions until joined.
  ~PipeCapture() override { release(); }

  void release() override {
    // A second call, or one after a failed `take_over`, does nothing.
    if (!std::exchange(taken_, false)) {
      return;
    }
    // Flushed while 1 and 2 still lead into the pipe, so buffered text counts as captured.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out_copy_.get(), STDOUT_FILENO);
    ::dup2(err_copy_.get(), STDERR_FILENO);
    stop_reader();
    // Picks up what the reader had not yet taken when it stopped.
    drain_now();
  }

  [[nodiscard]] std::optional<Waitable> waitable() const override { return Waitable{read_end_.get()}; }

  bool write(Stream stream, std::string_view text) override {
    return write_all(stream == Stream::out ? out_copy_.get() : err_copy_.get(), text);
  }

 private:

  bool may_hold_bytes() override {
    int available = 0;
    // A failed query counts as "may hold", so the caller looks for itself.
    return ::ioctl(read_end_.get(), FIONREAD, &available) != 0 || available != 0;
  }

  std::size_t read_available(char* buffer, std::size_t size) override {
    while (true) {
      const auto got = ::read(read_end_.get(), buffer, size);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      // An empty pipe, its end and an error all give 0, which ends `drain`.
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
  }

  Descriptor out_copy_;
  Descriptor err_copy_;
  Descriptor read_end_;
  bool taken_ = false;
};

}  // namespace

std::unique_ptr<DescriptorCapture::Impl> DescriptorCapture::Impl::make() { return std::make_unique<PipeCapture>(); }

}  // namespace platform

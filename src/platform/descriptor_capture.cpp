#include "ivrel/platform/descriptor_capture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "write_handle.h"
#else
#include "descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <stdio_ext.h>
#endif

namespace platform {

namespace {

// What the C library holds for descriptors 1 and 2 goes into the pipe. Where the library tells how much it holds,
// an empty buffer costs no lock: workers ending checks at once would contend for the streams' locks. Unless
// `waiting`, a stream another thread has locked is left: that thread may never let go.
void flush_c_streams(bool waiting = true) {
  for (std::FILE* stream : {stdout, stderr}) {
#if defined(__GLIBC__)
    if (__fpending(stream) == 0) {
      continue;
    }
#endif
    if (waiting) {
      std::fflush(stream);
#ifndef _WIN32
    } else if (::ftrylockfile(stream) == 0) {
      std::fflush(stream);
      ::funlockfile(stream);
#endif
    }
  }
}

}  // namespace

// Who the bytes read go to, and the reading under one lock, so that whoever holds the lock with the pipe drained
// has everything written before it took the lock. The systems differ only in how the pipe is drained. Named, not
// anonymous: a class of the header derives from it.
namespace capture_detail {

class Parties {
 public:
  virtual ~Parties() = default;

  // Bytes already in the pipe belong to the parties joined before; with none, they may as well come to
  // `collected`, which spares a lone party's every join a look at the pipe. The pipe is looked at before the lock
  // is taken, so that workers starting and ending checks at once hold it only for a moment: were it held across
  // a read, they would queue for it, a switch of threads each time.
  void join(Collected& collected) {
    const bool others = !joined_empty_.load();
    if (others) {
      flush_c_streams();
    }
    const bool pending = others && may_hold_bytes();
    const std::lock_guard lock{mutex_};
    if (pending && !joined_.empty()) {
      drain();
    }
    joined_.push_back(&collected);
    joined_empty_.store(false);
  }

  // Bytes the reader has taken out of the pipe are handed on under the lock, so that a pipe found empty here
  // holds back nothing once the lock is had.
  void leave(Collected& collected, bool waiting = true) {
    flush_c_streams(waiting);
    const bool pending = may_hold_bytes();
    const std::lock_guard lock{mutex_};
    if (pending) {
      drain();
    }
    std::erase(joined_, &collected);
    joined_empty_.store(joined_.empty());
  }

  // Takes in what the pipe holds now.
  void drain_now() {
    const std::lock_guard lock{mutex_};
    drain();
  }

  // With `own`, a thread of the capture's own reads the pipe as it fills, until `stop_reader`.
  std::error_code start_reader(bool own) {
    if (!own) {
      return {};
    }
    stop_.emplace();
    if (!stop_->valid()) {
      return std::make_error_code(std::errc::too_many_files_open);
    }
    try {
      reader_ = std::thread{[this] { read_until_stopped(); }};
    } catch (const std::system_error& error) {
      return error.code();
    }
    return {};
  }

  void stop_reader() {
    if (reader_.joinable()) {
      stop_->notify();
      reader_.join();
    }
  }

  // What was written while no party was joined, and whatever the pipe still holds.
  std::string take_unclaimed() {
    const std::lock_guard lock{mutex_};
    joined_.clear();
    joined_empty_.store(true);
    drain();
    return std::exchange(unclaimed_, {});
  }

 protected:
  static constexpr std::size_t chunk = 65536;

  /// What to wait on for bytes in the pipe; null where it cannot be waited on.
  [[nodiscard]] virtual std::optional<Waitable> waitable() const = 0;
  /// Where the pipe cannot be waited on, how often it is looked at.
  [[nodiscard]] virtual std::optional<std::chrono::milliseconds> read_every() const { return std::nullopt; }

  // What the pipe holds now, up to `size` bytes; 0 when it holds nothing.
  virtual std::size_t read_available(char* buffer, std::size_t size) = 0;
  // False only where the pipe is known to hold nothing.
  virtual bool may_hold_bytes() = 0;

  // Under the lock.
  void drain() {
    char buffer[chunk];
    while (const std::size_t got = read_available(buffer, sizeof buffer)) {
      distribute({buffer, got});
    }
  }


  void distribute(std::string_view bytes) {
    if (joined_.empty()) {
      unclaimed_ += bytes;
    } else if (joined_.size() == 1) {
      joined_.front()->alone += bytes;
    } else {
      for (Collected* collected : joined_) {
        collected->shared += bytes;
      }
    }
  }


 private:
  void read_until_stopped() {
    const std::optional<Waitable> ready = waitable();
    std::vector<Waitable> watched{stop_->waitable()};
    if (ready) {
      watched.push_back(*ready);
    }
    while ((wait_any(watched, read_every()) & 1U) == 0) {
      drain_now();
    }
  }

  std::optional<Wakeup> stop_;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<Collected*> joined_;
  // Read without the lock, only to spare a lone party the C streams' locks.
  std::atomic<bool> joined_empty_{true};
  std::string unclaimed_;
};

}  // namespace capture_detail

using capture_detail::Parties;

#ifdef _WIN32

// The C runtime's descriptors 1 and 2 and the process's standard handles lead into a pipe. An anonymous pipe
// cannot be waited on with a time limit, so the reader looks at it every few milliseconds, and only reads what
// is there, under the lock: whoever holds the lock with the pipe empty has everything written before.
class DescriptorCapture::Impl final : public Parties {
 public:
  std::error_code take_over(bool own_reader) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies, as moving the descriptors closes the handles behind them, which are the standard handles.
    out_handle_ = copy_of(::GetStdHandle(STD_OUTPUT_HANDLE));
    err_handle_ = copy_of(::GetStdHandle(STD_ERROR_HANDLE));
    out_copy_ = ::_dup(1);
    err_copy_ = ::_dup(2);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    if (out_handle_ == nullptr || err_handle_ == nullptr || out_copy_ < 0 || err_copy_ < 0 ||
        ::CreatePipe(&read_end_, &write_end_, &inherited, 1U << 20) == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    ::SetHandleInformation(read_end_, HANDLE_FLAG_INHERIT, 0);
    HANDLE for_runtime = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), write_end_, ::GetCurrentProcess(), &for_runtime, 0,
                                              FALSE, DUPLICATE_SAME_ACCESS) == 0) {
      return std::make_error_code(std::errc::io_error);
    }
    const int pipe_descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(for_runtime), _O_WRONLY | _O_BINARY);
    if (pipe_descriptor < 0) {
      ::CloseHandle(for_runtime);
      return std::make_error_code(std::errc::io_error);
    }
    if (const std::error_code error = start_reader(own_reader)) {
      ::_close(pipe_descriptor);
      return error;
    }
    ::_dup2(pipe_descriptor, 1);
    ::_dup2(pipe_descriptor, 2);
    ::_close(pipe_descriptor);
    ::SetStdHandle(STD_OUTPUT_HANDLE, write_end_);
    ::SetStdHandle(STD_ERROR_HANDLE, write_end_);
    taken_ = true;
    return {};
  }

  ~Impl() override {
    release();
    for (const int descriptor : {out_copy_, err_copy_}) {
      if (descriptor >= 0) {
        ::_close(descriptor);
      }
    }
    for (HANDLE handle : {read_end_, write_end_, out_handle_, err_handle_}) {
      if (handle != nullptr) {
        ::CloseHandle(handle);
      }
    }
  }

  void release() {
    if (!std::exchange(taken_, false)) {
      return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_dup2(out_copy_, 1);
    ::_dup2(err_copy_, 2);
    ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(::_get_osfhandle(1)));
    ::SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(::_get_osfhandle(2)));
    stop_reader();
    drain_now();
  }

  // An anonymous pipe cannot be waited on.
  [[nodiscard]] std::optional<Waitable> waitable() const override { return std::nullopt; }

  bool write(Stream stream, std::string_view text) {
    return write_to_handle(stream == Stream::out ? out_handle_ : err_handle_, text);
  }

 private:
  static HANDLE copy_of(HANDLE handle) {
    HANDLE copy = nullptr;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        ::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, FALSE,
                          DUPLICATE_SAME_ACCESS) == 0) {
      return nullptr;
    }
    return copy;
  }

  // The pipe is looked at every few milliseconds.
  std::optional<std::chrono::milliseconds> read_every() const override { return std::chrono::milliseconds{5}; }

  bool may_hold_bytes() override {
    DWORD available = 0;
    return ::PeekNamedPipe(read_end_, nullptr, 0, nullptr, &available, nullptr) == 0 || available != 0;
  }

  std::size_t read_available(char* buffer, std::size_t size) override {
    DWORD available = 0;
    DWORD got = 0;
    if (::PeekNamedPipe(read_end_, nullptr, 0, nullptr, &available, nullptr) == 0 || available == 0 ||
        ::ReadFile(read_end_, buffer, static_cast<DWORD>(std::min<std::size_t>(available, size)), &got, nullptr) ==
            0) {
      return 0;
    }
    return got;
  }

  HANDLE out_handle_ = nullptr;
  HANDLE err_handle_ = nullptr;
  int out_copy_ = -1;
  int err_copy_ = -1;
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
  bool taken_ = false;
};

#else

namespace {

// A copy of `descriptor` numbered above the standard three, not passed on to programs started.
Descriptor copy_of(int descriptor) { return Descriptor{::fcntl(descriptor, F_DUPFD_CLOEXEC, 3)}; }

}  // namespace

class DescriptorCapture::Impl final : public Parties {
 public:
  // The descriptors are taken over only once everything that can fail has succeeded.
  std::error_code take_over(bool own_reader) {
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

  ~Impl() override { release(); }

  void release() {
    if (!std::exchange(taken_, false)) {
      return;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out_copy_.get(), STDOUT_FILENO);
    ::dup2(err_copy_.get(), STDERR_FILENO);
    stop_reader();
    drain_now();
  }

  [[nodiscard]] std::optional<Waitable> waitable() const override { return Waitable{read_end_.get()}; }

  bool write(Stream stream, std::string_view text) {
    const int descriptor = stream == Stream::out ? out_copy_.get() : err_copy_.get();
    while (!text.empty()) {
      const auto written = ::write(descriptor, text.data(), text.size());
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        return false;
      }
      text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

 private:

  bool may_hold_bytes() override {
    int available = 0;
    return ::ioctl(read_end_.get(), FIONREAD, &available) != 0 || available != 0;
  }

  std::size_t read_available(char* buffer, std::size_t size) override {
    while (true) {
      const auto got = ::read(read_end_.get(), buffer, size);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
  }

  Descriptor out_copy_;
  Descriptor err_copy_;
  Descriptor read_end_;
  bool taken_ = false;
};

#endif

std::unique_ptr<DescriptorCapture> DescriptorCapture::start(std::error_code& error, Reader reader) {
  auto impl = std::make_unique<Impl>();
  error = impl->take_over(reader == Reader::own_thread);
  if (error) {
    return nullptr;
  }
  return std::unique_ptr<DescriptorCapture>{new DescriptorCapture{std::move(impl)}};
}

bool DescriptorCapture::write(Stream stream, std::string_view text) { return impl_->write(stream, text); }
void DescriptorCapture::join(Collected& collected) { impl_->join(collected); }
void DescriptorCapture::leave(Collected& collected) { impl_->leave(collected); }
void DescriptorCapture::abandon(Collected& collected) { impl_->leave(collected, false); }
void DescriptorCapture::release() { impl_->release(); }
std::string DescriptorCapture::stop() {
  impl_->release();
  return impl_->take_unclaimed();
}
std::optional<Waitable> DescriptorCapture::waitable() const { return impl_->waitable(); }
void DescriptorCapture::read() { impl_->drain_now(); }

DescriptorCapture::DescriptorCapture(std::unique_ptr<Impl> impl) : impl_{std::move(impl)} {}
DescriptorCapture::~DescriptorCapture() = default;

}  // namespace platform

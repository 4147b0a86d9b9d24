#include "ivrel/platform/descriptor_capture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "capture_parties.h"
#include "write_handle.h"

namespace platform {

namespace capture_detail {

// The C runtime cannot try a stream's lock: unless `waiting`, the streams are left.
void flush_c_streams(bool waiting) {
  if (waiting) {
    std::fflush(stdout);
    std::fflush(stderr);
  }
}

}  // namespace capture_detail

namespace {

// The C runtime's descriptors 1 and 2 and the process's standard handles lead into a pipe. An anonymous pipe
// cannot be waited on with a time limit, so the reader looks at it every few milliseconds, and only reads what
// is there, under the lock: whoever holds the lock with the pipe empty has everything written before.
class PipeCapture final : public DescriptorCapture::Impl {
 public:
  std::error_code take_over(bool own_reader) override {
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

  ~PipeCapture() override {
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

  void release() override {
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

  bool write(Stream stream, std::string_view text) override {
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

}  // namespace

std::unique_ptr<DescriptorCapture::Impl> DescriptorCapture::Impl::make() { return std::make_unique<PipeCapture>(); }

}  // namespace platform

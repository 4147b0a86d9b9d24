// What a descriptor capture does the same way on every system, and what each system's capture provides.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ivrel/platform/descriptor_capture.h"

namespace platform {

namespace capture_detail {

// What the C library holds for descriptors 1 and 2 goes into the pipe. Where the library tells how much it holds,
// an empty buffer costs no lock: workers ending checks at once would contend for the streams' locks. Unless
// `waiting`, a stream another thread has locked is left: that thread may never let go. Each system's own.
void flush_c_streams(bool waiting = true);

}  // namespace capture_detail

// Who the bytes read go to, and the reading under one lock, so that whoever holds the lock with the pipe drained
// has everything written before it took the lock. The systems differ only in how the pipe is drained.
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

// The capture as a system makes it: how descriptors 1 and 2 are led into the pipe and given back, and how the pipe
// is read.
class DescriptorCapture::Impl : public capture_detail::Parties {
 public:
  // Each system's own; the descriptors are not taken over yet.
  [[nodiscard]] static std::unique_ptr<Impl> make();

  virtual std::error_code take_over(bool own_reader) = 0;
  virtual void release() = 0;
  [[nodiscard]] virtual bool write(Stream stream, std::string_view text) = 0;
  [[nodiscard]] std::optional<Waitable> waitable() const override = 0;
};

}  // namespace platform

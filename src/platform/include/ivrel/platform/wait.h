// One thread waiting for any of several things at once: a descriptor with bytes to read, a fault met, a word
// from another thread, a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

/// What a thread can wait for among others: a descriptor becoming readable or, on Windows, an object becoming
/// signalled.
struct Waitable {
#ifdef _WIN32
  void* handle = nullptr;
#else
  int descriptor = -1;
#endif
};

/// Blocks until one of `sources` is ready or `timeout` has passed (none: no limit). Returns a bit (1 << index)
/// for each source found ready, 0 when the time ran out; on Windows only the first one ready is told, the others
/// are found on the next wait. At most 32 sources.
[[nodiscard]] std::uint32_t wait_any(std::span<const Waitable> sources,
                                     std::optional<std::chrono::milliseconds> timeout);

/// A word from any thread to one that waits among other things: `notify` makes the waitable ready until `clear`.
class Wakeup {
 public:
  Wakeup();
  ~Wakeup();
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;
  Wakeup(Wakeup&&) = delete;
  Wakeup& operator=(Wakeup&&) = delete;

  /// The system gave what it takes; without it, nothing can be waited for.
  [[nodiscard]] bool valid() const noexcept;
  [[nodiscard]] Waitable waitable() const noexcept;
  void notify() noexcept;
  void clear() noexcept;

 private:
  Waitable waitable_{};
};

}  // namespace platform

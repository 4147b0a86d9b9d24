#pragma once

#include <condition_variable>
#include <mutex>
#include <utility>

namespace checkrun::detail {

/// A value shared between threads, reachable only through the guard that `lock` gives, which holds its mutex:
/// what is guarded is in the type, not in a comment.
template <typename T>
class Guarded {
 public:
  /// The value, held.
  class Locked {
   public:
    explicit Locked(Guarded& guarded) : lock_{guarded.mutex_}, value_{guarded.value_} {}

    T* operator->() noexcept { return &value_; }
    const T* operator->() const noexcept { return &value_; }
    T& operator*() noexcept { return value_; }

    /// Lets go of the value for work that must not hold up the other threads; it is not to be touched until
    /// `relock`.
    void unlock() { lock_.unlock(); }
    void relock() { lock_.lock(); }
    /// Lets go of the value until `changed` is notified.
    void wait(std::condition_variable& changed) { changed.wait(lock_); }

   private:
    std::unique_lock<std::mutex> lock_;
    T& value_;
  };

  template <typename... Arguments>
  explicit Guarded(Arguments&&... arguments) : value_{std::forward<Arguments>(arguments)...} {}

  [[nodiscard]] Locked lock() { return Locked{*this}; }

 private:
  std::mutex mutex_;
  T value_;
};

}  // namespace checkrun::detail

#pragma once

#include <optional>

namespace checkrun::detail {

/// What a call to exit or quick_exit in this process would cut short.
class ProcessEnding {
 public:
  /// Called on the thread that is ending the process, from its exit handler; must not return, as the process
  /// would then end as though the run were over. `status` where the C library tells it.
  [[noreturn]] virtual void process_ending(std::optional<int> status) = 0;

 protected:
  ~ProcessEnding() = default;
};

/// Hands an exit or a quick_exit in this process to `ending` while this lives. Exit handlers take no argument,
/// so the one run they reach is static; one at a time.
class ExitWatch {
 public:
  explicit ExitWatch(ProcessEnding& ending);
  ~ExitWatch();
  ExitWatch(const ExitWatch&) = delete;
  ExitWatch& operator=(const ExitWatch&) = delete;
};

}  // namespace checkrun::detail

// Faults that end the process: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or, on Windows, an
// unhandled exception or abort. The thread that meets one is held while another thread says what happened; the
// process then ends as the fault would have ended it, so that core dumps and debuggers see it as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ivrel/platform/wait.h"

namespace platform {

/// A thread's number as the system gives it.
using ThreadId = std::uint64_t;

/// The calling thread's number; safe in a signal handler.
[[nodiscard]] ThreadId current_thread_id() noexcept;

/// A fault a thread met.
struct Fault {
  ThreadId thread = 0;
  /// A signal's number, or a Windows exception code.
  std::uint32_t code = 0;
  /// `code` is a Windows exception code.
  bool exception = false;
};

/// "signal 11 (SIGSEGV)", "exception 0xC0000005 (access violation)".
[[nodiscard]] std::string describe(const Fault& fault);

/// While alive, faults are trapped: a thread that meets one stops there and `wait` returns it. Only faults left
/// to the system's default are taken; a sanitizer's, a debugger's or the program's own handling stays. One trap
/// at a time in a process: another made meanwhile takes nothing.
///
/// A held thread waits some seconds for its fault to be `taken`, and ends the process itself if it is not (the
/// thread that was to tell of it may be stuck on what the faulting thread held). Once taken, it waits until
/// `end_process`.
class FaultTrap {
 public:
  FaultTrap();
  /// Gives the faults back to what handled them before; only when none was met.
  ~FaultTrap();
  FaultTrap(const FaultTrap&) = delete;
  FaultTrap& operator=(const FaultTrap&) = delete;
  FaultTrap(FaultTrap&&) = delete;
  FaultTrap& operator=(FaultTrap&&) = delete;

  /// It took any fault.
  [[nodiscard]] bool active() const noexcept;

  /// While alive, the calling thread meets a fault on a stack set aside for it, so that the overflow of its own
  /// stack is trapped too.
  class ThreadGuard {
   public:
    ThreadGuard();
    ~ThreadGuard();
    ThreadGuard(const ThreadGuard&) = delete;
    ThreadGuard& operator=(const ThreadGuard&) = delete;
    ThreadGuard(ThreadGuard&&) = delete;
    ThreadGuard& operator=(ThreadGuard&&) = delete;

   private:
    std::unique_ptr<char[]> stack_;
    bool installed_ = false;
  };

  /// Blocks until a thread meets a fault, then returns it; null once `stop` is called. A fault on the thread that
  /// waits ends the process at once.
  [[nodiscard]] std::optional<Fault> wait();
  /// For a thread that waits for other things too: ready when a fault may have been met, then `take` it.
  [[nodiscard]] Waitable waitable() const noexcept;
  /// A fault met and not yet taken, without waiting; null when there is none. As with `wait`, a fault on the
  /// thread that takes ends the process at once.
  [[nodiscard]] std::optional<Fault> take();
  /// Makes `wait` return null, now and from then on.
  void stop() noexcept;
  /// The fault has been told: its thread now waits for `end_process`.
  void taken(const Fault& fault) noexcept;
  /// Ends the process as the first fault met would have.
  [[noreturn]] void end_process() noexcept;

 private:
  bool owner_ = false;
};

}  // namespace platform

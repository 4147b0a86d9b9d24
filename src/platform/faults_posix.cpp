/*
 * Meets fatal signals for the trap by means of `sigaction` and a pipe. `arm` opens the pipe and
 * installs `on_signal`; a faulting thread then stays in `hold`, which wakes the waiting thread
 * with a byte, and once `hold` returns the signal is raised again with its default action.
 * `disarm` resets only the signals that `arm` took, then closes the pipe.
 */
#include "ivrel/platform/faults.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "fault_system.h"

namespace platform {

namespace fault_detail {

namespace {

// A pipe a handler writes a byte to for each fault met, to wake the waiting thread.
std::atomic<int> wake_read{-1};
std::atomic<int> wake_write{-1};

constexpr std::array fault_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<bool, fault_signals.size()> signal_taken{};

[[noreturn]] void end_by_signal(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  // A signal is blocked while its own handler runs, so `raise` would only leave it pending;
  // unblocked, it ends the process by the default action. Should it not, `_exit` gives a status
  // such as 139 for signal 11.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

extern "C" void on_signal(int signal, siginfo_t* /*info*/, void* /*context*/) {
  hold(static_cast<std::uint32_t>(signal), false);
  end_by_signal(signal);
}

}  // namespace

void pause_ms(int milliseconds) noexcept {
  timespec pause{0, static_cast<long>(milliseconds) * 1'000'000L};
  while (::nanosleep(&pause, &pause) != 0) {
  }
}

// `hold` calls this inside a signal handler, where stdio is not allowed but `write` is.
void write_error(std::string_view text) noexcept {
  [[maybe_unused]] const auto written = ::write(2, text.data(), text.size());
}

void wake_waiter() noexcept {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(wake_write.load(), &byte, 1);
}

void arm() {
  int pipe_ends[2];
  // Only the waiting end is non-blocking: a handler's byte must not be lost.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0 || ::fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK) != 0) {
    return;
  }
// g++ 12 at -O3, in a batch, takes these stores of the values for stores of pointers into the array.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  wake_read.store(pipe_ends[0]);
  wake_write.store(pipe_ends[1]);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  for (std::size_t i = 0; i < fault_signals.size(); ++i) {
    struct sigaction current {};
    // A signal that is ignored or already handled keeps its setting. SA_SIGINFO is tested as well
    // because the handler is then in `sa_sigaction`, and `sa_handler` is not the member to judge
    // by.
    if (::sigaction(fault_signals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    sigemptyset(&action.sa_mask);
    // SA_ONSTACK runs the handler on the stack a `ThreadGuard` set up; without it, a thread that
    // overflowed its own stack would have no room for the handler.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    signal_taken[i] = ::sigaction(fault_signals[i], &action, nullptr) == 0;
  }
}

void disarm() {
  for (std::size_t i = 0; i < fault_signals.size(); ++i) {
    // Only signals found at SIG_DFL were taken, so SIG_DFL is what they had before. Clearing the
    // flag makes a second call leave them alone.
    if (std::exchange(signal_taken[i], false)) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      ::sigaction(fault_signals[i], &action, nullptr);
    }
  }
  for (std::atomic<int>* end : {&wake_read, &wake_write}) {
    if (const int descriptor = end->exchange(-1); descriptor >= 0) {
      ::close(descriptor);
    }
  }
}

Waitable wake_waitable() { return Waitable{wake_read.load()}; }

void drain_wakes() {
  char bytes[64];
  // The read end is non-blocking, so an empty pipe ends the loop with an error instead of waiting.
  // With 70 bytes pending, the reads give 64, then 6, then fail.
  while (true) {
    const auto got = ::read(wake_read.load(), bytes, sizeof bytes);
    if (got > 0 || (got < 0 && errno == EINTR)) {
      continue;
    }
    return;
  }
}

[[noreturn]] void end_by(std::uint32_t code, bool /*exception*/) noexcept { end_by_signal(static_cast<int>(code)); }

}  // namespace fault_detail

ThreadId current_thread_id() noexcept {
#if defined(__linux__)
  return static_cast<ThreadId>(::syscall(SYS_gettid));
#else
  return reinterpret_cast<std::uintptr_t>(::pthread_self());
#endif
}

FaultTrap::ThreadGuard::ThreadGuard() {
  stack_t current{};
  // A stack the thread has already, a sanitizer's say, stays.
  if (::sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) {
    return;
  }
  constexpr std::size_t size = 64 * 1024;
  // Left unwritten: its pages cost nothing until a fault needs them.
  stack_ = std::make_unique_for_overwrite<char[]>(size);
  stack_t stack{};
  stack.ss_sp = stack_.get();
  stack.ss_size = size;
  installed_ = ::sigaltstack(&stack, nullptr) == 0;
}

// The alternate stack is switched off before `stack_` frees its memory. The setting belongs to the
// calling thread, so a guard must be destroyed on the thread that made it.
FaultTrap::ThreadGuard::~ThreadGuard() {
  if (installed_) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
  }
}

}  // namespace platform

#include "ivrel/platform/faults.h"

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "ivrel/platform/process.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// A handler reaches no object, so what it shares with the trap is static. Slots are claimed and handed on with
// atomics alone, which a handler may use.
enum SlotState : int { free_slot, filling, met, handed_out, told };

struct Slot {
  std::atomic<int> state{free_slot};
  std::atomic<ThreadId> thread{0};
  std::atomic<std::uint32_t> code{0};
  std::atomic<bool> exception{false};
};

struct Shared {
  // A trap exists; faults are trapped while `armed`.
  std::atomic<bool> taken{false};
  std::atomic<bool> armed{false};
  std::atomic<ThreadId> waiter{0};
  std::atomic<bool> stopped{false};
  std::atomic<bool> released{false};
  // The slot of the first fault met.
  std::atomic<int> first{-1};
  std::array<Slot, 32> slots{};
#ifdef _WIN32
  std::atomic<HANDLE> wake{nullptr};
#else
  std::atomic<int> wake_read{-1};
  std::atomic<int> wake_write{-1};
#endif
};

Shared shared;

// How long a held thread waits for its fault to be told before it ends the process itself.
constexpr int patience_ms = 10'000;

void pause_ms(int milliseconds) noexcept {
#ifdef _WIN32
  ::Sleep(static_cast<DWORD>(milliseconds));
#else
  timespec pause{0, static_cast<long>(milliseconds) * 1'000'000L};
  while (::nanosleep(&pause, &pause) != 0) {
  }
#endif
}

void write_error(std::string_view text) noexcept {
#ifdef _WIN32
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
#else
  [[maybe_unused]] const auto written = ::write(2, text.data(), text.size());
#endif
}

void wake_waiter() noexcept {
#ifdef _WIN32
  if (HANDLE wake = shared.wake.load()) {
    ::ReleaseSemaphore(wake, 1, nullptr);
  }
#else
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(shared.wake_write.load(), &byte, 1);
#endif
}

bool holds(ThreadId thread) noexcept {
  for (const Slot& slot : shared.slots) {
    const int state = slot.state.load();
    if (state != free_slot && state != filling && slot.thread.load() == thread) {
      return true;
    }
  }
  return false;
}

// Holds the calling thread, which met a fault, until the process is to end; returns at once where the fault is
// not to be told (no trap, the waiting thread's own fault, a fault in the handling of one). Returning, the thread
// ends the process by its fault.
void hold(std::uint32_t code, bool exception) noexcept {
  const ThreadId self = current_thread_id();
  if (!shared.armed.load() || shared.stopped.load() || self == shared.waiter.load() || holds(self)) {
    return;
  }
  Slot* slot = nullptr;
  for (Slot& candidate : shared.slots) {
    int expected = free_slot;
    if (candidate.state.compare_exchange_strong(expected, filling)) {
      slot = &candidate;
      break;
    }
  }
  if (slot == nullptr) {
    return;
  }
  slot->thread.store(self);
  slot->code.store(code);
  slot->exception.store(exception);
  slot->state.store(met);
  int none = -1;
  shared.first.compare_exchange_strong(none, static_cast<int>(slot - shared.slots.data()));
  wake_waiter();
  for (int waited = 0; slot->state.load() != told; ++waited) {
    if (waited == patience_ms) {
      write_error("error: a fatal fault could not be reported in time; the process ends by it\n");
      return;
    }
    pause_ms(1);
  }
  while (!shared.released.load()) {
    pause_ms(5);
  }
}

#ifdef _WIN32

LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
using SignalHandler = void (*)(int);
SignalHandler previous_abort = SIG_DFL;

LONG WINAPI on_exception(EXCEPTION_POINTERS* pointers) {
  // The C runtime's own filter runs a program's signal handlers; what it handles is not a fault.
  if (previous_filter != nullptr) {
    const LONG action = previous_filter(pointers);
    if (action != EXCEPTION_CONTINUE_SEARCH) {
      return action;
    }
  }
  hold(static_cast<std::uint32_t>(pointers->ExceptionRecord->ExceptionCode), true);
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort raises SIGABRT and, once this returns, exits with status 3 as it would have.
void on_abort(int signal) {
  hold(static_cast<std::uint32_t>(signal), false);
  std::signal(SIGABRT, SIG_DFL);
}

void arm() {
  shared.wake.store(::CreateSemaphoreW(nullptr, 0, 1 << 30, nullptr));
  previous_filter = ::SetUnhandledExceptionFilter(on_exception);
  previous_abort = std::signal(SIGABRT, on_abort);
  if (previous_abort != SIG_DFL) {
    std::signal(SIGABRT, previous_abort);
  }
}

void disarm() {
  ::SetUnhandledExceptionFilter(previous_filter);
  if (previous_abort == SIG_DFL) {
    std::signal(SIGABRT, SIG_DFL);
  }
  if (HANDLE wake = shared.wake.exchange(nullptr)) {
    ::CloseHandle(wake);
  }
}

Waitable wake_waitable() { return Waitable{shared.wake.load()}; }

// The count left by wakes already seen, so that a wait does not return for them again.
void drain_wakes() {
  while (::WaitForSingleObject(shared.wake.load(), 0) == WAIT_OBJECT_0) {
  }
}

[[noreturn]] void end_by(const Slot& slot) noexcept {
  const std::uint32_t code = slot.code.load();
  ::TerminateProcess(::GetCurrentProcess(), slot.exception.load() ? code : 3);
  std::_Exit(3);
}

#else

constexpr std::array fault_signals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<bool, fault_signals.size()> signal_taken{};

[[noreturn]] void end_by_signal(int signal) noexcept {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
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

void arm() {
  int ends[2];
  // Only the waiting end is non-blocking: a handler's byte must not be lost.
  if (::pipe2(ends, O_CLOEXEC) != 0 || ::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
    return;
  }
  shared.wake_read.store(ends[0]);
  shared.wake_write.store(ends[1]);
  for (std::size_t i = 0; i < fault_signals.size(); ++i) {
    struct sigaction current {};
    if (::sigaction(fault_signals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    signal_taken[i] = ::sigaction(fault_signals[i], &action, nullptr) == 0;
  }
}

void disarm() {
  for (std::size_t i = 0; i < fault_signals.size(); ++i) {
    if (std::exchange(signal_taken[i], false)) {
      struct sigaction action {};
      action.sa_handler = SIG_DFL;
      sigemptyset(&action.sa_mask);
      ::sigaction(fault_signals[i], &action, nullptr);
    }
  }
  for (std::atomic<int>* end : {&shared.wake_read, &shared.wake_write}) {
    if (const int descriptor = end->exchange(-1); descriptor >= 0) {
      ::close(descriptor);
    }
  }
}

Waitable wake_waitable() { return Waitable{shared.wake_read.load()}; }

void drain_wakes() {
  char bytes[64];
  while (true) {
    const auto got = ::read(shared.wake_read.load(), bytes, sizeof bytes);
    if (got > 0 || (got < 0 && errno == EINTR)) {
      continue;
    }
    return;
  }
}

[[noreturn]] void end_by(const Slot& slot) noexcept { end_by_signal(static_cast<int>(slot.code.load())); }

#endif

}  // namespace

ThreadId current_thread_id() noexcept {
#ifdef _WIN32
  return ::GetCurrentThreadId();
#elif defined(__linux__)
  return static_cast<ThreadId>(::syscall(SYS_gettid));
#else
  return reinterpret_cast<std::uintptr_t>(::pthread_self());
#endif
}

std::string describe(const Fault& fault) {
  return fault.exception ? "exception " + exception_text(fault.code) : "signal " + signal_text(fault.code);
}

FaultTrap::FaultTrap() {
  if (shared.taken.exchange(true)) {
    return;
  }
  owner_ = true;
  shared.stopped.store(false);
  shared.released.store(false);
  shared.waiter.store(0);
  arm();
  shared.armed.store(true);
}

FaultTrap::~FaultTrap() {
  if (!owner_ || shared.first.load() >= 0) {
    return;
  }
  shared.armed.store(false);
  disarm();
  shared.taken.store(false);
}

bool FaultTrap::active() const noexcept { return owner_; }

std::optional<Fault> FaultTrap::wait() {
  while (owner_ && !shared.stopped.load()) {
    if (auto fault = take()) {
      return fault;
    }
    const Waitable wake = waitable();
    static_cast<void>(wait_any({&wake, 1}, std::nullopt));
  }
  return std::nullopt;
}

Waitable FaultTrap::waitable() const noexcept { return owner_ ? wake_waitable() : Waitable{}; }

std::optional<Fault> FaultTrap::take() {
  if (!owner_) {
    return std::nullopt;
  }
  shared.waiter.store(current_thread_id());
  // Wakes are taken first: one coming after is for a fault met after the look at the slots.
  drain_wakes();
  for (Slot& slot : shared.slots) {
    int expected = met;
    if (slot.state.compare_exchange_strong(expected, handed_out)) {
      return Fault{slot.thread.load(), slot.code.load(), slot.exception.load()};
    }
  }
  return std::nullopt;
}

void FaultTrap::stop() noexcept {
  if (owner_) {
    shared.stopped.store(true);
    wake_waiter();
  }
}

void FaultTrap::taken(const Fault& fault) noexcept {
  for (Slot& slot : shared.slots) {
    int expected = handed_out;
    if (slot.thread.load() == fault.thread && slot.state.compare_exchange_strong(expected, told)) {
      return;
    }
  }
}

void FaultTrap::end_process() noexcept {
  shared.released.store(true);
  // A held thread ends the process by its own fault; should none be left to, this thread does.
  pause_ms(5'000);
  const int first = shared.first.load();
  if (first >= 0) {
    end_by(shared.slots[static_cast<std::size_t>(first)]);
  }
  std::_Exit(101);
}

FaultTrap::ThreadGuard::ThreadGuard() {
#ifdef _WIN32
  ULONG reserve = 64 * 1024;
  installed_ = ::SetThreadStackGuarantee(&reserve) != 0;
#else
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
#endif
}

FaultTrap::ThreadGuard::~ThreadGuard() {
#ifndef _WIN32
  if (installed_) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
  }
#endif
}

}  // namespace platform

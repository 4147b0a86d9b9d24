#include "ivrel/platform/faults.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "ivrel/platform/exit_hooks.h"

#include "fault_system.h"

namespace platform {

namespace fault_detail {

namespace {

// Released once for each fault met, to wake the waiting thread.
std::atomic<HANDLE> wake_semaphore{nullptr};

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

}  // namespace

void pause_ms(int milliseconds) noexcept { ::Sleep(static_cast<DWORD>(milliseconds)); }

void write_error(std::string_view text) noexcept {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void wake_waiter() noexcept {
  if (HANDLE wake = wake_semaphore.load()) {
    ::ReleaseSemaphore(wake, 1, nullptr);
  }
}

void arm() {
  wake_semaphore.store(::CreateSemaphoreW(nullptr, 0, 1 << 30, nullptr));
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
  if (HANDLE wake = wake_semaphore.exchange(nullptr)) {
    ::CloseHandle(wake);
  }
}

Waitable wake_waitable() { return Waitable{wake_semaphore.load()}; }

// The count left by wakes already seen, so that a wait does not return for them again.
void drain_wakes() {
  while (::WaitForSingleObject(wake_semaphore.load(), 0) == WAIT_OBJECT_0) {
  }
}

[[noreturn]] void end_by(std::uint32_t code, bool exception) noexcept {
  end_now(exception ? static_cast<int>(code) : 3);
}

}  // namespace fault_detail

ThreadId current_thread_id() noexcept { return ::GetCurrentThreadId(); }

FaultTrap::ThreadGuard::ThreadGuard() {
  ULONG reserve = 64 * 1024;
  installed_ = ::SetThreadStackGuarantee(&reserve) != 0;
}

FaultTrap::ThreadGuard::~ThreadGuard() = default;

}  // namespace platform

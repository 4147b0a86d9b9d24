/*
 * Registers callbacks for ordinary exit and, where the C runtime has it, quick exit, and ends the
 * process without running them. The two predicates are fixed when the code is built, so a caller
 * can ask which kind of handler will be reached.
 */
#include "ivrel/platform/exit_hooks.h"

#include <bit>
#include <cstdlib>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

// The Windows C runtime has at_quick_exit since the UCRT.
#if !defined(_WIN32) || defined(_UCRT)
#define PLATFORM_AT_QUICK_EXIT 1
#endif

namespace platform {

namespace {

#if defined(__GLIBC__)
using WithStatus = void (*)(int status);

// on_exit hands its argument back: the handler to call.
void call_with_status(int status, void* handler) { std::bit_cast<WithStatus>(handler)(status); }
#endif

}  // namespace

// Each turn registers the handlers once more, so a `count` of 3 makes them run three times; 0
// registers nothing and returns true. A failure leaves the earlier registrations in place.
bool on_process_exit(void (*with_status)(int status), void (*without_status)(), int count) {
  bool registered = true;
  for (int i = 0; i < count; ++i) {
#if defined(__GLIBC__)
    if (with_status != nullptr) {
      // The call stands before `&& registered`, so an earlier failure does not skip it.
      registered = ::on_exit(call_with_status, std::bit_cast<void*>(with_status)) == 0 && registered;
    } else {
      registered = std::atexit(without_status) == 0 && registered;
    }
#else
    static_cast<void>(with_status);
    registered = std::atexit(without_status) == 0 && registered;
#endif
#ifdef PLATFORM_AT_QUICK_EXIT
    registered = std::at_quick_exit(without_status) == 0 && registered;
#endif
  }
  return registered;
}

void end_now(int status) noexcept {
#ifdef _WIN32
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
#endif
  std::_Exit(status);
}

bool exit_status_told() noexcept {
#if defined(__GLIBC__)
  return true;
#else
  return false;
#endif
}

bool quick_exit_hooked() noexcept {
#ifdef PLATFORM_AT_QUICK_EXIT
  return true;
#else
  return false;
#endif
}

}  // namespace platform

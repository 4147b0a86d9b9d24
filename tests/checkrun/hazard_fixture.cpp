// One check per way a check can take its process down or write around the capture, between a passing check
// before and a failing one after. Its author asks for isolation, so that each hazard costs its own check alone.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <thread>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "ivrel/checkrun/checkrun.h"

#include "../crashing.h"

namespace {

using checkrun::CheckDescriptor;

void before_passes() { std::cout << "before\n"; }

// Ends through SIGABRT with no unwinding and no exit handlers, so text still buffered in the
// process is not flushed on the way out.
void crashes_by_abort() { std::abort(); }

// Also the body of the thread in crashes_in_a_thread, so both checks meet the same fault and
// differ only in the thread that hits it.
void crashes_by_null_write() { crashing::write_to_nowhere(); }

// Printing the result makes the recursion's value observable, so the optimizer has a reason to
// keep the call.
void crashes_by_stack_overflow() { std::printf("%d\n", crashing::descend(0)); }

// Inside printf, which holds standard output's lock while it reads the text.
void crashes_by_printf() {
  // Volatile hides the constant from the compiler, which could otherwise diagnose or rewrite the
  // call. The address is 16 and not null because some C libraries print "(null)" for a null %s
  // instead of faulting.
  volatile std::uintptr_t address = 16;
  std::printf("[%s]\n", reinterpret_cast<const char*>(address));
}

// No exception is in flight here: the terminate handler is called directly, and the default one
// aborts.
void crashes_by_terminate() { std::terminate(); }

// The fault ends the whole process while the check's own thread waits in join, so the join does
// not return.
void crashes_in_a_thread() { std::thread{crashes_by_null_write}.join(); }

// Status 0 looks like success, so a parent that went by the exit status alone would take this
// check for passed.
void exits_by_exit() { std::exit(0); }

// The exit starts in a second thread while the one running the check is still blocked in join.
void exits_by_exit_in_a_thread() { std::thread{[] { std::exit(0); }}.join(); }

#ifdef _WIN32
// Windows' own way out, where MinGW's C runtime has no quick_exit.
void exits_by_exit_process() { ExitProcess(0); }
#else
// Runs the at_quick_exit handlers but neither the atexit handlers nor the destructors of static
// objects, unlike std::exit.
void exits_by_quick_exit() { std::quick_exit(0); }
#endif

// Runs no registered handlers at all, so nothing hooked into a normal exit can report for the
// check.
void exits_by_underscore_exit() { std::_Exit(0); }

void writes_by_printf() {
  std::printf("printf: buffered by the C library\n");
  checkrun::fail("wrote with printf");
}

void writes_by_write() {
  // An array and not a pointer, so that sizeof gives the text's length; the 1 taken off is the
  // terminating null.
  constexpr char text[] = "write: straight to descriptor 1\n";
#ifdef _WIN32
  _write(1, text, sizeof text - 1);
#else
  static_cast<void>(::write(1, text, sizeof text - 1));
#endif
  checkrun::fail("wrote with write");
}

void writes_from_a_thread() {
  // Joined before the failure is raised, so the line is written while the check is still running.
  std::thread{[] { std::cout << "a thread of the check\n"; }}.join();
  checkrun::fail("wrote from a thread");
}

void zz_after_fails() { checkrun::fail("after"); }

// The entries stand in name order, which puts before_passes first and zz_after_fails last. The
// array has static storage because registration keeps pointers into it.
constexpr std::array checks{
    CheckDescriptor{.name = "before_passes", .run = before_passes},
    CheckDescriptor{.name = "crashes_by_abort", .run = crashes_by_abort},
    CheckDescriptor{.name = "crashes_by_null_write", .run = crashes_by_null_write},
    CheckDescriptor{.name = "crashes_by_printf", .run = crashes_by_printf},
    CheckDescriptor{.name = "crashes_by_stack_overflow", .run = crashes_by_stack_overflow},
    CheckDescriptor{.name = "crashes_by_terminate", .run = crashes_by_terminate},
    CheckDescriptor{.name = "crashes_in_a_thread", .run = crashes_in_a_thread},
    CheckDescriptor{.name = "exits_by_exit", .run = exits_by_exit},
    CheckDescriptor{.name = "exits_by_exit_in_a_thread", .run = exits_by_exit_in_a_thread},
#ifdef _WIN32
    CheckDescriptor{.name = "exits_by_exit_process", .run = exits_by_exit_process},
#else
    CheckDescriptor{.name = "exits_by_quick_exit", .run = exits_by_quick_exit},
#endif
    CheckDescriptor{.name = "exits_by_underscore_exit", .run = exits_by_underscore_exit},
    CheckDescriptor{.name = "writes_by_printf", .run = writes_by_printf},
    CheckDescriptor{.name = "writes_by_write", .run = writes_by_write},
    CheckDescriptor{.name = "writes_from_a_thread", .run = writes_from_a_thread},
    CheckDescriptor{.name = "zz_after_fails", .run = zz_after_fails},
};

// Sized from checks at compile time, so an entry added above is registered without a count to
// update, on either platform.
constexpr auto registration = [] {
  std::array<const CheckDescriptor*, checks.size()> pointers{};
  for (std::size_t i = 0; i < checks.size(); ++i) {
    pointers[i] = &checks[i];
  }
  return pointers;
}();

}  // namespace

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, registration, {.isolate = true}); }

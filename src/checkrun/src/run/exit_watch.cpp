#include "run/exit_watch.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace checkrun::detail {

namespace {

std::atomic<ProcessEnding*> watched{nullptr};

// A second thread calling exit while the first one's handler works on runs the next handler registered, not
// the first again: registered this often, a handler meets each of as many exits, where the next would be the
// static destructors of a process whose checks still run.
constexpr int exit_handler_registrations = 8;

void end_the_run(std::optional<int> status) {
  if (ProcessEnding* ending = watched.load()) {
    ending->process_ending(status);
  }
}

#if defined(__GLIBC__)
// glibc's on_exit tells the status that exit was given.
void exit_with_status(int status, void* /*unused*/) { end_the_run(status); }
#endif
void exit_without_status() { end_the_run(std::nullopt); }

void install_exit_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < exit_handler_registrations; ++i) {
#if defined(__GLIBC__)
      ::on_exit(exit_with_status, nullptr);
#else
      std::atexit(exit_without_status);
#endif
#if !defined(_WIN32) || defined(_UCRT)
      std::at_quick_exit(exit_without_status);
#endif
    }
  });
}

}  // namespace

ExitWatch::ExitWatch(ProcessEnding& ending) {
  install_exit_handlers();
  watched.store(&ending);
}

ExitWatch::~ExitWatch() { watched.store(nullptr); }

}  // namespace checkrun::detail

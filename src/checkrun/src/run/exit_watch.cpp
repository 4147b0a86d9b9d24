#include "run/exit_watch.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "ivrel/platform/exit_hooks.h"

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

void exit_with_status(int status) { end_the_run(status); }
void exit_without_status() { end_the_run(std::nullopt); }

// Met by an exit past as many as there are registrations: rather than the static destructors of a process whose
// checks still run, and an end with that exit's status, which may be 0, the run ends here with 101, its report
// cut short.
void exits_past_counting() {
  if (watched.load() != nullptr) {
    platform::end_now(101);
  }
}

void install_exit_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Registered first, so that it runs last.
    static_cast<void>(platform::on_process_exit(nullptr, exits_past_counting));
    static_cast<void>(platform::on_process_exit(exit_with_status, exit_without_status, exit_handler_registrations));
  });
}

}  // namespace

ExitWatch::ExitWatch(ProcessEnding& ending) {
  install_exit_handlers();
  watched.store(&ending);
}

ExitWatch::~ExitWatch() { watched.store(nullptr); }

}  // namespace checkrun::detail

#pragma once

#include <span>
#include <string_view>

#include "ivrel/checkrun/check_descriptor.h"

namespace checkrun {

/// Where checks run.
enum class Executor {
  /// On the runner's threads, in its process.
  in_thread,
  /// Each in a child process of this program, started for it.
  process_per_check,
  /// In one long-lived child process of this program per thread, one check after another. A check that ends
  /// that process (a crash, an exit, its time limit under --ensure-time) fails alone, and a new process takes
  /// the checks left. Where the system has no such children (Windows), as process_per_check.
  worker_process,
};

/// How the check executable's author wants its checks run; the environment and the command line can overrule it.
struct RunSettings {
  /// Each check runs in a child process, so that one that crashes, calls exit or takes the process down any
  /// other way fails alone, with a note saying how its process ended, while the others run and report as usual:
  /// `executor` where that names a child process, else one process per check. CHECKRUN_ISOLATE=1, worker or 0
  /// sets it for a run; --force-run-in-process turns it off.
  bool isolate = false;
  Executor executor = Executor::in_thread;
};

/// Parses the runner's options from `args` (the whole command line as UTF-8, item 0 the program path), then
/// prints help, lists, or runs the selected checks, and returns the exit status: 0 when nothing selected
/// failed, 101 when a check failed, the options were invalid, or the report or the log file could not be
/// written. Checks run in the order given when run serially; every pointer must be non-null. Called in a child
/// process that the runner started for one check, it runs that check alone instead.
int run(std::span<const std::string_view> args, std::span<const CheckDescriptor* const> checks,
        const RunSettings& settings = {});

/// `run` for the arguments of `main`; on Windows the command line is taken from the system as UTF-8 instead.
int run_main(int argc, char** argv, std::span<const CheckDescriptor* const> checks, const RunSettings& settings = {});

}  // namespace checkrun

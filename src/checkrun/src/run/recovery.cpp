#include "run/recovery.h"

#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ivrel/platform/exit_hooks.h"
#include "run/executor.h"

namespace checkrun::detail {

void Recovery::process_ending(std::optional<int> status) {
  // What the checks left in the C library's buffers goes out before the rest of the report.
  std::fflush(nullptr);
  const std::string why = status ? "the process was ended with exit status " + std::to_string(*status)
                                 : std::string{"the process was ended by exit or quick_exit"};
  {
    auto shared = board_.lock();
    blame(shared, platform::current_thread_id(), why, ProcessEnd::exited);
    if (!shared->ending_by.has_value()) {
      shared->ending_by = ProcessEnd::exited;
    }
    // This thread takes the place of the one it was, whose work never ends; counted in the same breath, so that
    // the run is never seen without it.
    ++shared->threads_left;
  }
  if (capture_ != nullptr) {
    // This thread's route led to a check that will not finish.
    capture_->detach();
  }
  work_(calling_thread_works_);
  end_doomed_run();
}

void Recovery::take_in(const platform::Fault& fault) {
  platform::FaultTrap& trap = *board_.trap();
  const std::optional<std::size_t> replacements = take_fault(fault);
  if (!replacements) {
    trap.end_process();
  }
  trap.taken(fault);
  replace_held(*replacements);
}

void Recovery::replace_held(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!start_replacement()) {
      // Faults met meanwhile wait for this.
      replace();
    }
  }
}

std::size_t Recovery::give_up_overdue(RunBoard::Locked& shared, std::chrono::steady_clock::time_point now) {
  std::size_t given_up = 0;
  for (RunningCheck& running : shared->running) {
    if (!running.give_up_at || running.blamed || now < *running.give_up_at) {
      continue;
    }
    CheckResult failed{running.check, Outcome::failed};
    failed.message = "time limit exceeded";
    failed.over_time_limit = true;
    failed.output = taken_output(running);
    failed.output += "note: the check was still running past its time limit, and was left running\n";
    failed.took = now - running.started;
    board_.fail_running(shared, running, std::move(failed));
    if (shared->doom_message.empty()) {
      shared->doom_message = std::string{running.check->name} + " was still running past its time limit";
    }
    if (!shared->ending_by.has_value()) {
      shared->ending_by = ProcessEnd::exited;
    }
    ++given_up;
  }
  if (given_up == 0) {
    return 0;
  }
  board_.doom(shared);
  // Without checks to run, only a calling thread that was to report needs one to take its place.
  if (shared->stopping) {
    return calling_thread_works_ ? 1 : 0;
  }
  return given_up;
}

void Recovery::end_doomed_run() {
  if (std::exchange(board_.lock()->ending, true)) {
    while (true) {
      std::this_thread::sleep_for(std::chrono::hours{1});
    }
  }
  while (true) {
    {
      // The right to tell, one batch at a time: the watcher, which tells events too, goes on reading what checks
      // write and giving up on checks past their time while the last of them finish.
      auto telling = board_.telling();
      auto shared = board_.lock();
      board_.report_queued(telling, shared);
      if (board_.doomed_run_over(shared)) {
        // Held for good: the report is completed here alone.
        complete_report(shared);
      }
    }
    auto shared = board_.lock();
    if (shared->queued.empty() && !board_.doomed_run_over(shared)) {
      shared.wait(board_.changed);
    }
  }
}

void Recovery::complete_report(RunBoard::Locked& shared) {
  const std::vector<const CheckDescriptor*> not_run = board_.not_started(shared);
  const EngineSettings& settings = board_.settings();
  std::string what = shared->doom_message;
  // Said where they could, whichever threads got to them: which did depends on timing alone.
  if (settings.rescue_program && not_run.empty()) {
    what += "; the checks after it ran in processes of their own";
  }
  const bool crashed = shared->ending_by == ProcessEnd::crashed;
  shared.unlock();
  if (settings.on_process_end) {
    settings.on_process_end(what, not_run);
  }
  if (crashed) {
    board_.trap()->end_process();
  }
  platform::end_now(101);
}

std::optional<std::size_t> Recovery::take_fault(const platform::Fault& fault) {
  auto shared = board_.lock();
  const std::size_t blamed =
      blame(shared, fault.thread, "the process received " + platform::describe(fault), ProcessEnd::crashed);
  if (blamed == 0) {
    return std::nullopt;
  }
  if (!shared->ending_by.has_value()) {
    shared->ending_by = ProcessEnd::crashed;
  }
  // Without checks to run, only a calling thread that was to report needs one to take its place.
  if (shared->stopping) {
    return calling_thread_works_ ? 1 : 0;
  }
  return blamed;
}

std::size_t Recovery::blame(RunBoard::Locked& shared, platform::ThreadId thread, const std::string& what,
                            ProcessEnd end) {
  // Only a check run in this process can have done it.
  std::vector<RunningCheck*> blamed;
  for (RunningCheck& running : shared->running) {
    if (running.in_this_process && running.thread == thread && !running.blamed) {
      blamed.push_back(&running);
    }
  }
  if (blamed.empty()) {
    for (RunningCheck& running : shared->running) {
      if (running.in_this_process && !running.blamed) {
        blamed.push_back(&running);
      }
    }
  }
  const auto now = std::chrono::steady_clock::now();
  std::string names;
  for (RunningCheck* running : blamed) {
    CheckResult failed{running->check, Outcome::failed};
    failed.message = what + " while this check ran";
    failed.output = taken_output(*running) + "note: " + failed.message + "\n";
    failed.process_end = end;
    failed.took = now - running->started;
    board_.fail_running(shared, *running, std::move(failed));
    names += names.empty() ? "" : ", ";
    names += running->check->name;
  }
  if (shared->doom_message.empty()) {
    shared->doom_message = what + " while " + (names.empty() ? std::string{"no check"} : names) + " ran";
  }
  board_.doom(shared);
  return blamed.size();
}

std::string Recovery::taken_output(const RunningCheck& running) {
  // Its thread may yet write or finish: the stream output is read under the capture's lock, and only while the
  // thread still writes into it; where it has just finished the check, the buffer is its own again.
  std::string output = capture_ != nullptr ? capture_->take_over(*running.output).value_or("") : std::string{};
  return output + collect(running);
}

std::string Recovery::collect(const RunningCheck& running) {
  platform::DescriptorCapture* const descriptors = board_.settings().descriptors;
  if (descriptors == nullptr) {
    return {};
  }
  descriptors->abandon(*running.written);
  return written_text(*running.written);
}

void Recovery::replace() {
  work_(calling_thread_works_);
  if (calling_thread_works_) {
    end_doomed_run();
  }
}

bool Recovery::start_replacement() {
  board_.thread_starting();
  try {
    std::thread{[this] { replace(); }}.detach();
    return true;
  } catch (const std::system_error&) {
    board_.thread_not_started();
    return false;
  }
}

}  // namespace checkrun::detail

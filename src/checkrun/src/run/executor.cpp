#include "run/executor.h"

#include <iterator>
#include <utility>

#include "report/console.h"
#include "run/isolation.h"

namespace checkrun::detail {

std::string written_text(const platform::Collected& written) {
  std::string text = written.alone;
  if (!written.shared.empty()) {
    text += "---- written while other checks ran too ----\n";
    text += written.shared;
  }
  return text;
}

namespace {

// What was written as shared resources ended goes with the last report of an end that failed, as a check's output
// goes with its failure.
void add_written(std::vector<EndFailure>& failures, const std::string& text) {
  if (!failures.empty() && !text.empty()) {
    failures.back().report += "---- written as the shared resources ended ----\n" + text;
  }
}

// The calling thread's stream output goes to `buffer` while this lives; nothing happens without a capture.
class CaptureScope {
 public:
  CaptureScope(OutputCapture* capture, std::string& buffer) : capture_{capture} {
    if (capture_ != nullptr) {
      capture_->attach(buffer);
    }
  }
  ~CaptureScope() {
    if (capture_ != nullptr) {
      capture_->detach();
    }
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  OutputCapture* capture_;
};

// The calling thread's check is a party of the descriptor capture while this lives.
class DescriptorScope {
 public:
  DescriptorScope(platform::DescriptorCapture* capture, platform::Collected& collected)
      : capture_{capture}, collected_{collected} {
    if (capture_ != nullptr) {
      capture_->join(collected_);
    }
  }
  ~DescriptorScope() {
    if (capture_ != nullptr) {
      capture_->leave(collected_);
    }
  }
  DescriptorScope(const DescriptorScope&) = delete;
  DescriptorScope& operator=(const DescriptorScope&) = delete;

 private:
  platform::DescriptorCapture* capture_;
  platform::Collected& collected_;
};

class InThread final : public CheckExecutor {
 public:
  InThread(OutputCapture* capture, platform::DescriptorCapture* descriptors, SharedResources* resources)
      : capture_{capture}, descriptors_{descriptors}, resources_{resources} {}

  Execution run(const CheckDescriptor& check, CheckOutput& output,
                std::optional<std::chrono::steady_clock::time_point> /*deadline*/) override {
    // Detached on every way out, so that no route is left to a buffer that is gone.
    const CaptureScope scope{capture_, output.streams};
    const DescriptorScope written{descriptors_, output.written};
    Execution execution;
    CheckEnd end = attempt_check(check, resources_);
    execution.attempt.failure = std::move(end.failure);
    execution.attempt.skipped = std::move(end.skipped);
    return execution;
  }

  [[nodiscard]] bool in_this_process() const override { return true; }

 private:
  OutputCapture* capture_;
  platform::DescriptorCapture* descriptors_;
  SharedResources* resources_;
};

class InChild final : public CheckExecutor {
 public:
  InChild(const std::string& program, platform::ForkServer* server, bool workers, bool capture,
          bool separate_error = false)
      : program_{program}, server_{server}, capture_{capture}, separate_error_{separate_error} {
    if (workers) {
      worker_.emplace(program, server);
    }
  }

  Execution run(const CheckDescriptor& check, CheckOutput& output,
                std::optional<std::chrono::steady_clock::time_point> deadline) override {
    const auto started = std::chrono::steady_clock::now();
    ChildAttempt child = worker_ ? worker_->attempt(check, deadline)
                                 : attempt_in_child(program_, server_, check, deadline, separate_error_);
    quick_ = std::chrono::steady_clock::now() - started < quick_check;
    return taken(std::move(child), output);
  }

  // A worker already on the checks handed over after it leaves the attempt to a process of its own.
  Execution run_again(const CheckDescriptor& check, CheckOutput& output,
                      std::optional<std::chrono::steady_clock::time_point> deadline) override {
    if (worker_ && !worker_->holds_checks()) {
      return run(check, output, deadline);
    }
    return taken(attempt_in_child(program_, server_, check, deadline), output);
  }

  // Checks as quick as the way to the worker and back are handed over several ahead; slower ones one at a time,
  // so that no thread holds checks another could be running.
  [[nodiscard]] std::size_t ahead() const override { return worker_ && quick_ ? 8 : 0; }

  [[nodiscard]] bool in_this_process() const override { return false; }

  void hand_over(const CheckDescriptor& check) override {
    if (worker_) {
      worker_->hand_over(check);
    }
  }

  // A worker's end is waited for as long as a check is before it is told slow. What it wrote meanwhile goes
  // where it would have gone had the resources ended in this process.
  std::vector<EndFailure> finish() override {
    if (!worker_) {
      return {};
    }
    std::string written;
    std::vector<EndFailure> failures = worker_->end_shared(std::chrono::steady_clock::now() + slow_check_limit, written);
    if (capture_) {
      add_written(failures, written);
    } else {
      write_stdout(written);
    }
    return failures;
  }

 private:
  static constexpr std::chrono::milliseconds quick_check{1};

  Execution taken(ChildAttempt child, CheckOutput& output) {
    Execution execution;
    execution.attempt.failure = std::move(child.failure);
    execution.attempt.skipped = std::move(child.skipped);
    execution.attempt.abnormal_end = std::move(child.abnormal_end);
    execution.attempt.exit_status = child.status;
    execution.attempt.killed = child.killed;
    execution.attempt.isolated = true;
    execution.process_end = child.process_end;
    execution.ended = std::move(child.ended);
    // Standard error kept apart is judged alone, and shown after the output.
    child.output += child.error_output;
    execution.attempt.error_output = std::move(child.error_output);
    if (capture_) {
      output.streams = std::move(child.output);
    } else {
      write_stdout(child.output);
    }
    return execution;
  }

  const std::string& program_;
  platform::ForkServer* server_;
  bool capture_;
  bool separate_error_;
  std::optional<WorkerProcess> worker_;
  // The last check took less than `quick_check`, there and back.
  bool quick_ = false;
};

}  // namespace

std::vector<EndFailure> end_in_this_process(SharedResources& resources, OutputCapture* capture,
                                            platform::DescriptorCapture* descriptors) {
  CheckOutput output;
  std::vector<EndFailure> failures;
  {
    const CaptureScope scope{capture, output.streams};
    const DescriptorScope written{descriptors, output.written};
    failures = resources.end_all();
  }
  add_written(failures, output.streams + written_text(output.written));
  return failures;
}

std::unique_ptr<CheckExecutor> in_thread_executor(OutputCapture* capture, platform::DescriptorCapture* descriptors,
                                                  SharedResources* resources) {
  return std::make_unique<InThread>(capture, descriptors, resources);
}

std::unique_ptr<CheckExecutor> child_executor(const std::string& program, platform::ForkServer* server, bool workers,
                                         bool capture) {
  return std::make_unique<InChild>(program, server, workers, capture);
}

std::unique_ptr<CheckExecutor> death_executor(const std::string& program, platform::ForkServer* server, bool capture) {
  return std::make_unique<InChild>(program, server, false, capture, true);
}

std::unique_ptr<CheckExecutor> ExecutorPark::take() {
  const std::lock_guard lock{mutex_};
  if (left_.empty()) return nullptr;
  std::unique_ptr<CheckExecutor> executor = std::move(left_.back());
  left_.pop_back();
  return executor;
}

void ExecutorPark::leave(std::unique_ptr<CheckExecutor> executor) {
  const std::lock_guard lock{mutex_};
  left_.push_back(std::move(executor));
}

std::vector<EndFailure> ExecutorPark::finish() {
  std::vector<EndFailure> failures;
  for (const std::unique_ptr<CheckExecutor>& executor : left_) {
    std::vector<EndFailure> ended = executor->finish();
    failures.insert(failures.end(), std::make_move_iterator(ended.begin()), std::make_move_iterator(ended.end()));
  }
  left_.clear();
  return failures;
}

}  // namespace checkrun::detail

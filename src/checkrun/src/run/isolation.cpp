/*
 * Runs checks in child processes and brings their outcomes back as text records. In the child,
 * run_as_child attempts one check, or answers a worker's requests in a loop, and sends what
 * encode_record makes down the channel. In the parent, attempt_in_child and WorkerProcess read
 * that with decode_record and join it to the output and exit status they were given. An attempt
 * without a readable record becomes an abnormal end, or a kill at the deadline. Answers carry no
 * check name, so WorkerProcess pairs them with checks by order alone.
 */
#include "run/isolation.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <vector>

#include "ivrel/platform/streams.h"

namespace checkrun::detail {

namespace {

// The record's layout: a heading with its version, then "passed\n", "skipped\n" and the reason, or "failed\n"
// followed by the failure's fields, then "ended\n" and the shared resources whose end failed, counted; each number
// on a line of its own and each text as its length in bytes on a line, then its bytes.
constexpr std::string_view record_heading = "checkrun record 2\n";

void append_number(std::string& out, std::uint64_t number) {
  out += std::to_string(number);
  out += '\n';
}

// The length bounds the text, so it may hold newlines of its own: "a\nb" is written as "3\na\nb",
// with nothing after the last byte.
void append_text(std::string& out, std::string_view text) {
  append_number(out, text.size());
  out += text;
}

// Reads the fields back in order; any fault leaves it failed for good.
class RecordReader {
 public:
  // Holds a view only: the record's bytes must outlive the reader.
  explicit RecordReader(std::string_view record) : rest_{record} {}

  // Takes `expected` off the front where it is there.
  bool next_is(std::string_view expected) {
    // A mismatch takes nothing and is no fault, so that the caller can try "failed", "skipped" and
    // "passed" in turn.
    if (!ok_ || !rest_.starts_with(expected)) {
      return false;
    }
    rest_.remove_prefix(expected.size());
    return true;
  }

  [[nodiscard]] bool ok() const { return ok_; }

  // Reads one line that must be a decimal number from end to end: "12\n" gives 12, while an empty
  // line, "12x\n", a missing newline or a value past 64 bits fails the reader. The 0 given then
  // looks like a real one, so callers must ask `ok` or `finished` before they rely on it.
  std::uint64_t number() {
    std::uint64_t value = 0;
    const auto line_end = rest_.find('\n');
    if (!ok_ || line_end == std::string_view::npos) {
      ok_ = false;
      return 0;
    }
    const auto [end, problem] = std::from_chars(rest_.data(), rest_.data() + line_end, value);
    if (problem != std::errc{} || end != rest_.data() + line_end) {
      ok_ = false;
      return 0;
    }
    rest_.remove_prefix(line_end + 1);
    return value;
  }

  std::string text() {
    const std::uint64_t size = number();
    // Checked against what is left before anything is copied, so a length from a damaged record
    // can neither read past the end nor ask for a huge string.
    if (!ok_ || size > rest_.size()) {
      ok_ = false;
      return {};
    }
    std::string value{rest_.substr(0, size)};
    rest_.remove_prefix(size);
    return value;
  }

  // Bytes left over count against the record as much as missing ones do.
  [[nodiscard]] bool finished() const { return ok_ && rest_.empty(); }

 private:
  std::string_view rest_;
  bool ok_ = true;
};

std::string abnormal_end(const platform::ExitStatus& status) {
  switch (status.kind) {
    case platform::ExitStatus::Kind::signal:
      return "child process exited with signal " + platform::signal_text(status.code);
    case platform::ExitStatus::Kind::exception:
      return "got unexpected return code " + platform::exception_text(status.code);
    case platform::ExitStatus::Kind::exited:
      break;
  }
  // Exit code 0 comes here too: a check that calls exit(0) has ended its process without telling
  // an outcome.
  return "got unexpected return code " + std::to_string(status.code);
}

constexpr std::string_view check_role = "check:";
constexpr std::string_view worker_role = "worker";

// An unknown name becomes an ordinary failure, so the parent still gets a whole record and not an
// unexplained exit.
CheckEnd attempt_found(const CheckDescriptor* check, std::string_view name, SharedResources& resources) {
  if (check == nullptr) {
    return {Failure{"the check executable has no check named " + std::string{name}, "", 0, 0, false}};
  }
  return attempt_check(*check, &resources);
}

// What a worker is asked for: a check by name, or to end its shared resources.
constexpr char check_request = 'c';
// Compared whole, while a check is known by its first character: a check named "e" is asked for as
// "ce" and cannot be taken for this.
constexpr std::string_view end_request = "e";

// Everything the check wrote is out before its outcome is told.
void flush_streams() {
  std::cout.flush();
  std::cerr.flush();
  std::clog.flush();
  // Last, because the C++ streams may pass their text on to the C library's buffers; the null
  // argument flushes every open output stream.
  std::fflush(nullptr);
}

ChildAttempt ended_without_record(const platform::ExitStatus& status) {
  ChildAttempt attempt;
  attempt.status = status;
  attempt.abnormal_end = abnormal_end(status);
  attempt.process_end = status.kind == platform::ExitStatus::Kind::exited ? ProcessEnd::exited : ProcessEnd::crashed;
  return attempt;
}

}  // namespace

void CheckIndex::sort() {
  // A second call changes nothing, so a worker forked from a process that had sorted goes straight
  // on to its requests.
  if (!sorted_.empty()) {
    return;
  }
  sorted_.assign(checks_.begin(), checks_.end());
  std::sort(sorted_.begin(), sorted_.end(),
            [](const CheckDescriptor* left, const CheckDescriptor* right) { return left->name < right->name; });
}

const CheckDescriptor* CheckIndex::find(std::string_view name) const {
  if (sorted_.empty()) {
    const auto found = std::find_if(checks_.begin(), checks_.end(),
                                    [name](const CheckDescriptor* check) { return check->name == name; });
    return found != checks_.end() ? *found : nullptr;
  }
  const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), name,
                                      [](const CheckDescriptor* check, std::string_view wanted) {
                                        return check->name < wanted;
                                      });
  // lower_bound gives the first name not less than the wanted one, which may be another: among "a"
  // and "c", a search for "b" stops at "c", and the comparison turns that into null.
  return found != sorted_.end() && (*found)->name == name ? *found : nullptr;
}

// The order of the fields is the contract with decode_record; change both together, and the
// heading's version with them. A plain pass is the heading, then "passed\nended\n0\n". A failure
// takes precedence over a skip.
std::string encode_record(const CheckEnd& end) {
  std::string record{record_heading};
  const std::optional<Failure>& failure = end.failure;
  if (failure) {
    record += "failed\n";
    append_number(record, failure->thrown ? 1 : 0);
    append_number(record, failure->line);
    append_number(record, failure->column);
    append_text(record, failure->file);
    append_text(record, failure->message);
  } else if (end.skipped) {
    record += "skipped\n";
    append_text(record, *end.skipped);
  } else {
    record += "passed\n";
  }
  // Always there, though mostly empty: a record cut anywhere is then never a whole one.
  record += "ended\n";
  append_number(record, end.ended.size());
  for (const EndFailure& ended : end.ended) {
    append_text(record, ended.resource);
    append_text(record, ended.message);
    append_text(record, ended.report);
  }
  return record;
}

std::optional<CheckEnd> decode_record(std::string_view record) {
  if (!record.starts_with(record_heading)) {
    return std::nullopt;
  }
  RecordReader reader{record.substr(record_heading.size())};
  CheckEnd end;
  if (reader.next_is("failed\n")) {
    Failure failure;
    const std::uint64_t thrown = reader.number();
    const std::uint64_t line = reader.number();
    const std::uint64_t column = reader.number();
    failure.file = reader.text();
    failure.message = reader.text();
    // Numbers are read as 64 bits wide, so they are checked before they are narrowed. A field that
    // could not be read is 0 and gets through here, but the failed reader then refuses "ended\n"
    // below.
    if (thrown > 1 || line > UINT32_MAX || column > UINT32_MAX) {
      return std::nullopt;
    }
    failure.thrown = thrown == 1;
    failure.line = static_cast<unsigned>(line);
    failure.column = static_cast<unsigned>(column);
    end.failure = std::move(failure);
  } else if (reader.next_is("skipped\n")) {
    end.skipped = reader.text();
  } else if (!reader.next_is("passed\n")) {
    return std::nullopt;
  }
  if (!reader.next_is("ended\n")) {
    return std::nullopt;
  }
  const std::uint64_t count = reader.number();
  // Each takes three lengths at least: a count past what is left is a lie, not a reason to reserve.
  for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
    EndFailure ended;
    ended.resource = reader.text();
    ended.message = reader.text();
    ended.report = reader.text();
    end.ended.push_back(std::move(ended));
  }
  // Catches a count that could not be read, an entry cut short in the loop, and anything that
  // follows the last entry.
  if (!reader.finished()) {
    return std::nullopt;
  }
  return end;
}

// The exit status says only whether the outcome could be told: 0 even for a failed check, 101 when
// the record could not be written.
int run_as_child(const platform::ChildRole& role, CheckIndex& checks) {
  // The parent reads the bytes as they are, as an in-process capture would see them.
  const platform::BinaryMode binary_stdout{stdout};
  const platform::BinaryMode binary_stderr{stderr};
  // The process's own, made by its checks and ended with it.
  SharedResources resources;
  if (role.value == worker_role) {
    platform::WorkerSide channel{role.channel};
    checks.sort();
    while (const std::optional<std::string> request = channel.next_request()) {
      // Fresh for each request, so that no failure is carried over from the check before.
      CheckEnd end;
      if (*request == end_request) {
        end.ended = resources.end_all();
      } else if (request->starts_with(check_request)) {
        const std::string_view name = std::string_view{*request}.substr(1);
        // The resources are not ended here: later checks of this worker share them until the end
        // request comes.
        end = attempt_found(checks.find(name), name, resources);
      } else {
        end.failure = Failure{"the runner asked its worker for what it does not know", "", 0, 0, false};
      }
      flush_streams();
      if (!channel.answer(encode_record(end))) {
        return 101;
      }
    }
    return 0;
  }
  std::string_view name = role.value;
  // "check:parses" leaves "parses"; a role without the prefix leaves an empty name to look up.
  name.remove_prefix(name.starts_with(check_role) ? check_role.size() : name.size());
  const CheckDescriptor* check = checks.find(name);
  if (check != nullptr && check->death.expected()) {
    // Has to come before the attempt, during which the process may die.
    platform::forgo_core_dumps();
  }
  CheckEnd end = attempt_found(check, name, resources);
  // Ended before the record is written, so that their failures can travel in it.
  end.ended = resources.end_all();
  flush_streams();
  return platform::write_record(role.channel, encode_record(end)) ? 0 : 101;
}

ChildAttempt attempt_in_child(const std::string& program, platform::ForkServer* server, const CheckDescriptor& check,
                              std::optional<std::chrono::steady_clock::time_point> deadline, bool separate_error) {
  ChildAttempt attempt;
  std::error_code error;
  std::string role{check_role};
  role += check.name;
  std::optional<platform::ChildRun> run =
      server != nullptr ? server->run(role, deadline, error, separate_error)
                        : platform::run_child({program, {program}, child_variable, role, separate_error}, deadline,
                                              error);
  // No process ever ran, so `status` stays empty, unlike for a child that ended without a record.
  if (!run) {
    attempt.abnormal_end = "could not start the check's process: " + error.message();
    attempt.process_end = ProcessEnd::exited;
    return attempt;
  }
  attempt.output = std::move(run->output);
  attempt.error_output = std::move(run->error_output);
  attempt.killed = run->killed;
  // A killed child's record is not looked at, but what it wrote until then is kept.
  if (run->killed) {
    return attempt;
  }
  auto record = decode_record(run->record);
  // A whole record is not enough: a process that crashes after writing it, for instance while it
  // shuts down, still counts as ended by the check.
  if (run->status != platform::ExitStatus{} || !record) {
    ChildAttempt ended = ended_without_record(run->status);
    ended.output = std::move(attempt.output);
    ended.error_output = std::move(attempt.error_output);
    return ended;
  }
  attempt.failure = std::move(record->failure);
  attempt.skipped = std::move(record->skipped);
  attempt.ended = std::move(record->ended);
  return attempt;
}

void WorkerProcess::hand_over(const CheckDescriptor& check) {
  // Queued even when no worker runs yet: start_worker sends the whole queue. The pointer is kept
  // and attempt compares addresses, so the descriptor must stay in place until then.
  handed_.push_back(&check);
  if (worker_) {
    // A worker that has ended tells so at the next attempt.
    (void)worker_->send(check_request + std::string{check.name});
  }
}

std::vector<EndFailure> WorkerProcess::end_shared(std::optional<std::chrono::steady_clock::time_point> deadline,
                                                  std::string& written) {
  // With checks still queued, the next answer would belong to one of them and not to the end
  // request. On this way out `written` is left as it was.
  if (!worker_ || !handed_.empty() || !worker_->send(end_request)) {
    return {};
  }
  platform::Worker::Answer answer = worker_->next(deadline);
  std::optional<CheckEnd> record = answer.record ? decode_record(*answer.record) : std::nullopt;
  written = std::move(answer.output);
  worker_.reset();
  // Which resource was at fault cannot be known without a record, so one failure stands for the
  // whole worker.
  if (!record) {
    const std::string how = answer.killed ? "was killed at its time limit" : "ended with " + end_text(answer.status);
    return {EndFailure{"resources of a worker process",
                       "the worker process " + how + " before its shared resources could end",
                       "\nthe worker process " + how + " before its shared resources could end\n"}};
  }
  return std::move(record->ended);
}

// Gives an attempt only when the start failed. Null means either a running worker or, with
// `unsupported_` set for good, that each check is to get its own process.
std::optional<ChildAttempt> WorkerProcess::start_worker() {
  std::error_code error;
  worker_ = platform::Worker::start({program_, {program_}, child_variable, std::string{worker_role}}, server_, error);
  if (!worker_) {
    if (error == std::errc::function_not_supported) {
      unsupported_ = true;
      return std::nullopt;
    }
    ChildAttempt attempt;
    attempt.abnormal_end = "could not start the check's process: " + error.message();
    attempt.process_end = ProcessEnd::exited;
    return attempt;
  }
  // Oldest first, as answers are matched by order. A check that ended the last worker has already
  // left the queue, so it is not run again.
  for (const CheckDescriptor* check : handed_) {
    (void)worker_->send(check_request + std::string{check->name});
  }
  return std::nullopt;
}

ChildAttempt WorkerProcess::attempt(const CheckDescriptor& check,
                                    std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (handed_.empty()) {
    hand_over(check);
  } else if (handed_.front() != &check) {
    // The worker would answer for another check: nothing it says can be put down to this one.
    worker_.reset();
    handed_.clear();
    return ChildAttempt{.abnormal_end = "the runner lost count of the checks handed to its worker",
                        .process_end = ProcessEnd::exited};
  }
  std::optional<ChildAttempt> not_started;
  if (!worker_ && !unsupported_) {
    not_started = start_worker();
  }
  // Only after start_worker, which must still find this check in the queue to send it; but before
  // any return, so that the next attempt meets the next check.
  handed_.pop_front();
  if (not_started) {
    return std::move(*not_started);
  }
  if (unsupported_) {
    return attempt_in_child(program_, server_, check, deadline);
  }
  platform::Worker::Answer answer = worker_->next(deadline);
  auto record = answer.record ? decode_record(*answer.record) : std::nullopt;
  ChildAttempt attempt;
  if (answer.killed) {
    attempt.killed = true;
  } else if (answer.record && !record) {
    // Past understanding, so no longer to be trusted: the checks after it go to a worker of their own.
    attempt.abnormal_end = "the check's process answered with a record that could not be read";
    attempt.process_end = ProcessEnd::exited;
  } else if (!record) {
    // Ended by the check: the checks after it go to a worker of their own.
    attempt = ended_without_record(answer.status);
  } else {
    attempt.failure = std::move(record->failure);
    attempt.skipped = std::move(record->skipped);
  }
  // The queue is left alone. With A, B and C handed over and B crashing the worker, the attempt at
  // C finds no worker, starts one and sends it C.
  if (!record) {
    worker_.reset();
  }
  // Set last, since ended_without_record replaces the whole attempt above.
  attempt.output = std::move(answer.output);
  return attempt;
}

}  // namespace checkrun::detail

// Child processes of the running program: started with their output collected, ended with everything they
// started, and told apart by how they ended.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

/// How a child process ended.
struct ExitStatus {
  enum class Kind {
    /// It exited; `code` is its exit status (on Windows the whole 32-bit exit code).
    exited,
    /// A POSIX signal ended it; `code` is the signal's number.
    signal,
    /// An exception the system reports as its exit code ended it (Windows, 0xC0000005 and the like).
    exception,
  };
  Kind kind = Kind::exited;
  std::uint32_t code = 0;

  bool operator==(const ExitStatus&) const = default;
};

/// True when std::abort ended the process: SIGABRT on POSIX; on Windows the exit status 3 of the C runtime's
/// abort, or the fast-fail exception where the runtime reports the fault.
[[nodiscard]] bool ended_by_abort(const ExitStatus& status) noexcept;

/// For a process that is to die: no core file is written when it does (POSIX), as none is wanted of an end that
/// was asked for.
void forgo_core_dumps() noexcept;

/// The usual name of a signal ("SIGSEGV"), or of an exception code ("access violation"); empty when unknown.
[[nodiscard]] std::string_view signal_name(std::uint32_t signal) noexcept;
[[nodiscard]] std::string_view exception_name(std::uint32_t code) noexcept;
/// With the number: "11 (SIGSEGV)"; "0xC0000005 (access violation)", as exit codes are written.
[[nodiscard]] std::string signal_text(std::uint32_t signal);
[[nodiscard]] std::string exception_text(std::uint32_t code);

/// A child to start: the program and its arguments (item 0 included), all UTF-8, and one environment setting
/// added to the parent's, through which the child finds its record channel (see `take_child_role`).
struct ChildSpec {
  std::string program;
  std::vector<std::string> arguments;
  std::string role_variable;
  std::string role_value;
  /// Standard error into a pipe of its own, and so into `ChildRun::error_output`, rather than with standard output.
  bool separate_error = false;
};

/// What a finished child left.
struct ChildRun {
  ExitStatus status;
  /// Its standard output and standard error together, in the order they were written; standard output alone
  /// where standard error was asked for apart.
  std::string output;
  /// Its standard error, where asked for apart; empty otherwise.
  std::string error_output;
  /// What it wrote to its record channel.
  std::string record;
  /// It was still running at the deadline, and was killed.
  bool killed = false;
};

/// Runs a child to its end: standard input from the null device, standard output and error into one pipe (or
/// each into its own, with `separate_error`), a record channel of its own, and every process it starts in a group
/// with it (a job object on Windows), so that when it ends, or at `deadline`, none of them is left running.
/// Interrupting the parent (Ctrl-C, a terminating signal) ends the children too. Nothing the parent opened is
/// inherited but these. Null with `error` set when the child could not be started.
[[nodiscard]] std::optional<ChildRun> run_child(const ChildSpec& spec,
                                                std::optional<std::chrono::steady_clock::time_point> deadline,
                                                std::error_code& error);

/// Inside a child of `run_child`: its record channel and the value of its role setting.
struct ChildRole {
  std::intptr_t channel = -1;
  std::string value;
};

/// Starts children as copies of this process rather than the program anew, which saves each child the program's
/// start. A server process, forked while this process has one thread, copies itself once more for each child;
/// the copy is this process's child, as `run_child`'s are, and runs `body` with the child's role (the record
/// channel and the value) and exits with what it returns. Only on Linux, and not under a sanitizer.
class ForkServer {
 public:
  using Body = std::function<int(const ChildRole& role)>;
  /// Null where it cannot be had: another system, a sanitizer, a second thread already running, a refusal.
  [[nodiscard]] static std::unique_ptr<ForkServer> start(Body body);
  /// Ends the server; children still running are not waited for.
  ~ForkServer();
  ForkServer(const ForkServer&) = delete;
  ForkServer& operator=(const ForkServer&) = delete;
  ForkServer(ForkServer&&) = delete;
  ForkServer& operator=(ForkServer&&) = delete;

  /// As `run_child`, for a child with `role_value` that runs `body`; `separate_error` as `ChildSpec`'s.
  [[nodiscard]] std::optional<ChildRun> run(std::string_view role_value,
                                            std::optional<std::chrono::steady_clock::time_point> deadline,
                                            std::error_code& error, bool separate_error = false);

  class Impl;

 private:
  friend class Worker;
  explicit ForkServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// A child that answers request after request, in the order they were sent: each is a text sent on its channel,
/// which it answers with a record (see `WorkerSide`). Requests may be sent ahead, so that the worker goes on to
/// the next without waiting for this process. Its streams and group are those of a `run_child` child, standard
/// error always with standard output, and it is killed with everything it started when this goes. Only on POSIX
/// systems.
class Worker {
 public:
  /// Starts `spec`, or a copy of this process from `server` where one is given. Null with `error` set when it
  /// could not be started; `std::errc::function_not_supported` where the system has no workers.
  [[nodiscard]] static std::unique_ptr<Worker> start(const ChildSpec& spec, ForkServer* server,
                                                     std::error_code& error);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  Worker(Worker&&) = delete;
  Worker& operator=(Worker&&) = delete;

  struct Answer {
    /// Null when the worker ended, or was killed at the deadline, before it answered; it is then not to be
    /// asked again.
    std::optional<std::string> record;
    /// What it wrote to its standard output and error from the answer before this one up to this one.
    std::string output;
    /// It was still working at the deadline, and was killed with everything it started.
    bool killed = false;
    /// How it ended, where it gave no record.
    ExitStatus status{};
  };

  /// Sends `request`, to be answered after those sent before it; false once the worker has ended. Requests go
  /// out together when an answer is next waited for.
  bool send(std::string_view request);
  /// Waits for the answer to the oldest request not yet answered, killing the worker at `deadline`.
  [[nodiscard]] Answer next(std::optional<std::chrono::steady_clock::time_point> deadline);
  /// Kills it with everything it started, and tells how it ended.
  ExitStatus end();

  class Impl;

 private:
  explicit Worker(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// A message on a worker's channel: its length in decimal digits and a line feed, then its bytes. Takes the
/// first whole message off the front of `received` into `message`.
enum class Framing { incomplete, complete, malformed };
[[nodiscard]] Framing take_message(std::string& received, std::string& message);
/// `message` as it goes on the channel.
[[nodiscard]] std::string framed(std::string_view message);

/// Takes off the front of `output` what was written before `boundary`, and the boundary; null, leaving `output`
/// as it is, while the boundary has not come.
[[nodiscard]] std::optional<std::string> take_before(std::string& output, std::string_view boundary);

/// Inside a worker: its end of the channel. The first message on it is the boundary the worker writes to its
/// standard output before each answer, which tells its parent where one request's output ends; the rest are
/// requests.
class WorkerSide {
 public:
  explicit WorkerSide(std::intptr_t channel) : channel_{channel} {}

  /// The next request; null once the parent has closed the channel, or sent what is not a request.
  [[nodiscard]] std::optional<std::string> next_request();
  /// Answers the oldest request not yet answered; false when the answer could not be written whole.
  [[nodiscard]] bool answer(std::string_view record);

 private:
  std::intptr_t channel_;
  std::string received_;
  std::optional<std::string> boundary_;
};

/// The role of a child of `run_child` read from the setting `role_variable`, which is then removed, so that a
/// program the child starts in turn is not taken for one. Null in any other process.
[[nodiscard]] std::optional<ChildRole> take_child_role(const char* role_variable);

/// Writes `record` to the channel and closes it; false when it could not be written completely.
[[nodiscard]] bool write_record(std::intptr_t channel, std::string_view record);

/// The running program's own file, to start it again; `fallback` (usually item 0 of the command line) where the
/// system cannot tell.
[[nodiscard]] std::string own_executable(std::string_view fallback);

}  // namespace platform

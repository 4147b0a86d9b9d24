#include "ivrel/platform/process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "ivrel/platform/console.h"

#include "process_common.h"

namespace platform {

std::string_view signal_name(std::uint32_t signal) noexcept {
  // The C runtime's: abort raises SIGABRT.
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGSEGV: return "SIGSEGV";
    case SIGTERM: return "SIGTERM";
    case SIGABRT: return "SIGABRT";
    default: return {};
  }
}

namespace process_detail {

std::error_code last_system_error() {
  return std::error_code{static_cast<int>(GetLastError()), std::system_category()};
}

std::wstring wide(std::string_view utf8) {
  const std::u16string converted = to_utf16(utf8);
  return std::wstring(converted.begin(), converted.end());
}

namespace {

// One argument as CommandLineToArgvW and the C runtime read it back.
void append_quoted_argument(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; elsewhere they stand as they are.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring command_line(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += L' ';
    append_quoted_argument(line, wide(argument));
  }
  return line;
}

}  // namespace process_detail

using process_detail::last_system_error;
using process_detail::wide;

namespace {

// A handle closed with its owner.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_{handle == INVALID_HANDLE_VALUE ? nullptr : handle} {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : handle_{std::exchange(other.handle_, nullptr)} {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  [[nodiscard]] HANDLE get() const { return handle_; }
  [[nodiscard]] bool open() const { return handle_ != nullptr; }
  void reset() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
      handle_ = nullptr;
    }
  }

 private:
  HANDLE handle_ = nullptr;
};

std::string narrow(std::wstring_view utf16) { return to_utf8(std::u16string(utf16.begin(), utf16.end())); }

// The parent's environment block with the role setting replaced.
std::wstring child_environment(const std::wstring& variable, const std::wstring& value) {
  std::wstring block;
  const std::wstring prefix = variable + L"=";
  if (wchar_t* strings = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      if (_wcsnicmp(entry, prefix.c_str(), prefix.size()) != 0) {
        block += entry;
        block += L'\0';
      }
    }
    FreeEnvironmentStringsW(strings);
  }
  block += prefix + value;
  block += L'\0';
  block += L'\0';
  return block;
}

// A pipe whose reading end the parent keeps and whose writing end the child inherits (once allowed to).
bool make_pipe(Handle& read_end, Handle& write_end, std::error_code& error) {
  HANDLE read_handle = nullptr;
  HANDLE write_handle = nullptr;
  if (CreatePipe(&read_handle, &write_handle, nullptr, 0) == 0) {
    error = last_system_error();
    return false;
  }
  read_end = Handle{read_handle};
  write_end = Handle{write_handle};
  return true;
}

// Reads a pipe to its end on a thread of its own; the parent's thread waits for the child meanwhile.
class PipeReader {
 public:
  explicit PipeReader(HANDLE pipe, std::string& into)
      : thread_{[pipe, &into] {
          char buffer[65536];
          DWORD got = 0;
          while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
            into.append(buffer, got);
          }
        }} {}
  void join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  ~PipeReader() { join(); }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

 private:
  std::thread thread_;
};

ExitStatus exit_status(DWORD code) {
  // NTSTATUS errors and warnings, as a process that died of an exception reports them.
  if ((code & 0xC0000000U) == 0xC0000000U || code == 0x80000003U) {
    return ExitStatus{ExitStatus::Kind::exception, code};
  }
  return ExitStatus{ExitStatus::Kind::exited, code};
}

}  // namespace

bool ended_by_abort(const ExitStatus& status) noexcept {
  // The C runtime's abort exits with 3, or fails fast where it is set to report the fault.
  return (status.kind == ExitStatus::Kind::exited && status.code == 3) ||
         (status.kind == ExitStatus::Kind::exception && status.code == 0xC0000409U);
}

// Windows writes no core file; the job object already keeps a crash from waiting on a dialog.
void forgo_core_dumps() noexcept {}

std::optional<ChildRun> run_child(const ChildSpec& spec,
                                  std::optional<std::chrono::steady_clock::time_point> deadline,
                                  std::error_code& error) {
  Handle output_read;
  Handle output_write;
  Handle error_read;
  Handle error_write;
  Handle record_read;
  Handle record_write;
  if (!make_pipe(output_read, output_write, error) || !make_pipe(record_read, record_write, error) ||
      (spec.separate_error && !make_pipe(error_read, error_write, error))) {
    return std::nullopt;
  }
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle null_input{CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                                0, nullptr)};
  // Killed with all it started when it ends, at the deadline, or when the parent goes; and a crash ends it
  // without a dialog waiting for somebody to click.
  Handle job{CreateJobObjectW(nullptr, nullptr)};
  if (!null_input.open() || !job.open()) {
    error = last_system_error();
    return std::nullopt;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

  std::wstring command_line = process_detail::command_line(spec.arguments);
  std::wstring environment =
      child_environment(wide(spec.role_variable),
                        std::to_wstring(reinterpret_cast<std::uintptr_t>(record_write.get())) + L":" +
                            wide(spec.role_value));
  const std::wstring program = wide(spec.program);

  // Standard error's pipe: the output pipe unless asked for apart.
  const HANDLE error_handle = spec.separate_error ? error_write.get() : output_write.get();
  PROCESS_INFORMATION process{};
  {
    // Handles are inheritable only while this child is created, so that no other child started meanwhile
    // takes a copy of them: a copy of an output pipe would keep it open after its own child has ended.
    static std::mutex creating;
    const std::lock_guard lock{creating};
    for (HANDLE handle : {output_write.get(), error_handle, record_write.get()}) {
      SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input.get();
    startup.hStdOutput = output_write.get();
    startup.hStdError = error_handle;
    // A start that failed inside the system ("Internal error"), as one under Wine now and then does under a heavy
    // load, is made once more; any other failure is told at once.
    BOOL created = FALSE;
    for (int tries = 0; tries < 2 && created == 0; ++tries) {
      created = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                               CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                               &process);
      if (created == 0) {
        error = last_system_error();
        if (error.value() != ERROR_INTERNAL_ERROR) break;
      }
    }
    for (HANDLE handle : {output_write.get(), error_handle, record_write.get()}) {
      SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    if (created == 0) {
      return std::nullopt;
    }
  }
  Handle process_handle{process.hProcess};
  Handle thread_handle{process.hThread};
  AssignProcessToJobObject(job.get(), process_handle.get());
  ResumeThread(thread_handle.get());
  output_write.reset();
  error_write.reset();
  record_write.reset();
  null_input.reset();

  ChildRun run;
  {
    PipeReader output{output_read.get(), run.output};
    // Its own reader, as a pipe nobody reads would stop the child once full; none where there is no pipe.
    std::optional<PipeReader> error_output;
    if (error_read.open()) {
      error_output.emplace(error_read.get(), run.error_output);
    }
    PipeReader record{record_read.get(), run.record};
    DWORD wait = INFINITE;
    if (deadline) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now()).count();
      wait = static_cast<DWORD>(std::clamp<long long>(left, 0, 0x7FFFFFFF));
    }
    if (WaitForSingleObject(process_handle.get(), wait) == WAIT_TIMEOUT) {
      TerminateJobObject(job.get(), 1);
      run.killed = true;
      WaitForSingleObject(process_handle.get(), INFINITE);
    }
    // Whatever it started and left running goes with it; then nothing holds the pipes any more.
    TerminateJobObject(job.get(), 1);
    output.join();
    if (error_output) {
      error_output->join();
    }
    record.join();
  }
  DWORD code = 0;
  GetExitCodeProcess(process_handle.get(), &code);
  run.status = exit_status(code);
  return run;
}

std::optional<ChildRole> take_child_role(const char* role_variable) {
  const std::wstring name = wide(role_variable);
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) {
    return std::nullopt;
  }
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
  // Gone from the C runtime's copy too, which getenv, _spawn and system read.
  _wputenv_s(name.c_str(), L"");
  SetEnvironmentVariableW(name.c_str(), nullptr);
  std::optional<ChildRole> role = process_detail::parse_role(narrow(value));
  if (role) {
    // Programs the check starts do not get the channel.
    SetHandleInformation(reinterpret_cast<HANDLE>(role->channel), HANDLE_FLAG_INHERIT, 0);
  }
  return role;
}

bool write_record(std::intptr_t channel, std::string_view record) {
  const HANDLE handle = reinterpret_cast<HANDLE>(channel);
  bool complete = true;
  while (!record.empty()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(record.size(), 1U << 20));
    if (WriteFile(handle, record.data(), chunk, &wrote, nullptr) == 0 || wrote == 0) {
      complete = false;
      break;
    }
    record.remove_prefix(wrote);
  }
  return CloseHandle(handle) != 0 && complete;
}

class Worker::Impl {};

Worker::Worker(std::unique_ptr<Impl> impl) : impl_{std::move(impl)} {}
Worker::~Worker() = default;

std::unique_ptr<Worker> Worker::start(const ChildSpec& /*spec*/, ForkServer* /*server*/, std::error_code& error) {
  error = std::make_error_code(std::errc::function_not_supported);
  return nullptr;
}

bool Worker::send(std::string_view /*request*/) { return false; }

Worker::Answer Worker::next(std::optional<std::chrono::steady_clock::time_point> /*deadline*/) { return Answer{}; }

ExitStatus Worker::end() { return ExitStatus{}; }

std::optional<std::string> WorkerSide::next_request() { return std::nullopt; }

bool WorkerSide::answer(std::string_view /*record*/) { return false; }

std::string own_executable(std::string_view fallback) {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return std::string{fallback};
    }
    if (length < path.size()) {
      path.resize(length);
      return narrow(path);
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace platform

// A child for process_test: does what its first argument says, so that the parent can see each way a child ends.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ivrel/platform/descriptor_capture.h"
#include "ivrel/platform/exit_hooks.h"
#include "ivrel/platform/faults.h"
#include "ivrel/platform/process.h"
#include "ivrel/platform/streams.h"
#include "ivrel/platform/wait.h"

#include "crashing.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// Under the sanitizers a crash is to end the process as it would without them, not with a report of theirs.
extern "C" const char* __asan_default_options() { return "handle_segv=0"; }
extern "C" const char* __tsan_default_options() { return "handle_segv=0"; }

namespace {

using crashing::descend;
using crashing::write_to_nowhere;

extern "C" void own_handler(int /*signal*/) {
  constexpr char text[] = "own handler\n";
#ifdef _WIN32
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, sizeof text - 1, &written, nullptr);
#else
  static_cast<void>(::write(1, text, sizeof text - 1));
#endif
  std::_Exit(3);
}

// Meets `fault` under a trap whose waiting thread says which fault it was told of, then ends the process by it.
int trapped(std::string_view fault) {
  if (fault == "own") {
    // A handler of the program's own, set before the trap: the trap leaves it be.
#ifdef _WIN32
    std::signal(SIGSEGV, own_handler);
#else
    struct sigaction action {};
    action.sa_handler = own_handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, nullptr);
#endif
  }
  platform::FaultTrap trap;
  std::thread teller{[&trap] {
    if (const auto met = trap.wait()) {
      std::cout << "told: " << platform::describe(*met) << std::endl;
      trap.taken(*met);
      trap.end_process();
    }
  }};
  {
    const platform::FaultTrap::ThreadGuard guard;
    if (fault == "abort") {
      std::abort();
    } else if (fault == "overflow") {
      std::printf("%d\n", descend(0));
    } else {
      write_to_nowhere();
    }
  }
  trap.stop();
  teller.join();
  return 0;
}

// Writes by every route under a descriptor capture, then shows what each party collected.
int captured() {
  std::error_code error;
  const auto capture = platform::DescriptorCapture::start(error);
  if (!capture) {
    std::cout << "not captured: " << error.message() << std::endl;
    return 1;
  }
  const bool written = capture->write(platform::Stream::out, "the report\n");
  platform::Collected first;
  platform::Collected second;
  capture->join(first);
  // Flushed here, as C libraries buffer a pipe differently; "both" below waits for `leave` to flush it.
  std::printf("printf\n");
  std::fflush(stdout);
  constexpr char text[] = "write\n";
#ifdef _WIN32
  ::_write(2, text, sizeof text - 1);
#else
  static_cast<void>(::write(2, text, sizeof text - 1));
#endif
  std::thread{[] { std::cout << "thread" << std::endl; }}.join();
  capture->join(second);
  std::printf("both\n");
  capture->leave(second);
  capture->leave(first);
  std::printf("nobody\n");
  const std::string unclaimed = capture->stop();
  std::cout << "written " << written << "\nfirst [" << first.alone << "|" << first.shared << "]\nsecond ["
            << second.alone << "|" << second.shared << "]\nunclaimed [" << unclaimed << "]" << std::endl;
  return 0;
}

// Read by the caller as the pipe fills: a thread writes more than a pipe holds while this one waits on the
// capture; then the descriptors are given back before the last of it is taken.
int captured_by_caller() {
  std::error_code error;
  const auto capture = platform::DescriptorCapture::start(error, platform::DescriptorCapture::Reader::caller);
  if (!capture) {
    std::cout << "not captured: " << error.message() << std::endl;
    return 1;
  }
  platform::Collected collected;
  capture->join(collected);
  std::atomic<bool> done{false};
  std::thread writer{[&done] {
    const std::string line(1023, 'x');
    for (int i = 0; i < 1024; ++i) {
      std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
    done.store(true);
  }};
  const std::optional<platform::Waitable> ready = capture->waitable();
  while (!done.load()) {
    if (ready) {
      static_cast<void>(platform::wait_any({&*ready, 1}, std::chrono::milliseconds{5}));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    capture->read();
  }
  writer.join();
  capture->leave(collected);
  std::printf("nobody\n");
  capture->release();
  std::printf("after\n");
  std::fflush(stdout);
  const std::string unclaimed = capture->stop();
  std::cout << "collected " << collected.alone.size() << "\nunclaimed [" << unclaimed << "]" << std::endl;
  return 0;
}

// Exit handlers, each registered twice, that say what they were told; with `hand_over`, the first to run lets a
// second thread call exit, and waits for the process to end: the second, run by that thread, ends it with 7.
std::atomic<int> handler_runs{0};
std::atomic<bool> second_may_exit{false};
bool hand_over = false;

void handler_ran() {
  std::fflush(stdout);
  if (!hand_over) {
    return;
  }
  if (handler_runs.fetch_add(1) == 0) {
    second_may_exit.store(true);
    second_may_exit.notify_one();
    const std::atomic<bool> never{false};
    while (true) {
      never.wait(false);
    }
  }
  std::_Exit(7);
}

void said_status(int status) {
  std::printf("status %d\n", status);
  handler_ran();
}

void said_nothing() {
  std::printf("no status\n");
  handler_ran();
}

int exit_hooked(std::string_view how) {
#if defined(_WIN32) && !defined(_UCRT)
  if (how == "quick") {
    std::printf("no quick_exit\n");
    return 0;
  }
#endif
  if (!platform::on_process_exit(said_status, said_nothing, 2)) {
    std::printf("not registered\n");
    return 1;
  }
  if (how == "exit") {
    std::exit(3);
  }
#if !defined(_WIN32) || defined(_UCRT)
  if (how == "quick") {
    std::quick_exit(4);
  }
#endif
  if (how == "second") {
    hand_over = true;
    std::thread{[] {
      second_may_exit.wait(false);
      std::exit(4);
    }}.detach();
    std::exit(3);
  }
  return 2;
}

// Another copy of this program left running: it holds the output pipe, and says "late" into it half a second
// on, unless it was ended first.
void leave_a_sleeper(const char* self) {
#ifdef _WIN32
  std::wstring line = L"process_child late";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  (void)self;
  if (CreateProcessW(path, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
#else
  if (::fork() == 0) {
    ::execl(self, self, "late", static_cast<char*>(nullptr));
    ::_exit(127);
  }
#endif
}

#ifndef _WIN32
// A copy of this process that leaves its group, so that it is not ended with it, holding standard error alone: it
// says "late" there a tenth of a second after this process has ended, when the parent has seen the end and reads
// only for what was left running (for a second), and then its end closes the pipe.
void leave_a_late_writer() {
  int ready[2];
  if (::pipe(ready) != 0) {
    return;
  }
  const pid_t parent = ::getpid();
  if (::fork() == 0) {
    ::setsid();
    ::dup2(::open("/dev/null", O_WRONLY), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    while (::getppid() == parent) {
      std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds{100});
    constexpr char text[] = "late\n";
    static_cast<void>(::write(2, text, sizeof text - 1));
    ::_exit(0);
  }
  // This process ends only once the copy is out of its group, which is ended with it.
  ::close(ready[1]);
  char byte = 0;
  static_cast<void>(::read(ready[0], &byte, 1));
  ::close(ready[0]);
}
#endif

}  // namespace

// A worker: answers request after request, each a word and an argument, until its channel closes.
int work() {
  const auto role = platform::take_child_role("PROCESS_CHILD_ROLE");
  if (!role) {
    return 3;
  }
  platform::WorkerSide channel{role->channel};
  while (const std::optional<std::string> request = channel.next_request()) {
    const std::string_view text = *request;
    const std::string_view word = text.substr(0, text.find(' '));
    const std::string_view argument = text.substr(std::min(text.size(), word.size() + 1));
    std::cout << "out " << argument << std::endl;
    if (word == "crash") {
      write_to_nowhere();
    }
    if (word == "sleep") {
      std::this_thread::sleep_for(std::chrono::seconds{60});
    }
#ifndef _WIN32
    if (word == "elsewhere") {
      // Standard output leads elsewhere from now on, the boundary with it.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
    }
#endif
    if (!channel.answer("answer " + std::string{argument})) {
      return 4;
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  // Line ends as written, on Windows too.
  const platform::BinaryMode binary_stdout{stdout};
  const platform::BinaryMode binary_stderr{stderr};
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "talk") {
    // Both streams, into the one pipe in the order written unless standard error has its own; then the record.
    std::cout << "out 1" << std::endl;
    std::cerr << "err 2" << std::endl;
    std::cout << "out 3" << std::endl;
    const auto role = platform::take_child_role("PROCESS_CHILD_ROLE");
    if (!role || !platform::write_record(role->channel, "record of " + role->value)) {
      return 3;
    }
    const std::string_view then = argc > 2 ? argv[2] : "";
    if (then == "flood") {
      // More than a pipe holds: it goes on only while the parent reads standard error as it comes.
      std::cerr << std::string(1 << 20, 'e') << std::flush;
    }
#ifndef _WIN32
    if (then == "linger") {
      leave_a_late_writer();
    }
#endif
    if (then == "crash") {
      // Last words just before the crash: collected all the same.
      std::cerr << "dying" << std::endl;
      write_to_nowhere();
    }
    // The setting is gone for what the child starts in turn.
    return std::getenv("PROCESS_CHILD_ROLE") == nullptr ? 0 : 4;
  }
  if (what == "crash") {
    std::cout << "before" << std::endl;
    write_to_nowhere();
  }
  if (what == "capture") {
    return argc > 2 && std::string_view{argv[2]} == "caller" ? captured_by_caller() : captured();
  }
  if (what == "trap") {
    return trapped(argc > 2 ? argv[2] : "");
  }
  if (what == "exit") {
    return argc > 2 ? std::atoi(argv[2]) : 0;
  }
  if (what == "hooks") {
    return exit_hooked(argc > 2 ? argv[2] : "");
  }
  if (what == "sleep") {
    std::this_thread::sleep_for(std::chrono::seconds{60});
    return 0;
  }
  if (what == "late") {
    std::this_thread::sleep_for(std::chrono::milliseconds{500});
    std::cout << "late" << std::endl;
    return 0;
  }
  if (what == "worker") {
    return work();
  }
  if (what == "leave") {
    leave_a_sleeper(argv[0]);
    std::cout << "left one" << std::endl;
    return 0;
  }
  return 2;
}

// A child for process_test: does what its first argument says, so that the parent can see each way a child ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include "ivrel/platform/process.h"
#include "ivrel/platform/streams.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

// Under the sanitizers a crash is to end the process as it would without them, not with a report of theirs.
extern "C" const char* __asan_default_options() { return "handle_segv=0"; }
extern "C" const char* __tsan_default_options() { return "handle_segv=0"; }

namespace {

#if defined(__GNUC__)
__attribute__((no_sanitize("undefined")))
#endif
void write_to_nowhere() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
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

}  // namespace

int main(int argc, char** argv) {
  // Line ends as written, on Windows too.
  const platform::BinaryMode binary_stdout{stdout};
  const platform::BinaryMode binary_stderr{stderr};
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (what == "talk") {
    // Both streams into the one pipe, in the order written; then the record.
    std::cout << "out 1" << std::endl;
    std::cerr << "err 2" << std::endl;
    std::cout << "out 3" << std::endl;
    const auto role = platform::take_child_role("PROCESS_CHILD_ROLE");
    if (!role || !platform::write_record(role->channel, "record of " + role->value)) {
      return 3;
    }
    // The setting is gone for what the child starts in turn.
    return std::getenv("PROCESS_CHILD_ROLE") == nullptr ? 0 : 4;
  }
  if (what == "crash") {
    std::cout << "before" << std::endl;
    write_to_nowhere();
  }
  if (what == "exit") {
    return argc > 2 ? std::atoi(argv[2]) : 0;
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
  if (what == "leave") {
    leave_a_sleeper(argv[0]);
    std::cout << "left one" << std::endl;
    return 0;
  }
  return 2;
}

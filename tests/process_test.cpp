// Child processes through platform::run_child, with a helper program (process_child.cpp) standing beside this
// test: how each child ends, what it wrote, and that nothing it started outlives it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/platform/exit_hooks.h"
#include "ivrel/platform/faults.h"
#include "ivrel/platform/filesystem.h"
#include "ivrel/platform/process.h"
#include "ivrel/platform/wait.h"

namespace {

std::string helper() {
  std::filesystem::path here = platform::path_from_utf8(platform::own_executable(""));
#ifdef _WIN32
  const char* name = "process_child.exe";
#else
  const char* name = "process_child";
#endif
  const auto path = here.parent_path() / name;
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

platform::ChildRun run(std::vector<std::string> arguments,
                       std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt,
                       bool separate_error = false) {
  const std::string program = helper();
  arguments.insert(arguments.begin(), program);
  std::error_code error;
  auto ran =
      platform::run_child({program, arguments, "PROCESS_CHILD_ROLE", "wörld", separate_error}, deadline, error);
  EXPECT_TRUE(ran.has_value()) << error.message();
  return ran.value_or(platform::ChildRun{});
}

TEST(RunChild, OutputInOrderAndTheRecordApart) {
  const platform::ChildRun ran = run({"talk"});
  EXPECT_EQ(ran.status, platform::ExitStatus{});
  EXPECT_EQ(ran.output, "out 1\nerr 2\nout 3\n");
  EXPECT_EQ(ran.record, "record of wörld");
  EXPECT_FALSE(ran.killed);
}

#ifdef _WIN32
const platform::ExitStatus crashed_status{platform::ExitStatus::Kind::exception, 0xC0000005};
#else
const platform::ExitStatus crashed_status{platform::ExitStatus::Kind::signal, 11};
#endif

// What a child wrote is as expected; after a crash only its start is, as Wine adds lines of its own.
testing::AssertionResult wrote(const std::string& got, const std::string& expected, bool crashed) {
#ifdef _WIN32
  const bool same = crashed ? got.starts_with(expected) : got == expected;
#else
  static_cast<void>(crashed);
  const bool same = got == expected;
#endif
  if (same) {
    return testing::AssertionSuccess();
  }
  // A flood's worth is too long to show.
  return testing::AssertionFailure() << got.size() << " bytes \"" << got.substr(0, 200) << "\", not the "
                                     << expected.size() << " of \"" << expected.substr(0, 200) << "\"";
}

// Standard error asked for apart is in `error_output` alone, standard output and the record as they were, however
// the child ends; it is read as it comes, so that a child writing more than a pipe holds goes on, and after the
// child's end for as long as something it left holds the pipe. Not asked for, it is with standard output, as ever.
TEST(RunChild, StandardErrorApartWhereAskedFor) {
  const std::string flood(1 << 20, 'e');
  struct Case {
    const char* then;
    bool separate_error;
    std::string output;
    std::string error_output;
  };
  const Case cases[] = {
      {"", true, "out 1\nout 3\n", "err 2\n"},
      {"crash", true, "out 1\nout 3\n", "err 2\ndying\n"},
      {"flood", true, "out 1\nout 3\n", "err 2\n" + flood},
#ifndef _WIN32
      {"linger", true, "out 1\nout 3\n", "err 2\nlate\n"},
#endif
      {"", false, "out 1\nerr 2\nout 3\n", ""},
      {"crash", false, "out 1\nerr 2\nout 3\ndying\n", ""},
  };
  for (const Case& c : cases) {
    const std::string name = std::string{c.then} + (c.separate_error ? " apart" : " together");
    const platform::ChildRun ran =
        run({"talk", c.then}, std::chrono::steady_clock::now() + std::chrono::seconds{20}, c.separate_error);
    const bool crashed = std::string_view{c.then} == "crash";
    EXPECT_TRUE(wrote(ran.output, c.output, crashed)) << name;
    EXPECT_TRUE(wrote(ran.error_output, c.error_output, crashed)) << name;
    EXPECT_EQ(ran.record, "record of wörld") << name;
    EXPECT_EQ(ran.status, crashed ? crashed_status : platform::ExitStatus{}) << name;
    EXPECT_FALSE(ran.killed) << name;
  }
}

TEST(RunChild, HowItEnded) {
  const platform::ChildRun crashed = run({"crash"});
  // Wine adds a line of its own.
  EXPECT_TRUE(crashed.output.starts_with("before\n")) << crashed.output;
#ifdef _WIN32
  EXPECT_EQ(crashed.status, (platform::ExitStatus{platform::ExitStatus::Kind::exception, 0xC0000005}));
  EXPECT_EQ(platform::exception_name(crashed.status.code), "access violation");
#else
  EXPECT_EQ(crashed.status, (platform::ExitStatus{platform::ExitStatus::Kind::signal, 11}));
  EXPECT_EQ(platform::signal_name(crashed.status.code), "SIGSEGV");
#endif
  EXPECT_EQ(run({"exit", "7"}).status, (platform::ExitStatus{platform::ExitStatus::Kind::exited, 7}));
  EXPECT_EQ(run({"exit", "0"}).record, "");
}

// Children forked from a server copy of this process: what they wrote, standard error apart where asked for, how
// they ended, killed at the deadline.
TEST(ForkServer, ChildrenAreCopiesThatEndAsRunChildsDo) {
  const auto server = platform::ForkServer::start([](const platform::ChildRole& role) {
    const auto crash = [] {
      volatile int* nowhere = nullptr;
      *nowhere = 1;
    };
    if (role.value == "crash") {
      crash();
    }
    if (role.value == "sleep") {
      std::this_thread::sleep_for(std::chrono::seconds{60});
    }
    std::printf("out of %s\n", role.value.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "err\n");
    if (!platform::write_record(role.channel, "record of " + role.value)) {
      return 3;
    }
    if (role.value == "dying") {
      std::fprintf(stderr, "last words\n");
      crash();
    }
    return role.value == "seven" ? 7 : 0;
  });
#if defined(__linux__)
  if (!server) {
    GTEST_SKIP() << "no fork server here (a sanitizer's build)";
  }
#else
  ASSERT_EQ(server, nullptr);
  return;
#endif
  using Kind = platform::ExitStatus::Kind;
  struct Case {
    std::string value;
    bool separate_error;
    std::string output;
    std::string error_output;
    std::string record;
    platform::ExitStatus status;
    bool killed = false;
  };
  const Case cases[] = {
      {"wörld", false, "out of wörld\nerr\n", "", "record of wörld", {}},
      {"seven", false, "out of seven\nerr\n", "", "record of seven", {Kind::exited, 7}},
      {"crash", false, "", "", "", {Kind::signal, 11}},
      {"sleep", false, "", "", "", {Kind::signal, 9}, true},
      {"dying", false, "out of dying\nerr\nlast words\n", "", "record of dying", {Kind::signal, 11}},
      {"wörld", true, "out of wörld\n", "err\n", "record of wörld", {}},
      {"dying", true, "out of dying\n", "err\nlast words\n", "record of dying", {Kind::signal, 11}},
  };
  for (const Case& c : cases) {
    const std::string name = c.value + (c.separate_error ? " apart" : " together");
    std::error_code error;
    const auto ran = server->run(c.value, std::chrono::steady_clock::now() + std::chrono::milliseconds{500}, error,
                                 c.separate_error);
    ASSERT_TRUE(ran.has_value()) << name << ": " << error.message();
    EXPECT_EQ(ran->output, c.output) << name;
    EXPECT_EQ(ran->error_output, c.error_output) << name;
    EXPECT_EQ(ran->record, c.record) << name;
    EXPECT_EQ(ran->status, c.status) << name;
    EXPECT_EQ(ran->killed, c.killed) << name;
  }
}

// A trap's waiting thread is told of the fault, by name, and the process still ends by it; a handler the program
// set first is left to handle it.
TEST(FaultTrap, TellsOfTheFaultThenTheProcessEndsByIt) {
  using Kind = platform::ExitStatus::Kind;
  struct Case {
    const char* fault;
    std::string told;
    platform::ExitStatus status;
  };
  const Case cases[] = {
#ifdef _WIN32
      {"null", "told: exception 0xC0000005 (access violation)\n", {Kind::exception, 0xC0000005}},
      {"overflow", "told: exception 0xC00000FD (stack overflow)\n", {Kind::exception, 0xC00000FD}},
      {"abort", "told: signal 22 (SIGABRT)\n", {Kind::exited, 3}},
#else
      {"null", "told: signal 11 (SIGSEGV)\n", {Kind::signal, 11}},
      {"overflow", "told: signal 11 (SIGSEGV)\n", {Kind::signal, 11}},
      {"abort", "told: signal 6 (SIGABRT)\n", {Kind::signal, 6}},
#endif
      {"own", "own handler\n", {Kind::exited, 3}},
  };
  for (const Case& c : cases) {
    const platform::ChildRun ran = run({"trap", c.fault});
    // Wine adds lines of its own after a crash.
    EXPECT_TRUE(ran.output.starts_with(c.told)) << c.fault << ": " << ran.output;
    EXPECT_EQ(ran.status, c.status) << c.fault;
  }
}

// Every route to the standard descriptors is collected for whoever was joined, alone or together, and the
// process's own writes still reach the stream as it was.
TEST(DescriptorCapture, CollectsEveryRouteForWhoeverIsJoined) {
  const platform::ChildRun ran = run({"capture"});
  EXPECT_EQ(ran.output,
            "the report\n"
            "written 1\n"
            "first [printf\nwrite\nthread\n|both\n]\n"
            "second [|both\n]\n"
            "unclaimed [nobody\n]\n");
}

// With the caller reading, a writer is never held up for long, whatever it writes; once the descriptors are
// given back, writes reach the stream again and what nobody claimed waits for `stop`.
TEST(DescriptorCapture, TheCallerReadsAsThePipeFills) {
  const platform::ChildRun ran = run({"capture", "caller"});
  EXPECT_EQ(ran.output,
            "after\n"
            "collected 1048576\n"
            "unclaimed [nobody\n]\n");
}

// Which of several things is ready, told without losing any, and a word from another thread ends the wait.
TEST(WaitAny, TellsWhatIsReadyAndWhenTheTimeRunsOut) {
  using std::chrono::milliseconds;
  platform::Wakeup first;
  platform::Wakeup second;
  ASSERT_TRUE(first.valid() && second.valid());
  const std::array sources{first.waitable(), second.waitable()};
  EXPECT_EQ(platform::wait_any(sources, milliseconds{0}), 0U);
  second.notify();
  second.notify();
  EXPECT_EQ(platform::wait_any(sources, std::nullopt), 2U);
  EXPECT_EQ(platform::wait_any(sources, milliseconds{0}), 2U) << "ready until cleared";
  second.clear();
  EXPECT_EQ(platform::wait_any(sources, milliseconds{0}), 0U);
  std::thread notifier{[&first] {
    std::this_thread::sleep_for(milliseconds{20});
    first.notify();
  }};
  EXPECT_EQ(platform::wait_any(sources, std::nullopt), 1U);
  notifier.join();
}

TEST(FaultTrap, DescribesSignalsAndExceptions) {
  EXPECT_EQ(platform::describe({.code = 11}), "signal 11 (SIGSEGV)");
  EXPECT_EQ(platform::describe({.code = 0xC0000094, .exception = true}),
            "exception 0xC0000094 (integer division by zero)");
  EXPECT_EQ(platform::describe({.code = 0xE06D7363, .exception = true}), "exception 0xE06D7363");
}

TEST(RunChild, KilledAtTheDeadline) {
  const auto started = std::chrono::steady_clock::now();
  const platform::ChildRun ran = run({"sleep"}, started + std::chrono::milliseconds{300});
  EXPECT_TRUE(ran.killed);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds{30});
  EXPECT_NE(ran.status, platform::ExitStatus{});
}

// What a child leaves running holds its output pipe open; it is ended with the child, before it can say "late".
TEST(RunChild, NothingItStartedOutlivesIt) {
  const auto started = std::chrono::steady_clock::now();
  const platform::ChildRun ran = run({"leave"});
  EXPECT_EQ(ran.output, "left one\n");
  EXPECT_EQ(ran.status, platform::ExitStatus{});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds{30});
}

// Each registration runs once: by exit with the status where the C library tells it, by quick_exit where the C
// runtime runs handlers for it.
TEST(ExitHooks, EachRegistrationRunsOnceWithTheStatusWhereToldOf) {
  using Kind = platform::ExitStatus::Kind;
#if defined(__GLIBC__)
  EXPECT_TRUE(platform::exit_status_told());
  const std::string by_exit = "status 3\n";
#else
  EXPECT_FALSE(platform::exit_status_told());
  const std::string by_exit = "no status\n";
#endif
  const platform::ChildRun exited = run({"hooks", "exit"});
  EXPECT_EQ(exited.output, by_exit + by_exit);
  EXPECT_EQ(exited.status, (platform::ExitStatus{Kind::exited, 3}));

  const platform::ChildRun quick = run({"hooks", "quick"});
  if (platform::quick_exit_hooked()) {
    EXPECT_EQ(quick.output, "no status\nno status\n");
    EXPECT_EQ(quick.status, (platform::ExitStatus{Kind::exited, 4}));
  } else {
    EXPECT_EQ(quick.output, "no quick_exit\n");
  }
}

// While the first exit's handler runs, a second thread's exit meets the second registration rather than the static
// destructors, and so the handler again.
TEST(ExitHooks, ASecondExitMeetsTheHandlerAgain) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "only glibc lets a second thread's exit run the handlers left";
#endif
  const platform::ChildRun ran = run({"hooks", "second"});
  EXPECT_EQ(ran.output, "status 3\nstatus 4\n");
  EXPECT_EQ(ran.status, (platform::ExitStatus{platform::ExitStatus::Kind::exited, 7}));
}

// A worker of the helper program, or null where the system has none.
std::unique_ptr<platform::Worker> start_worker() {
  const std::string program = helper();
  std::error_code error;
  auto worker = platform::Worker::start({program, {program, "worker"}, "PROCESS_CHILD_ROLE", ""}, nullptr, error);
  if (!worker) {
    EXPECT_EQ(error, std::errc::function_not_supported) << error.message();
  }
  return worker;
}

// Requests sent ahead are answered in order, each with the output written for it alone; a crash ends the worker
// with the answers before it kept, its own output told with how it ended.
TEST(Worker, AnswersInOrderEachWithItsOwnOutput) {
  const auto worker = start_worker();
  if (!worker) {
    GTEST_SKIP() << "no workers here";
  }
  for (const char* request : {"echo a", "elsewhere b", "echo c", "crash d", "echo e"}) {
    ASSERT_TRUE(worker->send(request));
  }
  struct Expected {
    std::optional<std::string> record;
    std::string output;
  };
  // Once standard output leads elsewhere, the boundary goes there too: what the pipe holds is the answer's.
  const std::array<Expected, 4> expected{Expected{"answer a", "out a\n"}, Expected{"answer b", "out b\n"},
                                         Expected{"answer c", ""}, Expected{std::nullopt, ""}};
  for (const Expected& row : expected) {
    const platform::Worker::Answer answer = worker->next(std::nullopt);
    EXPECT_EQ(answer.record, row.record);
    EXPECT_EQ(answer.output, row.output) << row.record.value_or("the crash");
    EXPECT_FALSE(answer.killed);
  }
  EXPECT_FALSE(worker->send("echo f")) << "a worker that ended takes no more";
}

TEST(Worker, CrashTellsHowItEnded) {
  const auto worker = start_worker();
  if (!worker) {
    GTEST_SKIP() << "no workers here";
  }
  ASSERT_TRUE(worker->send("echo a"));
  ASSERT_TRUE(worker->send("crash b"));
  EXPECT_EQ(worker->next(std::nullopt).record, "answer a");
  const platform::Worker::Answer crashed = worker->next(std::nullopt);
  EXPECT_EQ(crashed.record, std::nullopt);
  EXPECT_EQ(crashed.output, "out b\n");
  EXPECT_EQ(crashed.status, (platform::ExitStatus{platform::ExitStatus::Kind::signal, 11}));
}

TEST(Worker, KilledAtTheDeadlineWithRequestsWaiting) {
  const auto worker = start_worker();
  if (!worker) {
    GTEST_SKIP() << "no workers here";
  }
  ASSERT_TRUE(worker->send("sleep a"));
  ASSERT_TRUE(worker->send("echo b"));
  const auto started = std::chrono::steady_clock::now();
  const platform::Worker::Answer answer = worker->next(started + std::chrono::milliseconds{200});
  EXPECT_TRUE(answer.killed);
  EXPECT_EQ(answer.record, std::nullopt);
  EXPECT_EQ(answer.output, "out a\n");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds{30});
}

TEST(RunChild, AProgramThatIsNotThereIsAnError) {
  std::error_code error;
  const auto ran = platform::run_child({"/nonexistent/program", {"/nonexistent/program"}, "PROCESS_CHILD_ROLE", ""},
                                       std::nullopt, error);
  EXPECT_FALSE(ran.has_value());
  EXPECT_TRUE(error);
}

}  // namespace

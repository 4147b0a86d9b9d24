/*
 * Runs small tables of checks through `run_checks` and compares what the engine tells its
 * `EngineEvents` with the log a test expects. The checks are plain functions whose behaviour is
 * known, such as passing, failing, hanging or waiting for input, and `plan_of` turns a table of
 * them into a plan. Handlers built on `RecordedEvents` write the events down as text, and some
 * also block, throw or release a check from inside a handler to pin down how reporting and running
 * are ordered. What check bodies and handlers must share goes through the globals `happenings`,
 * `report_held` and `last_ran`, which a test empties or clears between its rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ivrel/checkrun/assertions.h"
#include "run/engine.h"

namespace checkrun::detail {
namespace {

// Turns events into lines such as "start a" or "end a passed", so that a whole run compares as one
// vector of strings. It takes no lock and is used with several workers, so it relies on the engine
// telling one event at a time; tests read it once `run_checks` has returned or thrown.
class RecordedEvents final : public EngineEvents {
 public:
  void check_started(const CheckDescriptor& check) override { log.push_back("start " + std::string{check.name}); }
  void check_slow(const CheckDescriptor& check) override { log.push_back("slow " + std::string{check.name}); }
  void check_finished(CheckResult result) override {
    // Indexed by the numeric value of the outcome, so the words have to stand in the order of the
    // enumerators of `Outcome`.
    static constexpr std::array words{"passed", "failed", "ignored"};
    log.push_back(std::string{"end "} + std::string{result.check->name} + " " +
                  words[static_cast<std::size_t>(result.outcome)]);
    // Moved last, because the log line above still reads the check's name and the outcome from it.
    results.push_back(std::move(result));
  }
  void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) override {
    log.push_back("short " + std::to_string(started) + " of " + std::to_string(wanted) + ": " + std::string{reason});
  }
  void end_failed(EndFailure failure) override { log.push_back("end failed " + failure.resource); }

  std::vector<std::string> log;
  // In the order the checks ended, which with several workers need not be the order of the plan.
  std::vector<CheckResult> results;
};

// The plan points into `checks` and copies no descriptor, so the table has to outlive the run. The
// ignore flag is taken over from the descriptor here, where no command line can change it.
std::vector<PlannedCheck> plan_of(std::span<const CheckDescriptor> checks) {
  std::vector<PlannedCheck> plan;
  for (const CheckDescriptor& check : checks) {
    plan.push_back(PlannedCheck{&check, check.ignore});
  }
  return plan;
}

// Even lines go to standard output and odd ones to standard error, so a writer sends 150 lines to
// each.
constexpr int lines_per_writer = 300;

// Has to build exactly what `writer<id>` writes. For id 3 it begins "writer 3 out 0", "writer 3
// err 1", with the two streams interleaved in the order of writing.
std::string expected_writing(int id) {
  std::string text;
  for (int line = 0; line < lines_per_writer; ++line) {
    text += "writer " + std::to_string(id) + (line % 2 == 0 ? " out " : " err ") + std::to_string(line) + "\n";
  }
  return text;
}

// The id is a template parameter because a check's `run` is used here as a plain function without
// arguments. Changing stream on every line makes a buffer that keeps the two streams apart, or
// mixes in another check's lines, differ from `expected_writing`.
template <int Id>
void writer() {
  for (int line = 0; line < lines_per_writer; ++line) {
    (line % 2 == 0 ? std::cout : std::cerr) << "writer " << Id << (line % 2 == 0 ? " out " : " err ") << line << '\n';
  }
}

void passes() {}
void fails() { checkrun::fail("failed"); }

// Sleeps between rounds so that the abandoned thread does not keep a processor busy until the
// process ends.
[[noreturn]] void never_ends() {
  while (true) {
    std::this_thread::sleep_for(std::chrono::seconds{1});
  }
}

// A check that never ends and one after it, past their failure limit of 0 with no program to run the rest in;
// what ends the process is told on standard error.
void run_a_hang_without_a_rescue() {
  const std::array checks{CheckDescriptor{.name = "hangs", .run = never_ends},
                          CheckDescriptor{.name = "after", .run = passes}};
  const std::vector<PlannedCheck> plan = plan_of(checks);
  RecordedEvents events;
  EngineSettings settings;
  // Both limits are zero, so any running time is past them, and `enforced` turns that into a
  // failure of "hangs".
  settings.time_limits = TimeLimits{.unit = {std::chrono::milliseconds{0}, std::chrono::milliseconds{0}},
                                    .enforced = true};
  // The log would be lost with the process, so it is written out here, where the death test can
  // match it. The pieces join up as "hangs was still running past its time limit;", then " start
  // hangs,", " end hangs failed," and " not run: after".
  settings.on_process_end = [&events](std::string_view what, std::span<const CheckDescriptor* const> not_run) {
    std::cerr << what << ";";
    for (const std::string& event : events.log) {
      std::cerr << " " << event << ",";
    }
    for (const CheckDescriptor* check : not_run) {
      std::cerr << " not run: " << check->name;
    }
    std::cerr << std::endl;
  };
  run_checks(plan, settings, events);
}

// Given up on, the check's thread cannot be joined: the rest are not run, and the process ends with 101 once
// that is told.
TEST(RunChecksDeathTest, AGivenUpCheckWithoutARescueLeavesTheRestNotRun) {
  // The threadsafe style starts the test program anew for the child instead of going on from a
  // fork, which matters because the statement under test starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Anchored at both ends, so anything else on the child's standard error, such as a "start
  // after", fails the test as well.
  EXPECT_EXIT(run_a_hang_without_a_rescue(), testing::ExitedWithCode(101),
              "^hangs was still running past its time limit; start hangs, end hangs failed, not run: after\n$");
}

// Eight writers on four workers, so several checks can be writing to the same `std::cout` and
// `std::cerr` at once. A lost, torn or misplaced line shows up as a difference from the expected
// text.
TEST(RunChecks, ConcurrentOutputLandsInEachChecksOwnBuffer) {
  constexpr std::array checks{
      CheckDescriptor{.name = "w0", .run = writer<0>}, CheckDescriptor{.name = "w1", .run = writer<1>},
      CheckDescriptor{.name = "w2", .run = writer<2>}, CheckDescriptor{.name = "w3", .run = writer<3>},
      CheckDescriptor{.name = "w4", .run = writer<4>}, CheckDescriptor{.name = "w5", .run = writer<5>},
      CheckDescriptor{.name = "w6", .run = writer<6>}, CheckDescriptor{.name = "w7", .run = writer<7>},
  };
  // Kept to show at the end that the run put the streams' own buffers back.
  std::streambuf* const out_before = std::cout.rdbuf();
  std::streambuf* const err_before = std::cerr.rdbuf();
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 4}, events);

  ASSERT_EQ(events.results.size(), checks.size());
  for (const CheckResult& result : events.results) {
    SCOPED_TRACE(std::string{result.check->name});
    EXPECT_EQ(result.outcome, Outcome::passed);
    // Results arrive in the order the checks end, so the writer is found from the name and not
    // from the index: "w5" gives '5' - '0', which is 5.
    EXPECT_EQ(result.output, expected_writing(result.check->name[1] - '0'));
  }
  EXPECT_EQ(std::cout.rdbuf(), out_before);
  EXPECT_EQ(std::cerr.rdbuf(), err_before);
}

// With a single worker the log can have one order only, so it is compared whole. The ignored check
// has `fails` as its function: were it run, its end would read "failed" and not "ignored".
TEST(RunChecks, OneWorkerRunsInOrderAndStartsEachBeforeItsResult) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = passes},
      CheckDescriptor{.name = "b", .run = fails},
      CheckDescriptor{.name = "c", .ignore = true, .run = fails},
      CheckDescriptor{.name = "d", .run = passes},
  };
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 1}, events);
  EXPECT_EQ(events.log, (std::vector<std::string>{"start a", "end a passed", "start b", "end b failed", "start c",
                                                  "end c ignored", "start d", "end d passed"}));
  // An ignored check is not run, so it has nothing to show.
  EXPECT_EQ(events.results[2].output, "");
}

// Ways a check can leave a standard stream that would spoil what later checks write.
void sets_badbit() { std::cout.setstate(std::ios::badbit); }
// Leaves two things to mend, since `rdbuf(nullptr)` also sets badbit on the stream.
void drops_the_buffer() { std::cerr.rdbuf(nullptr); }
// With failbit already set, `exceptions` stores the mask and then throws at once. The throw is
// caught here so that the check ends normally and leaves both the mask and the bit behind.
void turns_on_exceptions() {
  std::cout.setstate(std::ios::failbit);
  try {
    std::cout.exceptions(std::ios::failbit);
  } catch (const std::ios::failure&) {
  }
}
// All of these settings stay on the stream until they are changed. Left in place, they would make
// the next check write 0xff for 255, 3.1 for 3.14159 and *0x7 for the padded 7.
void writes_hexadecimal() { std::cout << std::hex << std::showbase << std::setfill('*') << std::setprecision(2); }
// Each value shows one kind of leftover: 255 the base, 3.14159 the precision and the padded 7 the
// fill character. The line on standard error shows that stream to be usable too.
void writes_after() { std::cout << 255 << ' ' << 3.14159 << ' ' << std::setw(4) << 7 << '\n'; std::cerr << "err\n"; }

TEST(RunChecks, AStreamOneCheckBrokeIsMendedForTheNext) {
  struct Case {
    const char* name;
    CheckFn breaking;
  };
  for (const Case& c : {Case{"badbit", sets_badbit}, Case{"no buffer", drops_the_buffer},
                        Case{"exceptions", turns_on_exceptions}, Case{"format", writes_hexadecimal}}) {
    SCOPED_TRACE(c.name);
    // Both ways are tried, because without capture the checks write through to the buffers that
    // the streams had before the run.
    for (const bool capture : {true, false}) {
      const std::array checks{CheckDescriptor{.name = "breaks", .run = c.breaking},
                              CheckDescriptor{.name = "after", .run = writes_after}};
      // Made anew in each round, so that uncaptured text from an earlier one cannot be taken for
      // this one's.
      std::ostringstream out;
      std::ostringstream err;
      std::streambuf* const out_before = std::cout.rdbuf(out.rdbuf());
      std::streambuf* const err_before = std::cerr.rdbuf(err.rdbuf());
      RecordedEvents events;
      run_checks(plan_of(checks), EngineSettings{.threads = 1, .capture = capture}, events);
      // Put back before the assertions, because a failed ASSERT returns from the test, and the
      // streams would then point into string buffers that no longer exist.
      std::cout.rdbuf(out_before);
      std::cerr.rdbuf(err_before);
      ASSERT_EQ(events.results.size(), 2U);
      EXPECT_EQ(events.results[1].outcome, Outcome::passed);
      // One worker runs "breaks" before "after", so index 1 is the check that wrote. "breaks"
      // writes nothing itself, so without capture the two string streams together hold just the
      // text of "after".
      EXPECT_EQ(capture ? events.results[1].output : out.str() + err.str(), "255 3.14159    7\nerr\n");
      EXPECT_TRUE(std::cout.good() && std::cerr.good());
    }
  }
}

// With one worker no other check can be under way when "b" fails, so the log has to stop right at
// its end. "c" gets neither a start nor an end.
TEST(RunChecks, FailFastStartsNothingAfterAFailure) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = passes},
      CheckDescriptor{.name = "b", .run = fails},
      CheckDescriptor{.name = "c", .run = passes},
  };
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 1, .fail_fast = true}, events);
  EXPECT_EQ(events.log, (std::vector<std::string>{"start a", "end a passed", "start b", "end b failed"}));
}

// Six failures on three workers compete for the hint. Which of them gets it is left open, so the
// test counts the hints and does not look at a given check.
TEST(RunChecks, OnlyTheFirstFailureCarriesTheDebuggerHint) {
  constexpr std::array checks{
      CheckDescriptor{.name = "f0", .run = fails}, CheckDescriptor{.name = "f1", .run = fails},
      CheckDescriptor{.name = "f2", .run = fails}, CheckDescriptor{.name = "f3", .run = fails},
      CheckDescriptor{.name = "f4", .run = fails}, CheckDescriptor{.name = "f5", .run = fails},
  };
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 3}, events);
  ASSERT_EQ(events.results.size(), checks.size());
  const auto with_hint = std::count_if(events.results.begin(), events.results.end(), [](const CheckResult& result) {
    // The newline in front makes this match a hint at the start of a line and not the word
    // somewhere inside a message.
    return result.output.find("\nhint: ") != std::string::npos;
  });
  EXPECT_EQ(with_hint, 1);
  for (const CheckResult& result : events.results) {
    EXPECT_TRUE(result.output.starts_with("\ncheck '" + std::string{result.check->name} + "' failed at "))
        << result.output;
  }
}

// Whichever of the three thread starts is refused, all six checks must still end, and the
// shortfall must be told once.
TEST(RunChecks, RunsEveryCheckOnTheWorkersThatCouldBeStarted) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = passes}, CheckDescriptor{.name = "b", .run = fails},
      CheckDescriptor{.name = "c", .run = passes}, CheckDescriptor{.name = "d", .run = passes},
      CheckDescriptor{.name = "e", .run = fails},  CheckDescriptor{.name = "f", .run = passes},
  };
  // In sorted order, to be compared with the sorted ends of a run whose own order depends on the
  // workers.
  const std::vector<std::string> all_ends{"end a passed", "end b failed", "end c passed",
                                          "end d passed", "end e failed", "end f passed"};
  for (const std::size_t refused_start : {0U, 1U, 2U}) {
    SCOPED_TRACE("start " + std::to_string(refused_start) + " refused");
    std::size_t starts = 0;
    // Refuses the start with the number `refused_start` and grants the others. With 1, the first
    // call gets a thread and the second an error. The expected "short 1 of 3" also says that the
    // engine does not ask a third time, as that start would have been granted.
    const auto starter = [&](std::function<void()> work) -> Result<std::thread> {
      if (starts++ == refused_start) {
        return Error{"no threads left"};
      }
      return std::thread{std::move(work)};
    };
    RecordedEvents events;
    run_checks(plan_of(checks), EngineSettings{.threads = 3, .start_thread = starter}, events);

    std::vector<std::string> ends;
    std::vector<std::string> shortfalls;
    for (const std::string& line : events.log) {
      if (line.starts_with("end ")) {
        ends.push_back(line);
      } else if (line.starts_with("short ")) {
        shortfalls.push_back(line);
      }
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, all_ends);
    // With 0 refused no worker exists at all, and the ends checked above then come from the
    // calling thread.
    EXPECT_EQ(shortfalls,
              std::vector<std::string>{"short " + std::to_string(refused_start) + " of 3: no threads left"});
  }
}

TEST(RunChecks, WithNoWorkerTheCallingThreadRunsTheChecksInOrder) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = passes},
      CheckDescriptor{.name = "b", .run = fails},
  };
  // Drops the work it is given and reports an error, so the engine gets no thread however often it
  // asks.
  const auto refuse = [](std::function<void()>) -> Result<std::thread> { return Error{"no threads left"}; };
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 2, .start_thread = refuse}, events);
  // The shortfall is told before the first start, and the failure of "b" is an ordinary end, just
  // as on a worker.
  EXPECT_EQ(events.log, (std::vector<std::string>{"short 0 of 2: no threads left", "start a", "end a passed",
                                                  "start b", "end b failed"}));
}

// Standard input that yields one end-of-file per permit and blocks while there is none, so that a check reading
// it ends only after the test allowed it. The wait is bounded so that a fault fails the test instead of hanging.
class PermitInput final : public std::streambuf {
 public:
  // Permits are counted, so one given before the check starts to read is kept for it and not lost.
  void permit() {
    const std::lock_guard lock{mutex_};
    ++permits_;
    changed_.notify_all();
  }

 protected:
  // No characters are ever made available, so a read from the stream comes here. If no permit
  // arrives within 30 seconds the answer is end-of-file all the same, which lets the check and the
  // run end.
  int_type underflow() override {
    std::unique_lock lock{mutex_};
    if (changed_.wait_for(lock, std::chrono::seconds{30}, [this] { return permits_ > 0; })) {
      --permits_;
    }
    return traits_type::eof();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int permits_ = 0;
};

// Points `std::cin` at another buffer for the length of a scope. The replacement has to outlive
// this object, so it is declared first.
class InputSwap {
 public:
  explicit InputSwap(std::streambuf* replacement) : original_{std::cin.rdbuf(replacement)} {}
  ~InputSwap() {
    std::cin.rdbuf(original_);
    // Reading end-of-file leaves eofbit and failbit on the stream, which would make later reads
    // fail before they reach the buffer.
    std::cin.clear();
  }
  InputSwap(const InputSwap&) = delete;
  InputSwap& operator=(const InputSwap&) = delete;

 private:
  std::streambuf* original_;
};

// The state is cleared first because the check before this one left `std::cin` at end-of-file.
// Without that, `get` would return at once and "second" would end without waiting to be reported
// slow.
void waits_for_input() {
  std::cin.clear();
  std::cin.get();
}

// Lets a waiting check end only once it has been reported slow.
class SlowReleasesInput final : public EngineEvents {
 public:
  explicit SlowReleasesInput(PermitInput& input) : input_{input} {}
  void check_started(const CheckDescriptor& check) override { recorded.check_started(check); }
  // Records first and permits second, so the "slow" line is in the log before the check is able to
  // end.
  void check_slow(const CheckDescriptor& check) override {
    recorded.check_slow(check);
    input_.permit();
  }
  void check_finished(CheckResult result) override { recorded.check_finished(std::move(result)); }
  void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) override {
    recorded.workers_short(started, wanted, reason);
  }
  void end_failed(EndFailure failure) override { recorded.end_failed(std::move(failure)); }

  RecordedEvents recorded;

 private:
  PermitInput& input_;
};

// With a limit of zero, a check that runs is slow at once, and the input holds it until that has
// been told. A second report for the same check would add a line to the log. "ignored" has the
// same waiting function but is not run, so it is not slow either.
TEST(RunChecks, ReportsEachCheckRunningPastTheLimitOnce) {
  constexpr std::array checks{
      CheckDescriptor{.name = "first", .run = waits_for_input},
      CheckDescriptor{.name = "ignored", .ignore = true, .run = waits_for_input},
      CheckDescriptor{.name = "second", .run = waits_for_input},
  };
  PermitInput input;
  // Declared after `input`, so `std::cin` gets its own buffer back before the replacement is
  // destroyed.
  const InputSwap swap{&input};
  SlowReleasesInput events{input};
  run_checks(plan_of(checks), EngineSettings{.threads = 1, .slow_after = std::chrono::seconds{0}}, events);
  EXPECT_EQ(events.recorded.log,
            (std::vector<std::string>{"start first", "slow first", "end first passed", "start ignored",
                                      "end ignored ignored", "start second", "slow second", "end second passed"}));
}


// What check bodies and event handlers did, in one order. Check bodies are plain functions, so it is global.
class Happenings {
 public:
  void add(std::string line) {
    const std::lock_guard lock{mutex_};
    lines_.push_back(std::move(line));
  }
  // Hands out the lines and leaves the log empty under one lock, so the next round starts without
  // the lines of this one.
  std::vector<std::string> take() {
    const std::lock_guard lock{mutex_};
    return std::exchange(lines_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

Happenings happenings;

template <char Name>
void noted() {
  happenings.add(std::string{"run "} + Name);
}

// Set once per round; the wait is bounded so that a fault fails the test instead of hanging it.
class Flag {
 public:
  // The flag stays set until it is cleared, so a `set` that comes before the `wait` still counts.
  void set() {
    const std::lock_guard lock{mutex_};
    set_ = true;
    changed_.notify_all();
  }
  void clear() {
    const std::lock_guard lock{mutex_};
    set_ = false;
  }
  // Returns false if the flag was not set within 30 seconds, and at once if it is set already.
  [[nodiscard]] bool wait() {
    std::unique_lock lock{mutex_};
    return changed_.wait_for(lock, std::chrono::seconds{30}, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

Flag report_held;
Flag last_ran;

// Keeps one of the two workers busy until a handler is being held up. That ties the end of
// "holder", and the run of "last" after it, to the time of the blocked report.
void holds_until_report_held() {
  if (!report_held.wait()) {
    checkrun::fail("no report was held up");
  }
}
void sets_last_ran() { last_ran.set(); }

// Records every event into `happenings` too, and runs `react` inside the handler of the one logged as `trigger`.
class SharedLogEvents final : public EngineEvents {
 public:
  // Without a trigger the events are just recorded: no line of the log is empty, so the empty
  // `react_` is not called.
  SharedLogEvents() = default;
  SharedLogEvents(std::string trigger, std::function<void()> react)
      : trigger_{std::move(trigger)}, react_{std::move(react)} {}

  void check_started(const CheckDescriptor& check) override {
    recorded.check_started(check);
    told();
  }
  void check_slow(const CheckDescriptor& check) override {
    recorded.check_slow(check);
    told();
  }
  void check_finished(CheckResult result) override {
    recorded.check_finished(std::move(result));
    told();
  }
  void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) override {
    recorded.workers_short(started, wanted, reason);
    told();
  }
  void end_failed(EndFailure failure) override {
    recorded.end_failed(std::move(failure));
    told();
  }

  RecordedEvents recorded;

 private:
  // Works on the line recorded last, so it has to follow the recording directly. The line goes
  // into `happenings` before `react_` runs, and so is there even when `react_` throws.
  void told() {
    happenings.add(recorded.log.back());
    if (recorded.log.back() == trigger_) {
      react_();
    }
  }

  std::string trigger_;
  std::function<void()> react_;
};

// Gives the size of the log for a line that is not in it, which is past every line that is.
std::size_t position(const std::vector<std::string>& log, std::string_view line) {
  return static_cast<std::size_t>(std::find(log.begin(), log.end(), line) - log.begin());
}

// A report held up (a blocked pipe, a slow terminal) must not hold up the workers: with the first check's start or
// end still being told, the other worker finishes "holder" and runs "last" to its end.
TEST(RunChecks, WorkersGoOnWhileAReportIsHeldUp) {
  constexpr std::array checks{
      CheckDescriptor{.name = "first", .run = passes},
      CheckDescriptor{.name = "holder", .run = holds_until_report_held},
      CheckDescriptor{.name = "last", .run = sets_last_ran},
  };
  for (const std::string_view held : {"start first", "end first passed"}) {
    SCOPED_TRACE(held);
    // The flags are global and stay set, so without clearing them the second round would find both
    // set and prove nothing.
    report_held.clear();
    last_ran.clear();
    bool last_ran_meanwhile = false;
    // Runs inside the held handler. It has to release "holder" before it waits, because "last"
    // comes after "holder" in the plan. An engine whose workers waited for the report would leave
    // `last_ran` unset, and the wait would end in false.
    SharedLogEvents events{std::string{held}, [&] {
                             report_held.set();
                             last_ran_meanwhile = last_ran.wait();
                           }};
    run_checks(plan_of(checks), EngineSettings{.threads = 2}, events);
    // Only the recorded log counts here; the shared one is left empty for the next test.
    happenings.take();

    EXPECT_TRUE(last_ran_meanwhile);
    const std::vector<std::string>& log = events.recorded.log;
    std::vector<std::string> starts;
    std::vector<std::string> ends;
    for (const std::string& line : log) {
      (line.starts_with("start ") ? starts : ends).push_back(line);
    }
    // Two workers take checks and tell their starts apart, so the starts of "holder" and "last" may come either way.
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(starts, (std::vector<std::string>{"start first", "start holder", "start last"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"end first passed", "end holder passed", "end last passed"}));
    // However the workers interleave, a check's own start has to be told before its end.
    for (const CheckDescriptor& check : checks) {
      const std::string name{check.name};
      EXPECT_LT(position(log, "start " + name), position(log, "end " + name + " passed")) << name;
    }
  }
}

// A lone worker's check writes its output after its "test NAME ... " line, captured or not (a capture misses
// what other threads and the C streams write).
TEST(RunChecks, ALoneWorkerRunsACheckOnlyOnceItsStartWasTold) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = noted<'a'>},
      CheckDescriptor{.name = "b", .run = noted<'b'>},
      CheckDescriptor{.name = "c", .run = noted<'c'>},
  };
  // The order is the same in both modes. The "run" line is added by the check itself and the
  // others by the handlers, and the shared log shows how they fall.
  for (const bool capture : {true, false}) {
    SCOPED_TRACE(capture ? "captured" : "not captured");
    SharedLogEvents events;
    run_checks(plan_of(checks), EngineSettings{.threads = 1, .capture = capture}, events);
    EXPECT_EQ(happenings.take(), (std::vector<std::string>{"start a", "run a", "end a passed", "start b", "run b",
                                                           "end b passed", "start c", "run c", "end c passed"}));
  }
}

TEST(RunChecks, MemoryRunningOutWhileTellingEndsTheRun) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = noted<'a'>},
      CheckDescriptor{.name = "b", .run = noted<'b'>},
      CheckDescriptor{.name = "c", .run = noted<'c'>},
  };
  const auto refuse = [](std::function<void()>) -> Result<std::thread> { return Error{"no threads left"}; };
  struct Case {
    std::string_view failing;
    bool workers;
  };
  // In each case "b" is not run: a lone worker waits for its start to be told, and the calling thread that runs
  // the checks itself tells each end before taking the next.
  for (const Case& test : {Case{"start b", true}, Case{"end a passed", true}, Case{"end a passed", false}}) {
    SCOPED_TRACE(std::string{test.failing} + (test.workers ? ", one worker" : ", no worker"));
    // Made anew for each case, because a case without workers replaces `start_thread`.
    EngineSettings settings{.threads = 1};
    if (!test.workers) {
      settings.start_thread = refuse;
    }
    SharedLogEvents events{std::string{test.failing}, [] { throw std::bad_alloc{}; }};
    // The handler throws in the middle of the run, and the exception has to come out of
    // `run_checks` itself, with a worker or without one.
    EXPECT_THROW(run_checks(plan_of(checks), settings, events), std::bad_alloc);
    std::vector<std::string> runs;
    // Just the "run" lines are compared. They tell which checks were executed, whatever events
    // were still told around the failure.
    for (std::string& line : happenings.take()) {
      if (line.starts_with("run ")) {
        runs.push_back(std::move(line));
      }
    }
    EXPECT_EQ(runs, std::vector<std::string>{"run a"});
  }
}

}  // namespace
}  // namespace checkrun::detail

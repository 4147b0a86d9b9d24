#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ivrel/checkrun/assertions.h"
#include "engine.h"

namespace checkrun::detail {
namespace {

class RecordedEvents final : public EngineEvents {
 public:
  void check_started(const CheckDescriptor& check) override { log.push_back("start " + std::string{check.name}); }
  void check_slow(const CheckDescriptor& check) override { log.push_back("slow " + std::string{check.name}); }
  void check_finished(CheckResult result) override {
    static constexpr std::array words{"passed", "failed", "ignored"};
    log.push_back(std::string{"end "} + std::string{result.check->name} + " " +
                  words[static_cast<std::size_t>(result.outcome)]);
    results.push_back(std::move(result));
  }
  void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) override {
    log.push_back("short " + std::to_string(started) + " of " + std::to_string(wanted) + ": " + std::string{reason});
  }

  std::vector<std::string> log;
  std::vector<CheckResult> results;
};

std::vector<PlannedCheck> plan_of(std::span<const CheckDescriptor> checks) {
  std::vector<PlannedCheck> plan;
  for (const CheckDescriptor& check : checks) {
    plan.push_back(PlannedCheck{&check, check.ignore});
  }
  return plan;
}

constexpr int lines_per_writer = 300;

std::string expected_writing(int id) {
  std::string text;
  for (int line = 0; line < lines_per_writer; ++line) {
    text += "writer " + std::to_string(id) + (line % 2 == 0 ? " out " : " err ") + std::to_string(line) + "\n";
  }
  return text;
}

template <int Id>
void writer() {
  for (int line = 0; line < lines_per_writer; ++line) {
    (line % 2 == 0 ? std::cout : std::cerr) << "writer " << Id << (line % 2 == 0 ? " out " : " err ") << line << '\n';
  }
}

void passes() {}
void fails() { checkrun::fail("failed"); }

TEST(RunChecks, ConcurrentOutputLandsInEachChecksOwnBuffer) {
  constexpr std::array checks{
      CheckDescriptor{.name = "w0", .run = writer<0>}, CheckDescriptor{.name = "w1", .run = writer<1>},
      CheckDescriptor{.name = "w2", .run = writer<2>}, CheckDescriptor{.name = "w3", .run = writer<3>},
      CheckDescriptor{.name = "w4", .run = writer<4>}, CheckDescriptor{.name = "w5", .run = writer<5>},
      CheckDescriptor{.name = "w6", .run = writer<6>}, CheckDescriptor{.name = "w7", .run = writer<7>},
  };
  std::streambuf* const out_before = std::cout.rdbuf();
  std::streambuf* const err_before = std::cerr.rdbuf();
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 4}, events);

  ASSERT_EQ(events.results.size(), checks.size());
  for (const CheckResult& result : events.results) {
    SCOPED_TRACE(std::string{result.check->name});
    EXPECT_EQ(result.outcome, Outcome::passed);
    EXPECT_EQ(result.output, expected_writing(result.check->name[1] - '0'));
  }
  EXPECT_EQ(std::cout.rdbuf(), out_before);
  EXPECT_EQ(std::cerr.rdbuf(), err_before);
}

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
    return result.output.find("\nhint: ") != std::string::npos;
  });
  EXPECT_EQ(with_hint, 1);
  for (const CheckResult& result : events.results) {
    EXPECT_TRUE(result.output.starts_with("\ncheck '" + std::string{result.check->name} + "' failed at "))
        << result.output;
  }
}

TEST(RunChecks, RunsEveryCheckOnTheWorkersThatCouldBeStarted) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = passes}, CheckDescriptor{.name = "b", .run = fails},
      CheckDescriptor{.name = "c", .run = passes}, CheckDescriptor{.name = "d", .run = passes},
      CheckDescriptor{.name = "e", .run = fails},  CheckDescriptor{.name = "f", .run = passes},
  };
  const std::vector<std::string> all_ends{"end a passed", "end b failed", "end c passed",
                                          "end d passed", "end e failed", "end f passed"};
  for (const std::size_t refused_start : {0U, 1U, 2U}) {
    SCOPED_TRACE("start " + std::to_string(refused_start) + " refused");
    std::size_t starts = 0;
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
    EXPECT_EQ(shortfalls,
              std::vector<std::string>{"short " + std::to_string(refused_start) + " of 3: no threads left"});
  }
}

TEST(RunChecks, WithNoWorkerTheCallingThreadRunsTheChecksInOrder) {
  constexpr std::array checks{
      CheckDescriptor{.name = "a", .run = passes},
      CheckDescriptor{.name = "b", .run = fails},
  };
  const auto refuse = [](std::function<void()>) -> Result<std::thread> { return Error{"no threads left"}; };
  RecordedEvents events;
  run_checks(plan_of(checks), EngineSettings{.threads = 2, .start_thread = refuse}, events);
  EXPECT_EQ(events.log, (std::vector<std::string>{"short 0 of 2: no threads left", "start a", "end a passed",
                                                  "start b", "end b failed"}));
}

// Standard input that yields one end-of-file per permit and blocks while there is none, so that a check reading
// it ends only after the test allowed it. The wait is bounded so that a fault fails the test instead of hanging.
class PermitInput final : public std::streambuf {
 public:
  void permit() {
    const std::lock_guard lock{mutex_};
    ++permits_;
    changed_.notify_all();
  }

 protected:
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

class InputSwap {
 public:
  explicit InputSwap(std::streambuf* replacement) : original_{std::cin.rdbuf(replacement)} {}
  ~InputSwap() {
    std::cin.rdbuf(original_);
    std::cin.clear();
  }
  InputSwap(const InputSwap&) = delete;
  InputSwap& operator=(const InputSwap&) = delete;

 private:
  std::streambuf* original_;
};

void waits_for_input() {
  std::cin.clear();
  std::cin.get();
}

// Lets a waiting check end only once it has been reported slow.
class SlowReleasesInput final : public EngineEvents {
 public:
  explicit SlowReleasesInput(PermitInput& input) : input_{input} {}
  void check_started(const CheckDescriptor& check) override { recorded.check_started(check); }
  void check_slow(const CheckDescriptor& check) override {
    recorded.check_slow(check);
    input_.permit();
  }
  void check_finished(CheckResult result) override { recorded.check_finished(std::move(result)); }
  void workers_short(std::size_t started, std::size_t wanted, std::string_view reason) override {
    recorded.workers_short(started, wanted, reason);
  }

  RecordedEvents recorded;

 private:
  PermitInput& input_;
};

TEST(RunChecks, ReportsEachCheckRunningPastTheLimitOnce) {
  constexpr std::array checks{
      CheckDescriptor{.name = "first", .run = waits_for_input},
      CheckDescriptor{.name = "ignored", .ignore = true, .run = waits_for_input},
      CheckDescriptor{.name = "second", .run = waits_for_input},
  };
  PermitInput input;
  const InputSwap swap{&input};
  SlowReleasesInput events{input};
  run_checks(plan_of(checks), EngineSettings{.threads = 1, .slow_after = std::chrono::seconds{0}}, events);
  EXPECT_EQ(events.recorded.log,
            (std::vector<std::string>{"start first", "slow first", "end first passed", "start ignored",
                                      "end ignored ignored", "start second", "slow second", "end second passed"}));
}

}  // namespace
}  // namespace checkrun::detail

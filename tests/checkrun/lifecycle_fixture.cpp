// A check executable whose checks go beyond passing and failing: they skip themselves, pass only at a later
// attempt or never, pass only by ending their process, or are handed fixtures; the golden reports are its output.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ivrel/checkrun/checkrun.h"

namespace {

// The how-manieth time this check runs in this run: counted in a file under FIXTURE_STATE where that is set,
// so that attempts in processes of their own count too, else in this process.
int attempt_number(std::string_view check) {
  if (const char* folder = std::getenv("FIXTURE_STATE")) {
    const std::filesystem::path file = std::filesystem::path{folder} / std::string{check};
    std::ofstream{file, std::ios::app} << '.';
    return static_cast<int>(std::filesystem::file_size(file));
  }
  static std::mutex mutex;
  static std::map<std::string, int, std::less<>> counts;
  const std::lock_guard lock{mutex};
  return ++counts[std::string{check}];
}

}  // namespace

CHECKRUN_CHECK(passes) {}

CHECKRUN_CHECK(skips_needing_a_network) {
  std::cout << "probing the network\n";
  expect.skip("needs a network");
}

CHECKRUN_CHECK(skips_without_a_reason) { checkrun::skip(); }

CHECKRUN_CHECK(skips_after_a_failed_expectation) {
  expect.eq(1 + 1, 3);
  expect.skip("too late to skip");
}

CHECKRUN_CHECK(skips_an_ignored_check, checkrun::ignore("slow")) { expect.skip("not today"); }

CHECKRUN_CHECK(passes_at_the_second_attempt, checkrun::retries(2)) {
  const int attempt = attempt_number("passes_at_the_second_attempt");
  std::cout << "attempt " << attempt << "\n";
  CHECKRUN_EXPECT_EQ(attempt, 2);
}

CHECKRUN_CHECK(fails_every_attempt, checkrun::retries(1)) {
  std::cout << "attempt " << attempt_number("fails_every_attempt") << "\n";
  checkrun::fail("never works");
}

// Retried only where the run says so.
CHECKRUN_CHECK(passes_at_the_third_attempt) {
  const int attempt = attempt_number("passes_at_the_third_attempt");
  checkrun::check(attempt >= 3, "attempt >= 3");
}

// For runs of the same checks one after another: the third run is the one it fails in.
CHECKRUN_CHECK(fails_the_third_time, checkrun::retries(0)) {
  const int time = attempt_number("fails_the_third_time");
  checkrun::check(time != 3, "time != 3");
}

CHECKRUN_CHECK(never_retried, checkrun::retries(0)) {
  checkrun::check(attempt_number("never_retried") >= 2, "attempt_number(\"never_retried\") >= 2");
}

// Death checks, which run in processes of their own whatever the run's isolation.
CHECKRUN_CHECK(dies_by_exit, checkrun::exits(2, "bad port")) {
  std::cerr << "bad port 0\n";
  std::exit(2);
}

CHECKRUN_CHECK(dies_by_abort, checkrun::aborts()) { std::abort(); }

CHECKRUN_CHECK(dies_with_another_status, checkrun::exits(2)) { std::exit(3); }

// The text is on standard output, which is not where it was to be.
CHECKRUN_CHECK(dies_without_the_text, checkrun::exits(2, "bad port")) {
  std::cout << "bad port 0\n";
  std::cerr << "something else\n";
  std::exit(2);
}

CHECKRUN_CHECK(dies_not_at_all, checkrun::exits(1)) { std::cout << "still here\n"; }

CHECKRUN_CHECK(dies_failing_first, checkrun::exits(1)) { checkrun::fail("failed before it could exit"); }

CHECKRUN_CHECK(dies_skipping_first, checkrun::exits(1)) { checkrun::skip("nothing to end here"); }

// Fixtures: each says when it is made and ended, so that the reports show the order.
struct Scratch {
  Scratch() { std::cout << "scratch made\n"; }
  ~Scratch() { std::cout << "scratch ended\n"; }
  int uses = 0;
};

struct RefusesToStart {
  RefusesToStart() { throw std::runtime_error{"no disk"}; }
};

struct FailsToEnd {
  ~FailsToEnd() noexcept(false) { checkrun::fail("could not remove the folder"); }
};

// Records what it finds at the end through the Expect it was made with, and lets the check go on.
struct ChecksAtTheEnd {
  explicit ChecksAtTheEnd(checkrun::Expect& expect) : expect_{expect} {}
  ~ChecksAtTheEnd() { expect_.eq(open_files, 0); }
  checkrun::Expect& expect_;
  int open_files = 0;
};

struct SkipsWithoutADisk {
  SkipsWithoutADisk() { checkrun::skip("no scratch disk"); }
};

CHECKRUN_CHECK_WITH(fixture_made_and_ended, Scratch& scratch) {
  ++scratch.uses;
  std::cout << "body with " << scratch.uses << " use\n";
}

CHECKRUN_CHECK_WITH(fixture_ended_after_a_failure, Scratch& scratch) {
  ++scratch.uses;
  checkrun::fail("the body failed");
}

CHECKRUN_CHECK_WITH(fixture_fails_to_start, RefusesToStart& /*fixture*/) { std::cout << "never here\n"; }

CHECKRUN_CHECK_WITH(fixture_fails_to_end, const FailsToEnd& /*fixture*/) {}

CHECKRUN_CHECK_WITH(fixture_fails_to_end_after_a_failure, FailsToEnd& /*fixture*/) { checkrun::fail("first"); }

CHECKRUN_CHECK_WITH(fixture_checks_at_the_end, ChecksAtTheEnd& files) { files.open_files = 2; }

CHECKRUN_CHECK_WITH(fixture_skips, SkipsWithoutADisk& /*fixture*/, checkrun::kind(checkrun::CheckKind::integration)) {}

struct Word {
  std::string_view name;
  int length;
};
constexpr Word kWords[] = {{"one", 3}, {"three", 4}};

CHECKRUN_TABLE(fixture_per_row, kWords, const Word& row, Scratch& scratch) {
  scratch.uses += row.length;
  expect.eq(scratch.uses, static_cast<int>(row.name.size()));
}

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

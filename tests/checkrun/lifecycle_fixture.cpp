// A check executable whose checks go beyond passing and failing: they skip themselves, pass only at a later
// attempt, or never; the golden reports are its output.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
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

CHECKRUN_CHECK(never_retried, checkrun::retries(0)) {
  checkrun::check(attempt_number("never_retried") >= 2, "attempt_number(\"never_retried\") >= 2");
}

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

// 10,000 checks that do nothing, three that crash and one that never ends, spread among them: what a run in
// worker processes costs against one in the runner's process (bench/workers.sh). Run in this process the
// crashes and the hang would end or hold it, so `--skip hazard_` leaves them out there.
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ivrel/checkrun/checkrun.h"

namespace {

constexpr std::size_t check_count = 10'000;

void passes() {}

void crashes() { std::abort(); }

void hangs() {
  while (true) {
    std::this_thread::sleep_for(std::chrono::seconds{1});
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  std::vector<checkrun::CheckDescriptor> checks;
  names.reserve(check_count + 4);
  checks.reserve(check_count + 4);
  for (std::size_t i = 0; i < check_count; ++i) {
    std::string digits = std::to_string(i);
    names.push_back("check_" + std::string(5 - digits.size(), '0') + digits);
  }
  // Sorted by name, each hazard lands among the others: after check 2499, 4999 and 7499, and the hang after 9999.
  for (const char* name : {"check_02499_hazard_crash", "check_04999_hazard_crash", "check_07499_hazard_crash",
                           "check_09999_hazard_hang"}) {
    names.emplace_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool hazard = i >= check_count;
    checks.push_back(checkrun::CheckDescriptor{
        .name = names[i], .run = !hazard ? passes : names[i].ends_with("hang") ? hangs : crashes});
  }
  std::vector<const checkrun::CheckDescriptor*> registration;
  registration.reserve(checks.size());
  for (const checkrun::CheckDescriptor& check : checks) {
    registration.push_back(&check);
  }
  return checkrun::run_main(argc, argv, registration);
}

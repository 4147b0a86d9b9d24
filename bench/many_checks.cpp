// 100,000 checks that do nothing, for what the runner itself costs per check: a serial run against a parallel
// one (bench/runner.sh).
#include <string>
#include <vector>

#include "ivrel/checkrun/checkrun.h"

namespace {

constexpr std::size_t check_count = 100'000;

void passes() {}

}  // namespace

int main(int argc, char** argv) {
  // Names in registration order: "check_000000" and on.
  std::vector<std::string> names;
  names.reserve(check_count);
  for (std::size_t i = 0; i < check_count; ++i) {
    std::string digits = std::to_string(i);
    names.push_back("check_" + std::string(6 - digits.size(), '0') + digits);
  }
  std::vector<checkrun::CheckDescriptor> checks;
  checks.reserve(check_count);
  for (const std::string& name : names) {
    checks.push_back(checkrun::CheckDescriptor{.name = name, .run = passes});
  }
  std::vector<const checkrun::CheckDescriptor*> registration;
  registration.reserve(check_count);
  for (const checkrun::CheckDescriptor& check : checks) {
    registration.push_back(&check);
  }
  return checkrun::run_main(argc, argv, registration);
}

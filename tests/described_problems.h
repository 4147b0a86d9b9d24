// Every problem the definition check finds in a tree, worded as `describe` words it, in order.
#pragma once

#include <string>
#include <vector>

#include "ivrel/cmdline/check.h"

namespace testing_problems {

inline std::vector<std::string> described_problems(const cmdline::Command& root) {
  std::vector<std::string> out;
  for (const cmdline::DefinitionProblem& problem : cmdline::check(root)) out.push_back(cmdline::describe(problem));
  return out;
}

}  // namespace testing_problems

#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ivrel/checkrun/expect.h"

namespace checkrun {

struct Expect::State {
  struct Recorded {
    std::string message;  // with its context lines
    SourceLocation where;
  };
  mutable std::mutex mutex;
  std::vector<Recorded> failures;
  // Open contexts, outermost first.
  std::vector<std::string> contexts;
  // Contexts an exception left, innermost first: the check's end shows them with it.
  std::vector<std::string> unwound;
};

}  // namespace checkrun

#pragma once

#include <string>

#include "ivrel/checkrun/check_descriptor.h"

namespace checkrun::detail {

/// How a check ended, as reported.
enum class Outcome { passed, failed, ignored };

/// A finished check with what it wrote while captured (plus any failure report and note).
struct CheckResult {
  const CheckDescriptor* check = nullptr;
  Outcome outcome = Outcome::passed;
  std::string output{};
};

}  // namespace checkrun::detail

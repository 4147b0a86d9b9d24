#pragma once

#include <chrono>
#include <string>

#include "ivrel/checkrun/check_descriptor.h"

namespace checkrun::detail {

/// How long a check runs before it is reported as slow.
inline constexpr std::chrono::seconds slow_check_limit{60};

/// How a check ended, as reported.
enum class Outcome { passed, failed, ignored };

/// How the process of a check that ran in one of its own ended, where that failed the check before it could
/// report: by a crash (a signal, an exception), or by exiting.
enum class ProcessEnd { reported, crashed, exited };

/// A finished check with what it wrote while captured (plus any failure report and note).
struct CheckResult {
  const CheckDescriptor* check = nullptr;
  Outcome outcome = Outcome::passed;
  std::string output{};
  /// Why a failed check failed, in one text: its failure's message or the verdict's note.
  std::string message{};
  /// It failed only by running past its time limit.
  bool over_time_limit = false;
  /// Its process ended before it could report, which failed it.
  ProcessEnd process_end = ProcessEnd::reported;
  /// How long the check ran; zero when it did not.
  std::chrono::nanoseconds took{};
};

}  // namespace checkrun::detail

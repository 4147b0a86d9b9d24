#pragma once

#include <chrono>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
  /// It ran and skipped itself, with this reason.
  std::optional<std::string> skip_reason{};
  /// Its failed attempts before this one, oldest first, where it ran again after failing.
  std::vector<CheckResult> earlier_attempts{};
  /// How many attempts it was allowed: 1 and its retries.
  std::size_t attempts_allowed = 1;
};

/// It failed, ran again and passed.
inline bool is_flaky(const CheckResult& result) {
  return result.outcome == Outcome::passed && !result.earlier_attempts.empty();
}

/// Why an ignored check was: the reason it skipped with as it ran (none when that was empty), else its
/// descriptor's, if any.
inline std::optional<std::string_view> ignore_reason(const CheckResult& result) {
  if (result.skip_reason) {
    return result.skip_reason->empty() ? std::nullopt : std::optional<std::string_view>{*result.skip_reason};
  }
  return result.check->ignore_message;
}

}  // namespace checkrun::detail

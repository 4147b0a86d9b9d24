#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "ivrel/checkrun/check_descriptor.h"

#include "common/result.h"
#include "options/environment.h"

namespace checkrun::detail {

/// Past `warning` a check's time is shown as slow; past `failure` it fails when the limits are enforced. A time
/// equal to a limit counts as past it.
struct TimeThreshold {
  std::chrono::milliseconds warning{};
  std::chrono::milliseconds failure{};

  bool operator==(const TimeThreshold&) const = default;
};

/// How a check's time compares with its kind's limits.
enum class TimeClass { normal, warning, failure };

/// The limits of a time report, per kind of check.
struct TimeLimits {
  TimeThreshold unit{std::chrono::milliseconds{50}, std::chrono::milliseconds{100}};
  TimeThreshold integration{std::chrono::milliseconds{500}, std::chrono::milliseconds{1000}};
  TimeThreshold documentation{std::chrono::milliseconds{500}, std::chrono::milliseconds{1000}};
  /// A check past its failure limit fails (--ensure-time).
  bool enforced = false;

  /// The limits of a check of `kind`.
  [[nodiscard]] const TimeThreshold& threshold(CheckKind kind) const;
  /// Where `took` lies for a check of `kind`.
  [[nodiscard]] TimeClass classify(CheckKind kind, std::chrono::nanoseconds took) const;

  bool operator==(const TimeLimits&) const = default;
};

/// The default limits, each kind's replaced by its environment setting (CHECKRUN_TEST_TIME_UNIT,
/// CHECKRUN_TEST_TIME_INTEGRATION, CHECKRUN_TEST_TIME_DOCTEST: "WARNING,FAILURE" in milliseconds). The error's
/// reason names the setting.
Result<TimeLimits> read_time_limits(const Environment& env, bool enforced);

}  // namespace checkrun::detail

/*
 * Reads the limits of a time report and sorts measured times by them. read_time_limits starts from
 * the defaults and replaces a kind's limits when its setting is present; classify then compares a
 * check's time with the limits of its kind.
 */
#include "options/time_limits.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "ivrel/text/escape.h"

#include "options/number.h"

namespace checkrun::detail {

namespace {

Result<TimeThreshold> threshold(std::string_view name, const std::optional<std::string>& setting,
                                const TimeThreshold& fallback) {
  if (!setting) {
    return fallback;
  }
  const std::string_view value = *setting;
  // Splits at the first comma. In "50,100,200" the second part is "100,200", which fails as a
  // number.
  const std::size_t comma = value.find(',');
  const auto warning = parse_unsigned(value.substr(0, comma));
  // Without a comma there is no failure limit. The reason is left empty because only ok() is
  // consulted and the message below covers every case.
  const auto failure =
      comma == std::string_view::npos ? Result<std::uint64_t>{Error{""}} : parse_unsigned(value.substr(comma + 1));
  // Past this a count of milliseconds no longer fits the clock's nanoseconds.
  constexpr std::uint64_t largest = 9'000'000'000'000;
  // The largest limit allowed is 9.0e18 nanoseconds, just under the 9.22e18 a signed 64-bit count
  // can hold. classify compares in nanoseconds, so a larger limit could overflow there.
  if (!warning.ok() || !failure.ok() || warning.value() > largest || failure.value() > largest) {
    return Error{std::string{name} +
                 " must be two numbers of milliseconds separated by a comma, the warning and the failure limit (was " +
                 text::quoted(value) + ")"};
  }
  // Equal limits are accepted: with "100,100" a check goes straight from normal to failure.
  if (warning.value() > failure.value()) {
    return Error{std::string{name} + " sets a warning limit above its failure limit (was " + text::quoted(value) +
                 ")"};
  }
  return TimeThreshold{std::chrono::milliseconds{warning.value()}, std::chrono::milliseconds{failure.value()}};
}

}  // namespace

const TimeThreshold& TimeLimits::threshold(CheckKind kind) const {
  // A kind that is neither integration nor documentation gets the unit limits.
  return kind == CheckKind::integration ? integration : kind == CheckKind::documentation ? documentation : unit;
}

TimeClass TimeLimits::classify(CheckKind kind, std::chrono::nanoseconds took) const {
  const TimeThreshold& limits = threshold(kind);
  // The failure limit is tested first, since a time past it is past the warning limit too. With
  // 50,100 a check of 49 ms is normal, 50 ms a warning and 100 ms a failure. The enforced flag
  // plays no part here.
  if (took >= limits.failure) {
    return TimeClass::failure;
  }
  return took >= limits.warning ? TimeClass::warning : TimeClass::normal;
}

Result<TimeLimits> read_time_limits(const Environment& env, bool enforced) {
  TimeLimits limits;
  limits.enforced = enforced;
  // The default passed in is kept when the setting is absent. If several settings are malformed,
  // the first in the order unit, integration, doctest is named.
  const auto unit = threshold("CHECKRUN_TEST_TIME_UNIT", env.time_unit, limits.unit);
  if (!unit.ok()) {
    return unit.error();
  }
  const auto integration = threshold("CHECKRUN_TEST_TIME_INTEGRATION", env.time_integration, limits.integration);
  if (!integration.ok()) {
    return integration.error();
  }
  const auto documentation = threshold("CHECKRUN_TEST_TIME_DOCTEST", env.time_doctest, limits.documentation);
  if (!documentation.ok()) {
    return documentation.error();
  }
  limits.unit = unit.value();
  limits.integration = integration.value();
  limits.documentation = documentation.value();
  return limits;
}

}  // namespace checkrun::detail

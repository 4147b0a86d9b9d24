/*
 * Checks how a running time is sorted into normal, warning or failure by the limits of its kind of
 * check, and how times are written as text.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "options/time_limits.h"
#include "report/time_text.h"

namespace checkrun::detail {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(TimeLimits, EachKindHasItsOwnLimitsAndALimitReachedCounts) {
  TimeLimits limits;
  limits.unit = {milliseconds{10}, milliseconds{20}};
  limits.integration = {milliseconds{100}, milliseconds{200}};
  limits.documentation = {milliseconds{1000}, milliseconds{2000}};
  struct Case {
    CheckKind kind;
    nanoseconds took;
    TimeClass expected;
  };
  // A limit belongs to the class it opens: for a unit check 9,999,999 ns is normal, 10 ms a
  // warning, 1 ns below 20 ms still a warning, and 20 ms a failure. The limits differ tenfold
  // between kinds, so 150 ms, a warning here, would be a failure under the unit limits.
  const Case cases[] = {
      {CheckKind::unit, milliseconds{10} - nanoseconds{1}, TimeClass::normal},
      {CheckKind::unit, milliseconds{10}, TimeClass::warning},
      {CheckKind::unit, milliseconds{20} - nanoseconds{1}, TimeClass::warning},
      {CheckKind::unit, milliseconds{20}, TimeClass::failure},
      {CheckKind::integration, milliseconds{99}, TimeClass::normal},
      {CheckKind::integration, milliseconds{150}, TimeClass::warning},
      {CheckKind::integration, milliseconds{200}, TimeClass::failure},
      {CheckKind::documentation, milliseconds{999}, TimeClass::normal},
      {CheckKind::documentation, milliseconds{1999}, TimeClass::warning},
      {CheckKind::documentation, std::chrono::hours{1}, TimeClass::failure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    SCOPED_TRACE(c.took.count());
    EXPECT_EQ(limits.classify(c.kind, c.took), c.expected);
  }
}

// Small and large values must both stay in plain digits: 1 ns has nine decimals, and 30 hours give
// 30 * 3600 = 108000. Labels round to three decimals, so 1.23456789 s becomes 1.235.
TEST(TimeLimits, SecondsAreWrittenWithoutExponent) {
  EXPECT_EQ(seconds_text(in_seconds(nanoseconds{0})), "0");
  EXPECT_EQ(seconds_text(in_seconds(nanoseconds{12'345})), "0.000012345");
  EXPECT_EQ(seconds_text(in_seconds(nanoseconds{1})), "0.000000001");
  EXPECT_EQ(seconds_text(in_seconds(milliseconds{1'500})), "1.5");
  EXPECT_EQ(seconds_text(in_seconds(std::chrono::hours{30})), "108000");
  EXPECT_EQ(seconds_text(2.0 / 3.0, 2), "0.67");
  EXPECT_EQ(time_label(nanoseconds{0}), "<0.000s>");
  EXPECT_EQ(time_label(nanoseconds{1'234'567'890}), "<1.235s>");
  EXPECT_EQ(time_label(std::chrono::minutes{2}), "<120.000s>");
}

}  // namespace
}  // namespace checkrun::detail

/*
 * Drives a `SlowWatch` with made-up time points, so a limit of 60 s is tested without waiting: a
 * check is overdue exactly at its start plus the limit, and once reported it no longer sets the
 * next deadline.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "run/slow_watch.h"

namespace checkrun::detail {
namespace {

using namespace std::chrono_literals;

TEST(SlowWatch, ReportsEachCheckOnceWhenItPassesTheLimit) {
  const SlowWatch::Clock::time_point t0{};
  SlowWatch watch{60s};
  EXPECT_FALSE(watch.next_deadline().has_value());

  watch.started(0, t0);
  watch.started(1, t0 + 10s);
  watch.started(2, t0 + 20s);
  EXPECT_EQ(watch.next_deadline(), t0 + 60s);
  EXPECT_TRUE(watch.take_overdue(t0 + 59s).empty());

  EXPECT_EQ(watch.take_overdue(t0 + 60s), std::vector<std::size_t>{0});
  EXPECT_EQ(watch.next_deadline(), t0 + 70s);
  EXPECT_TRUE(watch.take_overdue(t0 + 65s).empty());

  // Check 1 was due at t0 + 70s; finishing removes it, so check 2 is next at 20 + 60 = 80.
  watch.finished(1);
  EXPECT_EQ(watch.next_deadline(), t0 + 80s);
  EXPECT_EQ(watch.take_overdue(t0 + 200s), std::vector<std::size_t>{2});
  EXPECT_FALSE(watch.next_deadline().has_value());
  EXPECT_TRUE(watch.take_overdue(t0 + 300s).empty());

  // A finished check that had been reported no longer counts; a new one is watched afresh.
  watch.finished(0);
  watch.finished(2);
  watch.started(3, t0 + 300s);
  EXPECT_EQ(watch.next_deadline(), t0 + 360s);
}

}  // namespace
}  // namespace checkrun::detail

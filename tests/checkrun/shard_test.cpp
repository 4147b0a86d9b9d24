/*
 * Tests how a shard is read from settings and how it then cuts down a selection. `read_shard` gets
 * hand-built environments and yields no shard, a shard, or an error with its reason. `keep_shard`
 * edits a selection in place: it deals the checks out by rank in name order, leaves the kept ones
 * in the order given, and adds what it drops to `filtered_out`.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "options/shard_setting.h"
#include "select/shard.h"

namespace checkrun::detail {
namespace {

// An argument of `nullopt` stands for a variable that is not set, which differs from an empty one:
// an empty total is an error below. The second pair defaults to unset, so two arguments describe a
// case with the first pair alone.
Environment sharded(std::optional<std::string> gtest_total, std::optional<std::string> gtest_index,
                    std::optional<std::string> bazel_total = std::nullopt,
                    std::optional<std::string> bazel_index = std::nullopt) {
  Environment env;
  env.gtest_shards.total = std::move(gtest_total);
  env.gtest_shards.index = std::move(gtest_index);
  env.bazel_shards.total = std::move(bazel_total);
  env.bazel_shards.index = std::move(bazel_index);
  return env;
}

TEST(ReadShard, FromEitherPairOfSettings) {
  struct Case {
    const char* description;
    Environment env;
    std::optional<Shard> shard;
  };
  const std::vector<Case> cases{
      {"nothing set", sharded(std::nullopt, std::nullopt), std::nullopt},
      {"GoogleTest's pair", sharded("3", "1"), Shard{3, 1}},
      {"Bazel's pair", sharded(std::nullopt, std::nullopt, "4", "0"), Shard{4, 0}},
      {"both pairs, agreeing", sharded("2", "1", "2", "1"), Shard{2, 1}},
      {"a single shard", sharded("1", "0"), Shard{1, 0}},
      {"more shards than anyone has checks", sharded("1000", "999"), Shard{1000, 999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const auto shard = read_shard(c.env);
    ASSERT_TRUE(shard.ok()) << shard.error().reason;
    // Both sides are optionals, so the row with nothing set passes only if the read succeeds and
    // yields no shard.
    EXPECT_EQ(shard.value(), c.shard);
  }
}

// Reasons are compared whole, so their wording is fixed here. With total and index both "0" the
// index is out of range too, yet the reason names the total, so that rule comes first. In the last
// row each pair is valid alone and only their difference is refused.
TEST(ReadShard, RefusesWhatNoShardCanBeMadeOf) {
  struct Case {
    Environment env;
    const char* reason;
  };
  const std::vector<Case> cases{
      {sharded("3", std::nullopt), "GTEST_TOTAL_SHARDS is set but GTEST_SHARD_INDEX is not; a shard needs both."},
      {sharded(std::nullopt, std::nullopt, std::nullopt, "0"),
       "TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not; a shard needs both."},
      {sharded("three", "0"), "GTEST_TOTAL_SHARDS is 'three', should be a whole number."},
      {sharded("3", "-1"), "GTEST_SHARD_INDEX is '-1', should be a whole number."},
      {sharded("+3", "1"), "GTEST_TOTAL_SHARDS is '+3', should be a whole number."},
      {sharded("3 ", "1"), "GTEST_TOTAL_SHARDS is '3 ', should be a whole number."},
      {sharded("", "0"), "GTEST_TOTAL_SHARDS is '', should be a whole number."},
      {sharded("99999999999999999999999", "0"),
       "GTEST_TOTAL_SHARDS is '99999999999999999999999', should be a whole number."},
      {sharded("0", "0"), "GTEST_TOTAL_SHARDS is 0, should be at least 1."},
      {sharded("3", "3"), "GTEST_SHARD_INDEX is 3, should be less than GTEST_TOTAL_SHARDS (3)."},
      {sharded(std::nullopt, std::nullopt, "2", "5"), "TEST_SHARD_INDEX is 5, should be less than TEST_TOTAL_SHARDS (2)."},
      {sharded("2", "0", "2", "1"),
       "GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX disagree with TEST_TOTAL_SHARDS and TEST_SHARD_INDEX."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto shard = read_shard(c.env);
    ASSERT_FALSE(shard.ok());
    EXPECT_EQ(shard.error().reason, c.reason);
  }
}

// Given out of the order of their names, as a program may register them.
constexpr std::array shard_checks{
    CheckDescriptor{.name = "echo"},  CheckDescriptor{.name = "alpha"}, CheckDescriptor{.name = "delta", .ignore = true},
    CheckDescriptor{.name = "bravo"}, CheckDescriptor{.name = "charlie"},
};

Selection all_checks() {
  Selection selection;
  selection.filtered_out = 2;  // by filters before the shard is taken
  // Taken by reference, since the selection keeps the address of each element; the address of a
  // loop copy would dangle.
  for (const CheckDescriptor& check : shard_checks) {
    selection.checks.push_back({&check, check.ignore});
  }
  return selection;
}

std::vector<std::string> names(const Selection& selection) {
  std::vector<std::string> out;
  for (const PlannedCheck& planned : selection.checks) {
    out.emplace_back(planned.check->name);
  }
  return out;
}

// By name the ranks are alpha 0, bravo 1, charlie 2, delta 3, echo 4, and a check belongs to the
// shard whose index equals its rank modulo the total. With {3, 1} ranks 1 and 4 stay, listed as
// echo, bravo because echo was given first. With {7, 5} no rank fits and the shard is empty.
TEST(KeepShard, DealsTheChecksOutInTheOrderOfTheirNames) {
  struct Case {
    Shard shard;
    std::vector<std::string> kept;  // in the order given
  };
  const std::vector<Case> cases{
      {{1, 0}, {"echo", "alpha", "delta", "bravo", "charlie"}},
      {{2, 0}, {"echo", "alpha", "charlie"}},
      {{2, 1}, {"delta", "bravo"}},
      {{3, 0}, {"alpha", "delta"}},
      {{3, 1}, {"echo", "bravo"}},
      {{3, 2}, {"charlie"}},
      {{7, 4}, {"echo"}},
      {{7, 5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.shard.index) + " of " + std::to_string(c.shard.total));
    Selection selection = all_checks();
    keep_shard(selection, c.shard);
    EXPECT_EQ(names(selection), c.kept);
    // The 2 dropped earlier stay counted: shard {2, 0} keeps 3 of 5, so the count becomes 2 + 5 -
    // 3 = 4.
    EXPECT_EQ(selection.filtered_out, 2 + shard_checks.size() - c.kept.size());
  }
}

TEST(KeepShard, AnIgnoredCheckStaysIgnoredInItsShard) {
  Selection selection = all_checks();
  keep_shard(selection, {2, 1});
  // Ends the test before the indexing below if the size is wrong. Ranks 1 and 3 are kept, and
  // delta comes first because it was given before bravo.
  ASSERT_EQ(selection.checks.size(), 2u);
  EXPECT_TRUE(selection.checks[0].ignored);   // delta
  EXPECT_FALSE(selection.checks[1].ignored);  // bravo
}

}  // namespace
}  // namespace checkrun::detail

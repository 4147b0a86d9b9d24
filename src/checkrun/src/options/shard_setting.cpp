/*
 * Reads the two pairs of shard settings, checks each by itself and then reconciles them. Both
 * pairs are checked even when one would do, so a fault in either is an error.
 */
#include "options/shard_setting.h"

#include <algorithm>
#include <string>

#include "ivrel/text/escape.h"
#include "options/number.h"

namespace checkrun::detail {

namespace {

// Stricter than parse_unsigned, which accepts "+3"; here that is refused. Empty, malformed and too
// large values share one message.
Result<std::size_t> whole_number(const char* name, const std::string& value) {
  // Digits only: a sign or a space in a CI setting is a mistake worth naming.
  const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  const auto number = digits ? parse_unsigned(value) : Result<std::uint64_t>{Error{"not a whole number"}};
  if (!number.ok() || number.value() > static_cast<std::uint64_t>(static_cast<std::size_t>(-1))) {
    return Error{std::string{name} + " is " + text::quoted(value) + ", should be a whole number."};
  }
  return static_cast<std::size_t>(number.value());
}

Result<std::optional<Shard>> read_pair(const ShardSettings& settings) {
  if (!settings.total && !settings.index) {
    return std::optional<Shard>{};
  }
  if (!settings.total || !settings.index) {
    // Exactly one of the two is set here. With only GTEST_SHARD_INDEX set, that is the given name
    // and GTEST_TOTAL_SHARDS the missing one.
    const char* missing = settings.total ? settings.index_name : settings.total_name;
    const char* given = settings.total ? settings.total_name : settings.index_name;
    return Error{std::string{given} + " is set but " + missing + " is not; a shard needs both."};
  }
  const auto total = whole_number(settings.total_name, *settings.total);
  if (!total.ok()) {
    return total.error();
  }
  const auto index = whole_number(settings.index_name, *settings.index);
  if (!index.ok()) {
    return index.error();
  }
  // Tested before the index, because with a total of 0 the next test would refuse every index and
  // blame the wrong setting.
  if (total.value() == 0) {
    return Error{std::string{settings.total_name} + " is 0, should be at least 1."};
  }
  // Indexes count from 0: a total of 3 allows 0, 1 and 2. Both texts consist of digits by now, so
  // the message shows them unquoted.
  if (index.value() >= total.value()) {
    return Error{std::string{settings.index_name} + " is " + *settings.index + ", should be less than " +
                 settings.total_name + " (" + *settings.total + ")."};
  }
  return std::optional<Shard>{Shard{total.value(), index.value()}};
}

}  // namespace

Result<std::optional<Shard>> read_shard(const Environment& env) {
  const auto gtest = read_pair(env.gtest_shards);
  if (!gtest.ok()) {
    return gtest.error();
  }
  const auto bazel = read_pair(env.bazel_shards);
  if (!bazel.ok()) {
    return bazel.error();
  }
  if (gtest.value() && bazel.value() && *gtest.value() != *bazel.value()) {
    return Error{"GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX disagree with TEST_TOTAL_SHARDS and TEST_SHARD_INDEX."};
  }
  // If both pairs are set they are equal here, so it does not matter which is returned.
  return gtest.value() ? gtest.value() : bazel.value();
}

}  // namespace checkrun::detail

#pragma once

#include <optional>
#include <string>

namespace checkrun::detail {

/// One way of asking a run for a shard: its two settings, by name, as set.
struct ShardSettings {
  const char* total_name = "";
  const char* index_name = "";
  std::optional<std::string> total{};
  std::optional<std::string> index{};
};

/// The environment settings the runner reads, taken once before anything runs.
struct Environment {
  /// CHECKRUN_TEST_THREADS as set (validated only when it is used).
  std::optional<std::string> test_threads{};
  /// CHECKRUN_UNSTABLE_OPTIONS is exactly "1": `-Z unstable-options` is allowed.
  bool unstable_options = false;
  /// CHECKRUN_TEST_TIME_UNIT, _INTEGRATION and _DOCTEST as set: a time report's limits per kind of check.
  std::optional<std::string> time_unit{};
  std::optional<std::string> time_integration{};
  std::optional<std::string> time_doctest{};
  /// NO_COLOR is set and not empty: automatic colouring is off.
  bool no_color = false;
  /// CHECKRUN_ISOLATE as set (validated when the options are).
  std::optional<std::string> isolate{};
  /// CHECKRUN_RETRIES as set: how many times a failed check runs again, where it does not say.
  std::optional<std::string> retries{};
  /// CHECKRUN_REPEAT as set: how many times the selected checks run, stopping after a run in which one fails.
  std::optional<std::string> repeat{};
  /// CHECKRUN_SKIP_STATUS as set: the exit status of a run whose checks were all ignored, for CTest's
  /// SKIP_RETURN_CODE.
  std::optional<std::string> skip_status{};
  /// GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX; Bazel's TEST_TOTAL_SHARDS and TEST_SHARD_INDEX.
  ShardSettings gtest_shards{"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"};
  ShardSettings bazel_shards{"TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX"};
  /// Bazel's TEST_SHARD_STATUS_FILE, touched to say that sharding is understood.
  std::optional<std::string> shard_status_file{};
  /// Bazel's TEST_PREMATURE_EXIT_FILE: there from the start of a run until its normal end.
  std::optional<std::string> premature_exit_file{};
  /// Reports to files beside the one on standard output: CHECKRUN_JUNIT_FILE and Bazel's XML_OUTPUT_FILE
  /// (JUnit), CHECKRUN_JSON_FILE (JSON).
  std::optional<std::string> junit_file{};
  std::optional<std::string> xml_output_file{};
  std::optional<std::string> json_file{};
};

/// Reads the settings from the process environment.
Environment read_environment();

}  // namespace checkrun::detail

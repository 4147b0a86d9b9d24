#pragma once

#include <optional>
#include <string>

namespace checkrun::detail {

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
};

/// Reads the settings from the process environment.
Environment read_environment();

}  // namespace checkrun::detail

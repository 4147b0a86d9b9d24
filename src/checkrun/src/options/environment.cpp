/*
 * Copies the settings out of the process environment as raw text, except two flags decided here; a
 * malformed value passes through unreported.
 */
#include "options/environment.h"

#include <cstdlib>
#include <string_view>

namespace checkrun::detail {

namespace {

// Unset gives nullopt, set but empty gives an empty string. The text is copied because a later
// change to the environment may invalidate getenv's pointer.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string{value};
}

}  // namespace

Environment read_environment() {
  Environment env;
  env.test_threads = variable("CHECKRUN_TEST_THREADS");
  // An unset variable compares unequal, so it gives false, as do "true" and "01".
  env.unstable_options = variable("CHECKRUN_UNSTABLE_OPTIONS") == std::string_view{"1"};
  env.time_unit = variable("CHECKRUN_TEST_TIME_UNIT");
  env.time_integration = variable("CHECKRUN_TEST_TIME_INTEGRATION");
  env.time_doctest = variable("CHECKRUN_TEST_TIME_DOCTEST");
  const auto no_color = variable("NO_COLOR");
  // Any text counts: "0" also sets it.
  env.no_color = no_color.has_value() && !no_color->empty();
  env.isolate = variable("CHECKRUN_ISOLATE");
  env.retries = variable("CHECKRUN_RETRIES");
  env.repeat = variable("CHECKRUN_REPEAT");
  env.skip_status = variable("CHECKRUN_SKIP_STATUS");
  // Pointers, so that the loop fills `env` itself; each entry brings its own variable names.
  for (ShardSettings* shards : {&env.gtest_shards, &env.bazel_shards}) {
    shards->total = variable(shards->total_name);
    shards->index = variable(shards->index_name);
  }
  env.shard_status_file = variable("TEST_SHARD_STATUS_FILE");
  env.premature_exit_file = variable("TEST_PREMATURE_EXIT_FILE");
  env.junit_file = variable("CHECKRUN_JUNIT_FILE");
  env.xml_output_file = variable("XML_OUTPUT_FILE");
  env.json_file = variable("CHECKRUN_JSON_FILE");
  return env;
}

}  // namespace checkrun::detail

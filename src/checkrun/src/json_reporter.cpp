/*
 * Reports a run as a stream of JSON objects, one to a line, each handed to the console in a single
 * write. Suite events carry the counts for the whole run, and test events carry a check's name and
 * what became of it. Free text goes through append_json_string, which supplies the quotes and
 * escapes, while numbers and fixed words are spliced in as they are.
 */
#include "json_reporter.h"

#include "check_time.h"

#include "ivrel/text/json.h"

namespace checkrun::detail {

void JsonReporter::run_start(std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
  std::string line = R"({ "type": "suite", "event": "started", "test_count": )" + std::to_string(count);
  if (shuffle_seed) {
    line += R"(, "shuffle_seed": )" + std::to_string(*shuffle_seed);
  }
  console_.write(line + " }\n");
}

void JsonReporter::check_start(const CheckDescriptor& check) {
  std::string line = R"({ "type": "test", "event": "started", "name": )";
  text::append_json_string(line, check.name);
  console_.write(line + " }\n");
}

void JsonReporter::check_slow(const CheckDescriptor& check) {
  std::string line = R"({ "type": "test", "event": "timeout", "name": )";
  text::append_json_string(line, check.name);
  console_.write(line + " }\n");
}

void JsonReporter::check_result(const CheckResult& result) {
  std::string extra;
  // An ignored check did not run, so it gets no time even when times are reported.
  if (settings_.time_limits && result.outcome != Outcome::ignored) {
    extra += R"(, "exec_time": )" + seconds_text(in_seconds(result.took));
  }
  // Leaves the key out altogether when the check wrote nothing, rather than giving an empty
  // string.
  const auto add_output = [&] {
    if (!result.output.empty()) {
      extra += R"(, "stdout": )";
      text::append_json_string(extra, result.output);
    }
  };
  switch (result.outcome) {
    case Outcome::passed:
      // A passing check's output appears on request, whereas a failing one's is added regardless
      // of the setting.
      if (settings_.show_output) {
        add_output();
      }
      write_check_event(*result.check, "ok", extra);
      break;
    case Outcome::failed:
      add_output();
      if (result.over_time_limit) {
        extra += R"(, "reason": "time limit exceeded")";
      }
      write_check_event(*result.check, "failed", extra);
      break;
    case Outcome::ignored:
      if (const auto message = result.check->ignore_message) {
        extra += R"(, "message": )";
        text::append_json_string(extra, *message);
      }
      write_check_event(*result.check, "ignored", extra);
      break;
  }
}

void JsonReporter::run_end(const RunTotals& totals) {
  const std::string seconds = seconds_text(totals.seconds);
  // The failed count alone decides the event, so a run in which every check was ignored or
  // filtered out still ends with "ok".
  console_.write(R"({ "type": "suite", "event": ")" + std::string{totals.failed == 0 ? "ok" : "failed"} +
                 R"(", "passed": )" + std::to_string(totals.passed) + R"(, "failed": )" +
                 std::to_string(totals.failed) + R"(, "ignored": )" + std::to_string(totals.ignored) +
                 R"(, "measured": 0, "filtered_out": )" + std::to_string(totals.filtered_out) +
                 R"(, "exec_time": )" + seconds + " }\n");
}

// `event` and `extra` are inserted unescaped. `extra` must be empty or begin with a comma and hold
// complete members: `, "message": "slow"` after the event "ignored" gives `"event": "ignored",
// "message": "slow" }`.
void JsonReporter::write_check_event(const CheckDescriptor& check, std::string_view event, std::string_view extra) {
  std::string line = R"({ "type": "test", "name": )";
  text::append_json_string(line, check.name);
  line += R"(, "event": ")";
  line += event;
  line += '"';
  line += extra;
  console_.write(line + " }\n");
}

}  // namespace checkrun::detail

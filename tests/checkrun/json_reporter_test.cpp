#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/json_reporter.h"

namespace checkrun::detail {
namespace {

constexpr CheckDescriptor slow{.name = "slow \"one\""};

// Whole seconds, tiny and huge durations: the harness writes them in fixed notation, never with an exponent.
TEST(JsonReporter, ExecTimeIsWrittenWithoutExponent) {
  struct Case {
    double seconds;
    std::string written;
  };
  const std::vector<Case> cases{
      {0.0, "0"}, {2.0, "2"}, {1.5, "1.5"}, {0.000012, "0.000012"}, {1e-9, "0.000000001"}, {12345678.25, "12345678.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    StringOutput out;
    Console console{out, false};
    JsonReporter reporter{console, {}};
    reporter.run_end(RunTotals{.passed = 1, .seconds = c.seconds});
    EXPECT_EQ(out.text(), R"({ "type": "suite", "event": "ok", "passed": 1, "failed": 0, "ignored": 0, )"
                          R"("measured": 0, "filtered_out": 0, "exec_time": )" +
                              c.written + " }\n");
  }
}

// No golden run lasts long enough to be reported slow. Colour is on, and JSON must still carry none.
TEST(JsonReporter, SlowCheckIsATimeoutEvent) {
  StringOutput out;
  Console console{out, true};
  JsonReporter reporter{console, {}};
  reporter.check_slow(slow);
  EXPECT_EQ(out.text(), "{ \"type\": \"test\", \"event\": \"timeout\", \"name\": \"slow \\\"one\\\"\" }\n");
}

}  // namespace
}  // namespace checkrun::detail

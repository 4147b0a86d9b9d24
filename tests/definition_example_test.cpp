// The example at the top of definition.h, compiled and run as it stands there:
// the build extracts it into definition_example.inc, so that it cannot rot.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace definition_example_test {

using testing_argv::Argv;
using testing_argv::show;

// What the example handed on: the values it read, or the error it reported.
std::string seen;

int report(const cmdline::ParseError& error) {
  seen = "error: " + error.message();
  return error.exit_code();
}

int show_notes(bool pin, const std::vector<std::string_view>& tags, std::uint32_t limit,
               std::optional<std::string_view> from) {
  seen = "pin=" + std::string(pin ? "true" : "false") + " tags=[";
  for (const std::string_view tag : tags) {
    seen += (seen.back() == '[' ? "'" : ",'") + std::string(tag) + "'";
  }
  seen += "] limit=" + std::to_string(limit) + " from=" + (from ? std::string(*from) : "none");
  return 0;
}

#include "definition_example.inc"

struct Case {
  Argv argv;
  int status;
  std::string_view seen;
};

const Case kCases[] = {
    // The vector its comments follow.
    {{"list", "-t", "work", "inbox"}, 0, "pin=false tags=['work'] limit=10 from=inbox"},
    {{"list", "--pin", "--limit", "3", "-t", "a", "--tag=b"}, 0,
     "pin=true tags=['a','b'] limit=3 from=none"},
    {{"list", "--limit", "x"}, 2,
     "error: invalid value 'x' for '--limit <N>': only decimal digits are allowed"},
};

TEST(DefinitionExample, RunsAsDocumented) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(show(c.argv));
    seen.clear();
    EXPECT_EQ(list(c.argv.span()), c.status);
    EXPECT_EQ(seen, c.seen);
  }
}

}  // namespace definition_example_test

// Help wrapped to a width: descriptions go on under themselves, or start on a line of their own where the
// names leave no room; columns count as a terminal shows them; what fits is left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/text/unicode.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace help_wrap_test {

using cmdline::Arg;
using cmdline::Command;

constexpr auto kJobs = cmdline::option<cmdline::ValueType::u32>("jobs", "N")
                           .short_name('j')
                           .default_value("4")
                           .help("Builds this many targets at once, which a machine with more cores takes well");
// Three words of six wide characters: 12 columns each, not 6.
constexpr auto kWide = cmdline::flag("wide").help("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xAA\xAC\xE6\x98\x8E \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xAA\xAC\xE6\x98\x8E \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xAA\xAC\xE6\x98\x8E");
constexpr auto kTarget = cmdline::positional("target", "TARGET", 1).help("What to build");
constexpr Arg kArgs[] = {kJobs, kWide, kTarget};
constexpr Command kBuild{.name = "build", .about = "Builds the targets of a project, each once, in the order they need",
                         .args = kArgs};
static_assert(cmdline::is_well_formed(kBuild));

const std::string kPlain = cmdline::render_help(kBuild, "build");

// Every line within the width.
void expect_within(const std::string& text, std::size_t width) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = std::string_view(text).substr(at, end - at);
    EXPECT_LE(text::unicode::display_width(line), width) << "'" << line << "'";
    at = end + 1;
  }
}

TEST(HelpWrap, DescriptionsGoOnUnderThemselves) {
  const std::string wrapped = cmdline::wrap_help(kPlain, 50);
  EXPECT_EQ(wrapped,
            "Builds the targets of a project, each once, in the\n"
            "order they need\n"
            "\n"
            "Usage: build [OPTIONS] [TARGET]\n"
            "\n"
            "Arguments:\n"
            "  [TARGET]  What to build\n"
            "\n"
            "Options:\n"
            "  -j, --jobs <N>  Builds this many targets at\n"
            "                  once, which a machine with more\n"
            "                  cores takes well [default: 4]\n"
            "      --wide      \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xAA\xAC\xE6\x98\x8E \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xAA\xAC\xE6\x98\x8E\n"
            "                  \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xAA\xAC\xE6\x98\x8E\n"
            "  -h, --help      Print help\n");
  expect_within(wrapped, 50);
}

// Where the names leave a description fewer columns than it needs, it starts on a line of its own.
TEST(HelpWrap, ANarrowWidthPutsDescriptionsBelowTheirNames) {
  const std::string wrapped = cmdline::wrap_help(kPlain, 30);
  EXPECT_NE(wrapped.find("  -j, --jobs <N>\n          Builds this many\n          targets at once,"),
            std::string::npos)
      << wrapped;
  expect_within(wrapped, 30);
}

// What fits is left byte for byte, and styles take no column.
TEST(HelpWrap, WhatFitsIsLeftAndStylesTakeNoColumn) {
  EXPECT_EQ(cmdline::wrap_help(kPlain, 120), kPlain);
  const std::string styled = cmdline::wrap_help(cmdline::render_help(kBuild, "build", cmdline::ansi_styles), 50);
  std::string shown;
  for (std::size_t at = 0; at < styled.size();) {
    if (styled[at] == '\x1b') {
      at = std::min(styled.find('m', at), styled.size() - 1) + 1;
    } else {
      shown += styled[at++];
    }
  }
  EXPECT_EQ(shown, cmdline::wrap_help(kPlain, 50));
}

}  // namespace help_wrap_test

// Each descriptor of the check executable must point at its check's name in
// the source file, so that tools can jump from a report to the check.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/platform/path.h"

std::span<const checkrun::CheckDescriptor* const> cli_parse_checks();

namespace {

std::vector<std::string> source_lines() {
  std::ifstream file(CLI_PARSE_SOURCE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

TEST(CliParseDescriptors, PositionsHoldTheNames) {
  const auto lines = source_lines();
  ASSERT_FALSE(lines.empty()) << "cannot read " << CLI_PARSE_SOURCE;
  ASSERT_FALSE(cli_parse_checks().empty());
  for (const auto* check : cli_parse_checks()) {
    SCOPED_TRACE(std::string(check->name));
    EXPECT_EQ(check->start_line, check->end_line);
    EXPECT_EQ(check->end_col - check->start_col, check->name.size());
    ASSERT_GE(check->start_line, 1u);
    ASSERT_LE(check->start_line, lines.size());
    const std::string& line = lines[check->start_line - 1];
    ASSERT_GE(check->start_col, 1u);
    ASSERT_LE(check->end_col - 1, line.size());
    EXPECT_EQ(line.substr(check->start_col - 1, check->name.size()), check->name);
    // The whole identifier, not a prefix of a longer one.
    const char after = line[check->end_col - 1];
    EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(after)) || after == '_') << line;
  }
}

TEST(CliParseDescriptors, SourcePathUsesThePlatformSeparator) {
  const std::string expected = platform::native_path("tests/cli_parse.cpp");
  for (const auto* check : cli_parse_checks()) EXPECT_EQ(check->source_path, expected);
}

}  // namespace

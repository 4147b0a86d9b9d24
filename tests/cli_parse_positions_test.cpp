// Each check the check executable lists must point at its name in the source
// file, so that tools can jump from a report to the check. The positions are
// read from the executable's own JSON listing, written by a setup test.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/platform/path.h"

namespace {

std::vector<std::string> lines_of(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The string after `"key": ` on a listing line, its escapes undone (the listing
// writes names and paths, in which only '\\' and '"' are escaped).
std::optional<std::string> text_field(std::string_view line, std::string_view key) {
  const std::string start = "\"" + std::string(key) + "\": \"";
  const auto at = line.find(start);
  if (at == std::string_view::npos) return std::nullopt;
  std::string out;
  for (std::size_t i = at + start.size(); i < line.size(); ++i) {
    if (line[i] == '"') return out;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    out += line[i];
  }
  return std::nullopt;
}

std::optional<std::size_t> number_field(std::string_view line, std::string_view key) {
  const std::string start = "\"" + std::string(key) + "\": ";
  const auto at = line.find(start);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + start.size();
  if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
  std::size_t value = 0;
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
    value = value * 10 + static_cast<std::size_t>(line[i] - '0');
  }
  return value;
}

struct Listed {
  std::string name;
  std::string source_path;
  std::size_t start_line = 0;
  std::size_t start_col = 0;
  std::size_t end_line = 0;
  std::size_t end_col = 0;
};

std::vector<Listed> listed_checks() {
  std::vector<Listed> checks;
  for (const std::string& line : lines_of(CLI_PARSE_LISTING)) {
    if (line.find(R"("event": "discovered")") == std::string::npos) continue;
    Listed check;
    check.name = text_field(line, "name").value_or("");
    check.source_path = text_field(line, "source_path").value_or("");
    check.start_line = number_field(line, "start_line").value_or(0);
    check.start_col = number_field(line, "start_col").value_or(0);
    check.end_line = number_field(line, "end_line").value_or(0);
    check.end_col = number_field(line, "end_col").value_or(0);
    checks.push_back(std::move(check));
  }
  return checks;
}

TEST(CliParseDescriptors, PositionsHoldTheNames) {
  const auto lines = lines_of(CLI_PARSE_SOURCE);
  ASSERT_FALSE(lines.empty()) << "cannot read " << CLI_PARSE_SOURCE;
  const auto checks = listed_checks();
  ASSERT_EQ(checks.size(), 43u) << "the listing " << CLI_PARSE_LISTING;
  for (const Listed& check : checks) {
    SCOPED_TRACE(check.name);
    ASSERT_FALSE(check.name.empty());
    EXPECT_EQ(check.start_line, check.end_line);
    EXPECT_EQ(check.end_col - check.start_col, check.name.size());
    ASSERT_GE(check.start_line, 1u);
    ASSERT_LE(check.start_line, lines.size());
    const std::string& line = lines[check.start_line - 1];
    ASSERT_GE(check.start_col, 1u);
    ASSERT_LE(check.end_col - 1, line.size());
    EXPECT_EQ(line.substr(check.start_col - 1, check.name.size()), check.name);
    // The whole identifier, not a prefix of a longer one.
    const char after = line[check.end_col - 1];
    EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(after)) || after == '_') << line;
  }
}

TEST(CliParseDescriptors, SourcePathUsesThePlatformSeparator) {
  const std::string expected = platform::native_path("tests/cli_parse.cpp");
  const auto checks = listed_checks();
  ASSERT_FALSE(checks.empty());
  for (const Listed& check : checks) EXPECT_EQ(check.source_path, expected) << check.name;
}

}  // namespace

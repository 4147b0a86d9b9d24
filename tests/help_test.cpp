// Help listings of the ivrel grammar, compared byte for byte with the golden
// files in tests/golden/help, and the shown commands checked on their own.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/error.h"

#ifndef IVREL_HELP_GOLDEN_DIR
#error "IVREL_HELP_GOLDEN_DIR must name the folder of the help goldens"
#endif

namespace {

using cmdline::ErrorKind;
using testing_argv::Argv;
using testing_argv::show;

// Loads one golden by its bare file name, joined to the compile-time golden folder.
std::string read_golden(std::string_view name) {
  std::string path = IVREL_HELP_GOLDEN_DIR;
  path += '/';
  path += name;
  // Binary mode keeps line endings as stored; text mode on Windows would turn CRLF into LF and
  // hide a difference.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // An unreadable file returns an empty string, but the recorded failure still fails the test,
    // even if the text it is compared with is empty too.
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The message of the help display that `argv` asks for; empty (with a failure) otherwise.
std::string help_message(const Argv& argv, ErrorKind kind) {
  // A help request comes back through the error side of the parse result, so a successful parse is
  // the failure here and returns before error() is read.
  const auto parsed = cli::parse_args(argv.span());
  if (parsed) {
    ADD_FAILURE() << "parsed into a record instead of showing help";
    return {};
  }
  // A wrong kind is recorded without stopping, so the message is still returned and the caller's
  // text comparison runs as well.
  EXPECT_EQ(cmdline::kind_name(parsed.error().kind()), cmdline::kind_name(kind))
      << parsed.error().message();
  return parsed.error().message();
}

struct GoldenCase {
  Argv argv;
  // Kept apart from the text because the same golden can be reached with different kinds: "ivrel
  // --help" gives display_help and bare "ivrel" gives display_help_on_missing_input, both with
  // root.txt.
  ErrorKind kind;
  std::string_view golden;
};

// The first vector for each golden is the one it was written from; the others
// are further ways to ask for the same help.
constexpr GoldenCase kGoldens[] = {
    {{"ivrel", "--help"}, ErrorKind::display_help, "root.txt"},
    {{"ivrel", "-h"}, ErrorKind::display_help, "root.txt"},
    {{"ivrel", "help"}, ErrorKind::display_help, "root.txt"},
    {{"ivrel"}, ErrorKind::display_help_on_missing_input, "root.txt"},
    {{"ivrel", "live", "--help"}, ErrorKind::display_help, "live.txt"},
    {{"ivrel", "help", "live"}, ErrorKind::display_help, "live.txt"},
    {{"ivrel", "live", "help"}, ErrorKind::display_help, "live.txt"},
    {{"ivrel", "live"}, ErrorKind::display_help_on_missing_input, "live.txt"},
    {{"ivrel", "help", "live", "start"}, ErrorKind::display_help, "live_start.txt"},
    {{"ivrel", "live", "help", "start"}, ErrorKind::display_help, "live_start.txt"},
    {{"ivrel", "live", "start", "--help"}, ErrorKind::display_help, "live_start.txt"},
    {{"ivrel", "poll", "--help"}, ErrorKind::display_help, "poll.txt"},
    {{"ivrel", "help", "poll"}, ErrorKind::display_help, "poll.txt"},
    {{"ivrel", "poll", "myid", "--once", "-h"}, ErrorKind::display_help, "poll.txt"},
    {{"ivrel", "live", "fork", "--help"}, ErrorKind::display_help, "live_fork.txt"},
    {{"ivrel", "new-alarm", "--help"}, ErrorKind::display_help, "new_alarm.txt"},
    {{"ivrel", "live", "signoff", "--help"}, ErrorKind::display_help, "live_signoff.txt"},
};

TEST(HelpGolden, MatchesByteForByte) {
  for (const GoldenCase& c : kGoldens) {
    // All cases share one test, so the trace names the argument vector and golden of the one that
    // failed; the loop then goes on to the rest.
    SCOPED_TRACE(show(c.argv) + " vs " + std::string(c.golden));
    EXPECT_EQ(help_message(c.argv, c.kind), read_golden(c.golden));
  }
}

// The names in the "Commands:" section of a help text, in order.
std::vector<std::string> listed_commands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  std::string line;
  bool in_section = false;
  while (std::getline(lines, line)) {
    if (line == "Commands:") {
      in_section = true;
      continue;
    }
    if (!in_section) continue;
    // The first empty line after the heading ends the section, so later parts of the help are not
    // taken for commands.
    if (line.empty()) break;
    const auto start = line.find_first_not_of(' ');
    const auto end = line.find(' ', start);
    // For "  poll   Text", start is 2 and end is 6, which gives "poll". With no space after the
    // name, end is npos and substr stops at the end of the line. Every line in the section counts
    // as a command, so a wrapped description would add its first word.
    names.push_back(line.substr(start, end - start));
  }
  return names;
}

TEST(HelpListing, RootShowsVisibleCommandsInOrder) {
  const std::string help = help_message({"ivrel", "--help"}, ErrorKind::display_help);
  // Compared as a whole vector, so an added, missing or moved command fails the test; new visible
  // commands must be entered here at their listed position.
  const std::vector<std::string> expected = {
      "setup",          "poll",      "send",         "ring",   "list", "whoami",
      "stop",           "cleanup-session", "gsd-setup", "reboot", "session-resume",
      "plugin-session-start", "live", "new-alarm",   "list-working", "doctor", "help"};
  EXPECT_EQ(listed_commands(help), expected);
  // Hidden commands and aliases appear nowhere, not even in passing.
  for (const std::string_view hidden :
       {"signoff", "stash", "hook-", "_psyche-wrapper", "_spine-wrapper", "_touch-wrapper",
        "_echo-commune", "deliver"}) {
    // This searches the whole text for a substring, so a description that contains one of these
    // words fails too, and "hook-" covers every name that holds it.
    EXPECT_EQ(help.find(hidden), std::string::npos) << hidden;
  }
  // Matched only at the start of an indented row, since a plain search for "ask" would also hit
  // words such as "task".
  EXPECT_EQ(help.find("\n  ask"), std::string::npos);
  EXPECT_NE(help.find("Carrier ivrel messaging for Claude Code"), std::string::npos);
}

TEST(HelpListing, LiveShowsAllFifteenInOrder) {
  const std::string help = help_message({"ivrel", "live", "--help"}, ErrorKind::display_help);
  // The fifteen commands are followed by the help entry, so the vector holds sixteen names. Here
  // signoff is listed, though the root help must not mention it.
  const std::vector<std::string> expected = {
      "start",        "stop",   "list",   "commune",    "pulse-wait",    "list-psyches",
      "context-save", "psyche-download",  "clear-psyche", "revive",    "boot-spine",
      "signoff",      "amend-signoff",    "fork",     "pick-spec",     "help"};
  EXPECT_EQ(listed_commands(help), expected);
}

TEST(HelpListing, VersionIsTheRootsNameAndVersion) {
  const auto parsed = cli::parse_args({"ivrel", "--version"});
  // Ends the test on a successful parse, before the lines below read an error that would not
  // exist.
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().kind(), ErrorKind::display_version);
  // IVREL_VERSION must be a string literal macro, because the three pieces are joined at compile
  // time; the closing newline is part of the message.
  EXPECT_EQ(parsed.error().message(), "ivrel " IVREL_VERSION "\n");
}

}  // namespace

// Manual pages from a test-only tree: which pages there are, what each says,
// and texts that roff would read as requests or escapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/manpage.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace manpage_test {

using cmdline::Action;
using cmdline::Arg;
using cmdline::Command;
using cmdline::ManPage;
using cmdline::ValueType;

constexpr cmdline::Choice modes[] = {{"fast", "Skips the checks"}, {"slow"}, {"'odd", ".so /etc/passwd"}};
constexpr Arg add_args[] = {
    {.id = "name", .value_name = "NAME", .index = 1, .required = true, .help = "The remote's name"},
    {.id = "fetch-depth", .value_name = "N", .long_name = "fetch-depth", .short_name = 'd',
     .has_default = true, .default_value = "1", .type = ValueType::u32, .help = "How deep"},
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .action = Action::append},
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::choice, .choices = modes},
};
constexpr Command remote_commands[] = {
    {.name = "add", .about = "Adds a remote", .args = add_args},
    {.name = "prune", .about = "Forgets stale branches", .hidden = true},
};
// Texts that roff reads as a request, an escape or a comment if left as they are.
constexpr Arg odd_args[] = {
    {.id = "x", .long_name = "x", .action = Action::set_true, .help = "'\\\" not a comment"},
};
constexpr Command tool_commands[] = {
    {.name = "remote", .about = "Manages remotes", .subcommands = remote_commands},
    {.name = "odd", .about = ".so /etc/passwd \\fB \xc3\xa9 \x1b[2J", .args = odd_args},
    {.name = "debug", .about = "Internal", .hidden = true},
};
constexpr Command tool{.name = "tool", .about = "A tool", .version = "2.1.0", .subcommands = tool_commands};

std::vector<ManPage> pages() { return cmdline::render_manpages(tool, {.date = "2026-12-16"}); }

const ManPage* find(const std::vector<ManPage>& all, std::string_view name) {
  const auto at = std::find_if(all.begin(), all.end(), [&](const ManPage& page) { return page.name == name; });
  return at == all.end() ? nullptr : &*at;
}

// The lines of `text` from the one that is `heading` up to the next section.
std::string section(const std::string& text, std::string_view heading) {
  const std::string start = ".SH " + std::string(heading) + "\n";
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const std::size_t body = from + start.size();
  const std::size_t to = text.find("\n.SH ", body);
  return text.substr(body, to == std::string::npos ? std::string::npos : to + 1 - body);
}

TEST(ManPages, OneForTheRootAndEachShownCommandAboveThoseBelowIt) {
  std::vector<std::string> names;
  for (const ManPage& page : pages()) names.push_back(page.name);
  // No page for a hidden command, nor for anything below one, nor for the built-in help.
  EXPECT_EQ(names, (std::vector<std::string>{"tool", "tool-remote", "tool-remote-add", "tool-odd"}));
}

// A program whose subcommand's page would bear another program's name joins the path otherwise, in the
// names, the titles and the links alike.
TEST(ManPages, NamedWithTheProgramsSeparator) {
  const auto all = cmdline::render_manpages(tool, {.date = "2026-12-16", .separator = "_"});
  std::vector<std::string> names;
  for (const ManPage& page : all) names.push_back(page.name);
  ASSERT_EQ(names, (std::vector<std::string>{"tool", "tool_remote", "tool_remote_add", "tool_odd"}));
  const ManPage* add = find(all, "tool_remote_add");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->text.starts_with(".TH \"TOOL_REMOTE_ADD\" 1 ")) << add->text;
  EXPECT_EQ(section(add->text, "NAME"), "tool_remote_add \\- Adds a remote\n");
  EXPECT_EQ(section(add->text, "SEE ALSO"), "\\fBtool_remote\\fR(1)\n");
  EXPECT_EQ(section(find(all, "tool")->text, "SEE ALSO"), "\\fBtool_remote\\fR(1), \\fBtool_odd\\fR(1)\n");
  // Whatever the separator, a name stays a file name.
  const auto slashed = cmdline::render_manpages(tool, {.separator = "/"});
  EXPECT_EQ(slashed.at(1).name, "tool_remote");
}

TEST(ManPages, SayWhatHelpSays) {
  const auto all = pages();
  const ManPage* add = find(all, "tool-remote-add");
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->text.starts_with(
      ".TH \"TOOL-REMOTE-ADD\" 1 \"2026-12-16\" \"tool 2.1.0\" \"User Commands\"\n"))
      << add->text;
  EXPECT_EQ(section(add->text, "NAME"), "tool\\-remote\\-add \\- Adds a remote\n");
  EXPECT_EQ(section(add->text, "SYNOPSIS"), "\\fBtool remote add\\fR [OPTIONS] <NAME>\n");
  EXPECT_EQ(section(add->text, "DESCRIPTION"), "Adds a remote\n");
  EXPECT_EQ(section(add->text, "OPTIONS"),
            ".TP\n\\fB\\-d\\fR, \\fB\\-\\-fetch\\-depth\\fR \\fI<N>\\fR\nHow deep [default: 1]\n"
            ".TP\n\\fB\\-\\-tag\\fR \\fI<TAG>\\fR\n"
            ".TP\n\\fB\\-\\-mode\\fR \\fI<MODE>\\fR\n[possible values: fast, slow, 'odd]\n"
            ".RS\n.TP\n\\fBfast\\fR\nSkips the checks\n.TP\n\\fBslow\\fR\n"
            ".TP\n\\fB'odd\\fR\n\\&.so /etc/passwd\n.RE\n"
            ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint help\n");
  EXPECT_EQ(section(add->text, "ARGUMENTS"), ".TP\n\\fI<NAME>\\fR\nThe remote's name\n");
  EXPECT_EQ(section(add->text, "SUBCOMMANDS"), "");
  EXPECT_EQ(section(add->text, "VERSION"), "tool 2.1.0\n");
  EXPECT_EQ(section(add->text, "SEE ALSO"), "\\fBtool\\-remote\\fR(1)\n");

  const ManPage* remote = find(all, "tool-remote");
  ASSERT_NE(remote, nullptr);
  // The built-in help is listed as help lists it, without a page to point to.
  EXPECT_EQ(section(remote->text, "SUBCOMMANDS"),
            ".TP\n\\fBadd\\fR\nAdds a remote\n"
            ".TP\n\\fBhelp\\fR\nPrint this message or the help of the given subcommand(s)\n");
  EXPECT_EQ(section(remote->text, "SEE ALSO"), "\\fBtool\\fR(1), \\fBtool\\-remote\\-add\\fR(1)\n");

  const ManPage* root = find(all, "tool");
  ASSERT_NE(root, nullptr);
  EXPECT_NE(section(root->text, "OPTIONS").find("\\fB\\-V\\fR, \\fB\\-\\-version\\fR\nPrint version\n"),
            std::string::npos)
      << root->text;
}

TEST(ManPages, EscapeWhatRoffWouldRead) {
  const auto all = pages();
  const ManPage* odd = find(all, "tool-odd");
  ASSERT_NE(odd, nullptr);
  // A leading '.' guarded, the escape character printed, non-ASCII named, a control shown.
  EXPECT_EQ(section(odd->text, "DESCRIPTION"), "\\&.so /etc/passwd \\efB \\[u00E9] \\eu{1b}[2J\n");
  EXPECT_EQ(section(odd->text, "OPTIONS"),
            ".TP\n\\fB\\-\\-x\\fR\n\\&'\\e\" not a comment\n"
            ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nPrint help\n");

  // Whatever the texts, a line that starts with a control character is one this generator wrote.
  for (const ManPage& page : all) {
    std::istringstream lines(page.text);
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with('.') || line.starts_with('\'')) {
        EXPECT_TRUE(line.starts_with(".TH ") || line.starts_with(".SH ") || line == ".TP" || line == ".RS" ||
                    line == ".RE")
            << page.name << ": " << line;
      }
    }
  }
}

TEST(ManPages, LongTextsBreakBetweenWords) {
  constexpr std::string_view words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen";
  const Command command{.name = "long", .about = words};
  const auto all = cmdline::render_manpages(command);
  ASSERT_EQ(all.size(), 1U);
  const std::string description = section(all[0].text, "DESCRIPTION");
  EXPECT_EQ(description,
            "one two three four five six seven eight nine ten eleven twelve thirteen fourteen\n"
            "fifteen sixteen\n");
  // No version anywhere: no VERSION section.
  EXPECT_EQ(all[0].text.find(".SH VERSION"), std::string::npos);
}

}  // namespace manpage_test

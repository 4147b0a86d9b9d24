// Completion computed by the program: the scripts' question answered for the argument it names, the
// candidates kept as the shell can take them, and anything else answered with nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivrel/cmdline/completion.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/run_time_completion.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace run_time_completion_test {

using cmdline::Candidates;
using cmdline::CompletionRequest;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Offers the words before the value, then what the argument is, so a test sees what it was asked.
void echo(const CompletionRequest& request, Candidates& candidates) {
  std::string words;
  for (const std::string_view word : request.words) words += std::string(word) + ' ';
  candidates.add("words:" + words, std::string(request.argument.id));
}
void hosts(const CompletionRequest&, Candidates& candidates) {
  candidates.add("alpha", "first\nline\ttab");
  candidates.add("beta");
  candidates.add("al\npha");
  candidates.add("");
}

constexpr auto kServer = cmdline::option("server", "HOST").complete_with(&hosts).global();
constexpr auto kWords = cmdline::positional("words", "W", 1).complete_with(&echo);
constexpr auto kPlain = cmdline::positional("plain", "P", 2);
constexpr cmdline::Arg kRootArgs[] = {kServer};
constexpr cmdline::Arg kLeafArgs[] = {kWords, kPlain};
constexpr cmdline::Command kInner[] = {{.name = "leaf", .args = kLeafArgs}};
constexpr cmdline::Command kCommands[] = {{.name = "hidden", .hidden = true}, {.name = "mid", .subcommands = kInner}};
// Numbered as the scripts number them: pick 0, hidden 1, mid 2, leaf 3. leaf takes its own words (0) and
// plain (1), then the global --server (2).
constexpr cmdline::Command kRoot{.name = "pick", .args = kRootArgs, .subcommands = kCommands};

// The answer's candidates, or a note of what is wrong with it.
Pairs read(const std::string& answer) {
  EXPECT_TRUE(!answer.empty() && answer.back() == '\0') << "an answer ends with a NUL";
  std::vector<std::string> fields;
  std::string field;
  for (std::size_t at = 0; at + 1 < answer.size(); ++at) {
    if (answer[at] == '\0') {
      fields.push_back(std::exchange(field, {}));
    } else {
      field += answer[at];
    }
  }
  EXPECT_TRUE(field.empty() && fields.size() % 2 == 0) << "an answer is value, help pairs";
  Pairs out;
  for (std::size_t at = 0; at + 1 < fields.size(); at += 2) out.emplace_back(fields[at], fields[at + 1]);
  return out;
}

std::optional<std::string> ask(std::vector<std::string_view> args) {
  args.insert(args.begin(), "pick");
  return cmdline::completion_answer(kRoot, args);
}

TEST(RunTimeCompletion, AnswersForTheArgumentNamed) {
  struct Case {
    std::string_view what;
    std::vector<std::string_view> question;
    Pairs candidates;
  };
  const Case cases[] = {
      {"a global option, below its command",
       {"--cmdline-complete=bash", "3", "2", "--", "mid", "leaf", "--server", ""},
       {{"alpha", "first line tab"}, {"beta", ""}, {"al\npha", ""}}},
      {"only what starts with the word typed", {"--cmdline-complete=zsh", "0", "0", "--", "--server", "b"}, {{"beta", ""}}},
      {"fish, which reads a line a candidate", {"--cmdline-complete=fish", "0", "0", "--", ""},
       {{"alpha", "first line tab"}, {"beta", ""}}},
      {"the words before, as typed", {"--cmdline-complete=bash", "3", "0", "--", "mid", "leaf", "--server=x", "w"},
       {{"words:mid leaf --server=x ", "words"}}},
      {"an argument without a completer", {"--cmdline-complete=bash", "3", "1", "--", "x"}, {}},
      {"an argument past the last", {"--cmdline-complete=bash", "3", "3", "--", "x"}, {}},
      {"a command past the last", {"--cmdline-complete=bash", "4", "0", "--", "x"}, {}},
      {"a number that is none", {"--cmdline-complete=bash", "0x1", "0", "--", "x"}, {}},
      {"no -- before the words", {"--cmdline-complete=bash", "0", "0", "x", "y"}, {}},
      {"no word to complete", {"--cmdline-complete=bash", "0", "0", "--"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what));
    const std::optional<std::string> answer = ask(c.question);
    ASSERT_TRUE(answer);
    EXPECT_EQ(read(*answer), c.candidates);
  }
}

TEST(RunTimeCompletion, AnythingElseIsNoQuestion) {
  for (const std::vector<std::string_view>& args :
       {std::vector<std::string_view>{}, {"mid", "leaf", "x"}, {"--cmdline-complete", "0", "0", "--", ""},
        {"--server", "--cmdline-complete=bash", "0", "0", "--", ""}}) {
    EXPECT_FALSE(ask(args));
  }
}

TEST(RunTimeCompletion, ScriptsAskOnlyForArgumentsWithACompleter) {
  // leaf (node 3): its --server (argument 2) asks, its words (argument 0) too; plain (argument 1) is a value like any
  // other. bash and zsh share the tables' form; fish names no node in them.
  struct Case {
    cmdline::Shell shell;
    std::vector<std::string_view> asked;
    std::vector<std::string_view> not_asked;
  };
  const Case cases[] = {
      {cmdline::Shell::bash, {"'3 --server') arg=2 kind=r2 ", "'3 1') pk=r0 "}, {"kind=r1 ", "pk=r1 "}},
      {cmdline::Shell::zsh, {"'3 --server') arg=2 kind=r2 ", "'3 1') pk=r0 "}, {"kind=r1 ", "pk=r1 "}},
      {cmdline::Shell::fish, {"set -l kind r2 ", "printf '%s\\n' r0 "}, {"kind r1 ", "' r1 "}},
  };
  for (const Case& c : cases) {
    const std::string script = cmdline::render_completion(kRoot, c.shell);
    EXPECT_NE(script.find("--cmdline-complete="), std::string::npos);
    for (const std::string_view row : c.asked) EXPECT_NE(script.find(row), std::string::npos) << row;
    for (const std::string_view row : c.not_asked) EXPECT_EQ(script.find(row), std::string::npos) << row;
  }
}

TEST(RunTimeCompletion, OnlyAValueIsCompleted) {
  EXPECT_THROW(static_cast<void>(cmdline::flag("all").complete_with(&hosts)), std::logic_error);
  EXPECT_THROW(static_cast<void>(cmdline::flag("all").hint(cmdline::ValueHint::file)), std::logic_error);
  EXPECT_THROW(static_cast<void>(cmdline::option("to", "T").complete_with(nullptr)), std::logic_error);
}

}  // namespace run_time_completion_test

// Checks of the `notes` command line, run by ivrel::checkrun: `notes_checks -q`
// runs them all, `notes_checks records` those whose names contain "records".
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <ivrel/checkrun/checkrun.h>

#include "../notes/notes.h"

namespace {

using checkrun::CheckDescriptor;

struct Case {
  std::vector<std::string_view> words;  // after the program's name
  std::string_view expected;                       // the whole text, or its first line
};

notes::Outcome run_notes(const std::vector<std::string_view>& words) {
  std::vector<std::string_view> args{"notes"};
  args.insert(args.end(), words.begin(), words.end());
  return notes::run(args);
}

std::string shown(const std::vector<std::string_view>& words) {
  std::string out = "notes";
  for (const std::string_view word : words) {
    out += ' ';
    out += word;
  }
  return out;
}

void expect_outcome(const Case& c, int status, bool to_stderr, bool whole_text) {
  const notes::Outcome outcome = run_notes(c.words);
  const std::string_view text =
      whole_text ? std::string_view(outcome.text) : std::string_view(outcome.text).substr(0, outcome.text.find('\n'));
  if (outcome.status != status || outcome.to_stderr != to_stderr || text != c.expected) {
    checkrun::fail(shown(c.words) + "\n  status " + std::to_string(outcome.status) + " on " +
                   (outcome.to_stderr ? "stderr" : "stdout") + ", expected " + std::to_string(status) + " on " +
                   (to_stderr ? "stderr" : "stdout") + "\n  text: " + outcome.text +
                   "\n  expected: " + std::string(c.expected));
  }
}

// What the parser hands back, described on one line, status 0.
void records() {
  const Case cases[] = {
      {{"add", "buy", "milk", "--tag", "home", "-t", "shop", "--pin"},
       "add: text=\"buy milk\" tags=[home,shop] pin=true\n"},
      {{"add", "--tag=x", "call", "bob"}, "add: text=\"call bob\" tags=[x] pin=false\n"},
      // After "--" a word that looks like an option is text.
      {{"add", "--", "--pin"}, "add: text=\"--pin\" tags=[] pin=false\n"},
      {{"list"}, "list: limit=none\n"},
      {{"list", "-n", "5"}, "list: limit=5\n"},
      {{"rm", "17"}, "rm: id=17\n"},
  };
  for (const Case& c : cases) expect_outcome(c, 0, false, true);
}

// Help and the version are asked for, so they go to standard output with status 0.
void help_and_version() {
  const Case cases[] = {
      {{"--version"}, "notes 0.1.0\n"},
      {{"--help"}, "Keeps short notes"},
      {{"help", "add"}, "Adds a note"},
      {{"rm", "-h"}, "Removes a note"},
  };
  for (const Case& c : cases) expect_outcome(c, 0, false, c.expected.ends_with('\n'));
}

// Input the tree does not allow: the parser's error on standard error, status 2.
void rejects() {
  const Case cases[] = {
      {{"add"}, "error: the following required argument was not provided:"},
      {{"add", "x", "--pin", "--pin"}, "error: the argument '--pin' cannot be used multiple times"},
      {{"list", "--limt", "3"}, "error: unexpected argument '--limt' found"},
      {{"rm", "first"}, "error: invalid value 'first' for '<ID>': only decimal digits are allowed"},
      {{"edit"}, "error: unrecognized subcommand 'edit'"},
  };
  for (const Case& c : cases) expect_outcome(c, 2, true, false);
  // Nothing after the program's name shows the help, as an error.
  const notes::Outcome bare = run_notes({});
  checkrun::check(bare.status == 2 && bare.to_stderr, "a bare `notes` fails on stderr");
  checkrun::check(bare.text == run_notes({"--help"}).text,
                  "a bare `notes` shows the help");
}

// In name order, which is the order of a serial run.
constexpr CheckDescriptor kHelpAndVersion{.name = "help_and_version", .run = help_and_version};
constexpr CheckDescriptor kRecords{.name = "records", .run = records};
constexpr CheckDescriptor kRejects{.name = "rejects", .run = rejects};
constexpr const CheckDescriptor* kChecks[] = {&kHelpAndVersion, &kRecords, &kRejects};

static_assert(std::ranges::is_sorted(kChecks, {}, &CheckDescriptor::name), "checks must be sorted by name");

}  // namespace

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, kChecks); }

// Checks of the `notes` command line, run by ivrel::checkrun: `notes_checks -q`
// runs them all, `notes_checks rejects/` the rows of the `rejects` table.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <ivrel/checkrun/checkrun.h>

#include "../notes/notes.h"

namespace {

// One run of `notes` and what it must print: the whole text where `expected`
// ends a line, else the text's first line.
struct Case {
  std::string_view name;
  std::string_view words;  // after the program's name, one space between each
  std::string_view expected;
};

notes::Outcome run_notes(std::string_view words) {
  std::vector<std::string_view> args{"notes"};
  while (!words.empty()) {
    const std::size_t space = words.find(' ');
    args.push_back(words.substr(0, space));
    words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
  }
  return notes::run(args);
}

void expect_outcome(checkrun::Expect& expect, const Case& c, int status, bool to_stderr) {
  const notes::Outcome outcome = run_notes(c.words);
  const std::string_view text = outcome.text;
  const auto scope = expect.context("notes ", c.words);
  expect.eq(outcome.status, status);
  expect.eq(outcome.to_stderr, to_stderr);
  expect.eq(c.expected.ends_with('\n') ? text : text.substr(0, text.find('\n')), c.expected);
}

// What the parser hands back, described on one line, status 0.
constexpr Case kRecords[] = {
    {"add_with_tags", "add buy milk --tag home -t shop --pin", "add: text=\"buy milk\" tags=[home,shop] pin=true\n"},
    {"tag_with_equals", "add --tag=x call bob", "add: text=\"call bob\" tags=[x] pin=false\n"},
    // After "--" a word that looks like an option is text.
    {"text_after_dashes", "add -- --pin", "add: text=\"--pin\" tags=[] pin=false\n"},
    {"list", "list", "list: limit=none\n"},
    {"list_limited", "list -n 5", "list: limit=5\n"},
    {"rm", "rm 17", "rm: id=17\n"},
};

// Help and the version are asked for, so they go to standard output with status 0.
constexpr Case kHelpAndVersion[] = {
    {"version", "--version", "notes 0.1.0\n"},
    {"help", "--help", "Keeps short notes"},
    {"help_of_add", "help add", "Adds a note"},
    {"help_of_rm", "rm -h", "Removes a note"},
};

// Input the tree does not allow: the parser's error on standard error, status 2.
constexpr Case kRejects[] = {
    {"missing_text", "add", "error: the following required argument was not provided:"},
    {"pin_twice", "add x --pin --pin", "error: the argument '--pin' cannot be used multiple times"},
    {"misspelt_option", "list --limt 3", "error: unexpected argument '--limt' found"},
    {"word_for_id", "rm first", "error: invalid value 'first' for '<ID>': only decimal digits are allowed"},
    {"unknown_command", "edit", "error: unrecognized subcommand 'edit'"},
};

}  // namespace

CHECKRUN_TABLE(records, kRecords, const Case& c) { expect_outcome(expect, c, 0, false); }

CHECKRUN_TABLE(help_and_version, kHelpAndVersion, const Case& c) { expect_outcome(expect, c, 0, false); }

CHECKRUN_TABLE(rejects, kRejects, const Case& c) { expect_outcome(expect, c, 2, true); }

// Nothing after the program's name shows the help, as an error.
CHECKRUN_CHECK(bare_notes_shows_the_help_as_an_error) {
  const notes::Outcome bare = run_notes("");
  expect.eq(bare.status, 2);
  expect.that(bare.to_stderr, "bare.to_stderr");
  expect.eq(bare.text, run_notes("--help").text);
}

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

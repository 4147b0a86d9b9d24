// The parser library on its own, with a small test-only command tree.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

namespace {

using cmdline::Action;
using cmdline::Arg;
using cmdline::ArgGroup;
using cmdline::ArgMatches;
using cmdline::Command;
using cmdline::ErrorKind;
using cmdline::ValueSource;
using cmdline::ValueType;
using testing_argv::Argv;
using testing_argv::show;

// "build" holds one argument of every shape.
constexpr Arg build_args[] = {
    {.id = "verbose", .value_name = "VERBOSE", .long_name = "verbose", .short_name = 'v',
     .action = Action::set_true, .type = ValueType::boolean, .help = "Say more"},
    {.id = "quiet", .value_name = "QUIET", .long_name = "quiet", .short_name = 'q',
     .action = Action::set_true, .type = ValueType::boolean},
    {.id = "name", .value_name = "NAME", .long_name = "name", .short_name = 'n'},
    {.id = "count", .value_name = "COUNT", .long_name = "count", .short_name = 'c',
     .type = ValueType::u64},
    {.id = "level", .value_name = "LEVEL", .long_name = "level", .has_default = true,
     .default_value = "3", .type = ValueType::u32},
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .short_name = 't',
     .action = Action::append},
    {.id = "file", .value_name = "FILE", .long_name = "file", .type = ValueType::path},
    {.id = "input", .value_name = "INPUT", .index = 1, .required = true, .help = "The input"},
    {.id = "output", .value_name = "OUTPUT", .index = 2, .has_default = true,
     .default_value = "out"},
    {.id = "rest", .value_name = "REST", .index = 3, .action = Action::append, .multiple = true,
     .trailing = true},
};
// "mk" is matched like "build" but never reported: the matches, the help and the errors carry the
// command's own name.
constexpr std::string_view build_aliases[] = {"mk"};

// A single positional and no list after it, so a second word has no place: "setup a b" is refused
// at "b". As "setup" has no subcommands, the word "help" is an ordinary value for it.
constexpr Arg setup_args[] = {{.id = "id", .value_name = "ID", .index = 1, .required = true}};

// Both are required, and only the one that is lacking is reported: "remote add n" fills the name
// and names <URL> as missing.
constexpr Arg remote_add_args[] = {
    {.id = "name", .value_name = "NAME", .index = 1, .required = true},
    {.id = "url", .value_name = "URL", .index = 2, .required = true}};
// The second level of the tree. It makes "help remote add" and "remote help add" two ways to the
// same help text.
constexpr Command remote_commands[] = {
    {.name = "add", .about = "Add a remote", .args = remote_add_args},
    {.name = "remove", .about = "Remove a remote"},
};
// Declared on "remote" and not global, so its place matters: "remote --dry-run add n u" is
// accepted, while "remote add --dry-run n u" is refused because "add" does not know it.
constexpr Arg remote_args[] = {{.id = "dry_run", .value_name = "DRY_RUN", .long_name = "dry-run",
                                .action = Action::set_true, .type = ValueType::boolean}};

// One of red and blue, never both.
constexpr std::string_view colour_members[] = {"red", "blue"};
// Required and not multiple together mean exactly one: no flag gives missing_required_argument
// with both members listed, two flags give argument_conflict.
constexpr ArgGroup pick_groups[] = {
    {.id = "colour", .members = colour_members, .multiple = false, .required = true}};
// Neither flag is required by itself; the demand for one of them comes from the group alone, and
// so does their conflict.
constexpr Arg pick_args[] = {
    {.id = "red", .value_name = "RED", .long_name = "red", .action = Action::set_true,
     .type = ValueType::boolean},
    {.id = "blue", .value_name = "BLUE", .long_name = "blue", .action = Action::set_true,
     .type = ValueType::boolean}};

// At least one of alpha and beta; both together are fine.
constexpr std::string_view need_members[] = {"alpha", "beta"};
// `multiple` is left at its default, which allows several members at once: "--alpha x --beta y" is
// accepted, unlike the two flags of "pick".
constexpr ArgGroup need_groups[] = {{.id = "need", .members = need_members, .required = true}};
// These take values where those of "pick" are flags, so the message about a missing group lists
// them with their placeholders, as "--alpha <ALPHA>".
constexpr Arg need_args[] = {{.id = "alpha", .value_name = "ALPHA", .long_name = "alpha"},
                             {.id = "beta", .value_name = "BETA", .long_name = "beta"}};

// The help lists commands in this order, so the expected layout in ParserHelp follows it. "secret"
// is matched when typed but is neither listed nor offered as a tip. "remote" demands a subcommand
// and does not ask for help on missing input, so a bare "tool remote" is an error where a bare
// "tool" shows help.
constexpr Command tool_commands[] = {
    {.name = "build", .about = "Build things", .aliases = build_aliases, .args = build_args},
    {.name = "setup", .about = "Set things up", .args = setup_args},
    {.name = "secret", .about = "Not for users", .hidden = true},
    {.name = "remote", .about = "Manage remotes", .subcommand_required = true,
     .args = remote_args, .subcommands = remote_commands},
    {.name = "pick", .about = "Pick a colour", .groups = pick_groups, .args = pick_args},
    {.name = "need", .about = "Need something", .groups = need_groups, .args = need_args},
};

// The version is on the root alone, which is why "-V" works after "tool" and is an unknown
// argument after "build". help_on_missing_input turns a command line without any further word into
// the help text instead of an empty match.
constexpr Command tool{.name = "tool",
                       .about = "A test tool",
                       .version = "2.0",
                       .help_on_missing_input = true,
                       .subcommands = tool_commands};
// The tables below take the tree for granted, so a malformed one is caught while compiling.
static_assert(cmdline::is_well_formed(tool));

// Looks among the direct children by name, not by alias. It returns a reference to the element
// itself, so a test may compare its address with that of a matched definition. An unknown name
// records a failure and gives the parent, which keeps the reference valid.
const Command& command_named(const Command& parent, std::string_view name) {
  for (const Command& sub : parent.subcommands) {
    if (sub.name == name) return sub;
  }
  ADD_FAILURE() << "no command " << name;
  return parent;
}

// The quotes keep an empty value apart from an absent one: "--name=" gives '' while leaving the
// option out gives none.
std::string quoted_or_none(std::optional<std::string_view> text) {
  return text ? "'" + std::string(*text) + "'" : "none";
}

// Quotes each value, so that an empty one or one holding a comma stays visible: the values a and b
// give ['a','b'], and no values give [].
std::string list(cmdline::TextValues values) {
  std::string out = "[";
  for (const std::string_view value : values) {
    // Longer than the opening bracket means that a value was already written. Even an empty first
    // value leaves its two quotes, so the comma after it is not lost.
    if (out.size() > 1) out += ",";
    out += "'" + std::string(value) + "'";
  }
  return out + "]";
}

// Every value of "build", read through the typed accessors.
std::string build_summary(ArgMatches m) {
  // Three outcomes and not two: an absent flag holds false and prints 0, so "none" would show a
  // flag that holds nothing at all, as after it was taken.
  const auto flag = [](std::optional<bool> v) { return v ? (*v ? "1" : "0") : "none"; };
  // Generic so that it serves both the 64-bit count and the 32-bit level. The explicit std::string
  // gives both branches of the conditional the same type.
  const auto number = [](auto v) { return v ? std::to_string(*v) : std::string("none"); };
  std::string out;
  // Each accessor takes its value out of the matches, so each id is read once here. The order of
  // these lines fixes the order of the fields in the expected texts of kForms.
  out += "v=" + std::string(flag(m.take_bool("verbose")));
  out += " q=" + std::string(flag(m.take_bool("quiet")));
  out += " name=" + quoted_or_none(m.take_text("name"));
  out += " count=" + number(m.take_u64("count"));
  out += " level=" + number(m.take_u32("level"));
  out += " tag=" + list(m.take_texts("tag"));
  out += " file=" + quoted_or_none(m.take_path("file"));
  out += " input=" + quoted_or_none(m.take_text("input"));
  out += " output=" + quoted_or_none(m.take_text("output"));
  out += " rest=" + list(m.take_texts("rest"));
  return out;
}

// "build: <summary>" for build, the command's name for others, "<kind>: <message>" for errors.
std::string outcome(std::span<const std::string_view> words) {
  // The views given in `words` must stay valid until the summary is built; the string returned is
  // a copy and depends on nothing.
  auto parsed = cmdline::parse(tool, words);
  if (!parsed) {
    // The name of the kind is put before the message, so one comparison checks both, and a
    // difference prints as readable text.
    return std::string(cmdline::kind_name(parsed.error().kind())) + ": " + parsed.error().message();
  }
  auto sub = parsed->root().take_subcommand();
  if (!sub) return "(no command)";
  // Compares the reported name, so "mk" goes on to the build summary. For other commands the name
  // is enough, as their tests ask only whether the words were accepted.
  if (sub->name != "build") return std::string(sub->name);
  return "build: " + build_summary(sub->matches);
}

// The expected text is a view of a string literal, which lets the tables be constexpr and cost
// nothing to pass as a span.
struct OutcomeCase {
  Argv argv;
  std::string_view outcome;
};

// Shared by the tables of accepted forms, errors and groups. EXPECT and not ASSERT, so one wrong
// case does not hide those after it; the trace names the words that led to it.
void expect_outcomes(std::span<const OutcomeCase> cases) {
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(show(c.argv));
    EXPECT_EQ(outcome(c.argv.span()), c.outcome);
  }
}

// The rows show the defaults too: level=3 and output='out' unless given. In a cluster, letters are
// flags until one takes a value, which claims the rest of the word: "-qvc7" sets q and v and gives
// c the text 7. "--" means two things by position: in "in out -- -x" it ends the options and
// vanishes, but once the trailing list has begun, as in "in out a -v ... --", it is a value like
// the others.
constexpr OutcomeCase kForms[] = {
    {{"tool", "build", "in"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    // An alias is reported under the command's own name.
    {{"tool", "mk", "in"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "--name", "x", "in"},
     "build: v=0 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "--name=x", "in"},
     "build: v=0 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-n", "x", "in"},
     "build: v=0 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-nx", "in"},
     "build: v=0 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-n=x", "in"},
     "build: v=0 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "--name=a=b", "in"},
     "build: v=0 q=0 name='a=b' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "--name=", "in"},
     "build: v=0 q=0 name='' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-n", "-", "in"},
     "build: v=0 q=0 name='-' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    // Clusters of short flags, optionally ending in an option with its value.
    {{"tool", "build", "-vq", "in"},
     "build: v=1 q=1 name=none count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-vnx", "in"},
     "build: v=1 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-vn", "x", "in"},
     "build: v=1 q=0 name='x' count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "-qvc7", "in"},
     "build: v=1 q=1 name=none count=7 level=3 tag=[] file=none input='in' output='out' rest=[]"},
    // Options before, between and after positionals.
    {{"tool", "build", "in", "-v", "o", "--file", "some/dir/f.txt"},
     "build: v=1 q=0 name=none count=none level=3 tag=[] file='some/dir/f.txt' input='in' output='o' rest=[]"},
    // "--" ends options; a second "--" is then a value; a lone "-" is a value.
    {{"tool", "build", "--", "-v"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='-v' output='out' rest=[]"},
    {{"tool", "build", "--", "in", "--", "x"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='in' output='--' rest=['x']"},
    {{"tool", "build", "-", "-", "-"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='-' output='-' rest=['-']"},
    // Appending options keep every value in order.
    {{"tool", "build", "in", "--tag", "a", "-t", "b", "--tag=c", "-td"},
     "build: v=0 q=0 name=none count=none level=3 tag=['a','b','c','d'] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "--tag", "a", "in", "-t", "b", "o"},
     "build: v=0 q=0 name=none count=none level=3 tag=['a','b'] file=none input='in' output='o' rest=[]"},
    // A trailing list takes every later word; before it, dash-words are options.
    {{"tool", "build", "-v", "in", "out", "a", "-v", "--name", "x", "--", "-h", "--help"},
     "build: v=1 q=0 name=none count=none level=3 tag=[] file=none input='in' output='out' rest=['a','-v','--name','x','--','-h','--help']"},
    {{"tool", "build", "in", "out", "--", "-x"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='in' output='out' rest=['-x']"},
    // Numbers: decimal digits with an optional "+", leading zeros allowed.
    {{"tool", "build", "--count", "+7", "in", "--level", "010"},
     "build: v=0 q=0 name=none count=7 level=10 tag=[] file=none input='in' output='out' rest=[]"},
    {{"tool", "build", "--count=18446744073709551615", "in", "--level=4294967295"},
     "build: v=0 q=0 name=none count=18446744073709551615 level=4294967295 tag=[] file=none input='in' output='out' rest=[]"},
    // "help" is a subcommand only where a command has subcommands.
    {{"tool", "setup", "help"}, "setup"},
    {{"tool", "secret"}, "secret"},
    // Options of a command stand before its subcommand; item 0 is never matched or checked.
    {{"tool", "remote", "--dry-run", "add", "n", "u"}, "remote"},
    {{"\xff", "build", "in"},
     "build: v=0 q=0 name=none count=none level=3 tag=[] file=none input='in' output='out' rest=[]"},
};

TEST(ParserForms, LongShortClustersAndPositionals) { expect_outcomes(kForms); }

// The number limits are tried one past the largest value: 4294967296 is 2 to the power 32 and
// 18446744073709551616 is 2 to the power 64, whose predecessors are accepted in kForms. An unknown
// letter in a cluster is named alone, so "-vx" reports "-x". Invalid UTF-8 is reported by position
// counted from the program at 0: in "tool build in --name" and the bad word, that is 4. An option
// in the place of a value is not swallowed: "--name -v" lacks a value.
constexpr OutcomeCase kErrors[] = {
    {{"tool", "build"},
     "missing_required_argument: the following required argument was not provided:\n  <INPUT>"},
    {{"tool", "build", "in", "--verbose=1"},
     "unexpected_value: unexpected value '1' for '--verbose' found; no more were expected"},
    // A short flag given a value is the same mistake, told as such.
    {{"tool", "build", "in", "-v=1"},
     "unexpected_value: unexpected value '1' for '--verbose' found; no more were expected"},
    {{"tool", "build", "in", "-v", "-v"},
     "argument_conflict: the argument '--verbose' cannot be used multiple times"},
    {{"tool", "build", "in", "-vv"},
     "argument_conflict: the argument '--verbose' cannot be used multiple times"},
    {{"tool", "build", "in", "--name", "a", "-n", "b"},
     "argument_conflict: the argument '--name <NAME>' cannot be used multiple times"},
    {{"tool", "build", "in", "--nme", "x"}, "unknown_argument: unexpected argument '--nme' found"},
    {{"tool", "build", "in", "--VERBOSE"}, "unknown_argument: unexpected argument '--VERBOSE' found"},
    {{"tool", "build", "in", "--name=x", "--nope=1"},
     "unknown_argument: unexpected argument '--nope=1' found"},
    {{"tool", "build", "in", "-x"}, "unknown_argument: unexpected argument '-x' found"},
    {{"tool", "build", "in", "-vx"}, "unknown_argument: unexpected argument '-x' found"},
    {{"tool", "setup", "a", "b"}, "unknown_argument: unexpected argument 'b' found"},
    {{"tool", "build", "in", "--level", "4294967296"},
     "invalid_value: invalid value '4294967296' for '--level <LEVEL>': the number is larger than 4294967295"},
    {{"tool", "build", "in", "--count", "18446744073709551616"},
     "invalid_value: invalid value '18446744073709551616' for '--count <COUNT>': the number is larger than 18446744073709551615"},
    {{"tool", "build", "in", "--count", "x1"},
     "invalid_value: invalid value 'x1' for '--count <COUNT>': only decimal digits are allowed"},
    {{"tool", "build", "in", "--count="},
     "invalid_value: invalid value '' for '--count <COUNT>': an empty text is not a number"},
    {{"tool", "build", "in", "--count=+"},
     "invalid_value: invalid value '+' for '--count <COUNT>': no digits"},
    {{"tool", "build", "in", "--name"},
     "missing_value: a value is required for '--name <NAME>' but none was supplied"},
    {{"tool", "build", "in", "-n"},
     "missing_value: a value is required for '--name <NAME>' but none was supplied"},
    {{"tool", "build", "in", "--name", "-v"},
     "missing_value: a value is required for '--name <NAME>' but none was supplied"},
    // Names match whole and exactly.
    {{"tool", "bui"}, "invalid_subcommand: unrecognized subcommand 'bui'"},
    {{"tool", "BUILD"}, "invalid_subcommand: unrecognized subcommand 'BUILD'"},
    {{"tool", "build "}, "invalid_subcommand: unrecognized subcommand 'build '"},
    {{"tool", "help", "nope"}, "invalid_subcommand: unrecognized subcommand 'nope'"},
    // The help subcommand has none of its own, and every word after it names a command.
    {{"tool", "help", "--help"}, "invalid_subcommand: unrecognized subcommand '--help'"},
    {{"tool", "help", "help", "build"}, "invalid_subcommand: unrecognized subcommand 'build'"},
    {{"tool", "remote", "add", "--dry-run", "n", "u"},
     "unknown_argument: unexpected argument '--dry-run' found"},
    {{"tool", "remote", "--dry-run"},
     "missing_subcommand: 'tool remote' requires a subcommand but one was not provided\n"
     "  [subcommands: add, remove, help]"},
    {{"tool", "build", "in", "\xff"}, "invalid_utf8: invalid UTF-8 was detected in argument 3"},
    {{"tool", "build", "in", "--name", "\xff"},
     "invalid_utf8: invalid UTF-8 was detected in argument 4"},
};

TEST(ParserErrors, KindsAndMessages) { expect_outcomes(kErrors); }

// A conflict names the flag given first and then the one it clashes with. A missing group lists
// its members one to a line, in the order of the group.
constexpr OutcomeCase kGroups[] = {
    {{"tool", "pick", "--red"}, "pick"},
    {{"tool", "pick", "--blue"}, "pick"},
    {{"tool", "pick", "--red", "--blue"},
     "argument_conflict: the argument '--red' cannot be used with '--blue'"},
    {{"tool", "pick"},
     "missing_required_argument: one of the following arguments must be provided:\n  --red\n  --blue"},
    {{"tool", "need", "--beta", "x"}, "need"},
    {{"tool", "need", "--alpha", "x", "--beta", "y"}, "need"},
    {{"tool", "need"},
     "missing_required_argument: one of the following arguments must be provided:\n  --alpha <ALPHA>\n  --beta <BETA>"},
};

TEST(ParserGroups, RequiredAndExclusive) { expect_outcomes(kGroups); }

// --- help, version and missing input ------------------------------------------

struct DisplayCase {
  Argv argv;
  // Tells help that was asked for from help shown because nothing was given; the text is the same,
  // but presentation and exit differ between the two.
  ErrorKind kind;
  std::string_view command;  // whose help is expected: a path below the root, "" for the root
};

// The same help is reached by option, by the built-in subcommand before the command and by the one
// after it. An empty list of words counts like a bare "tool". In "-hV" the letters are read left
// to right, so help wins over version. "build --help" works without the required input, as that
// lack is noticed only after the last word.
constexpr DisplayCase kDisplays[] = {
    {{"tool", "--help"}, ErrorKind::display_help, ""},
    {{"tool", "-h"}, ErrorKind::display_help, ""},
    {{"tool", "help"}, ErrorKind::display_help, ""},
    {{"tool"}, ErrorKind::display_help_on_missing_input, ""},
    {{}, ErrorKind::display_help_on_missing_input, ""},
    {{"tool", "build", "--help"}, ErrorKind::display_help, "build"},
    {{"tool", "build", "in", "-h"}, ErrorKind::display_help, "build"},
    {{"tool", "mk", "--help"}, ErrorKind::display_help, "build"},
    {{"tool", "help", "build"}, ErrorKind::display_help, "build"},
    {{"tool", "help", "mk"}, ErrorKind::display_help, "build"},
    {{"tool", "help", "remote"}, ErrorKind::display_help, "remote"},
    {{"tool", "remote", "help"}, ErrorKind::display_help, "remote"},
    {{"tool", "help", "remote", "add"}, ErrorKind::display_help, "remote add"},
    {{"tool", "remote", "help", "add"}, ErrorKind::display_help, "remote add"},
    {{"tool", "remote", "add", "--help"}, ErrorKind::display_help, "remote add"},
    // Left to right: the first of a help request and an error decides.
    {{"tool", "--help", "--bogus"}, ErrorKind::display_help, ""},
    {{"tool", "build", "--help"}, ErrorKind::display_help, "build"},  // input missing, found only at the end
    {{"tool", "build", "in", "-h", "--nope"}, ErrorKind::display_help, "build"},
    {{"tool", "build", "--help", "\xff"}, ErrorKind::display_help, "build"},
    {{"tool", "-hV"}, ErrorKind::display_help, ""},
};

// Checks which command's help is shown by rendering the expected one through render_help; the
// exact layout is pinned separately in ParserHelp.
TEST(ParserDisplays, HelpRequestsCarryTheHelpOfTheirCommand) {
  for (const DisplayCase& c : kDisplays) {
    SCOPED_TRACE(show(c.argv));
    const auto parsed = cmdline::parse(tool, c.argv.span());
    ASSERT_FALSE(parsed);
    // Compared by name, so that a failure prints for example display_help and not an enumerator in
    // a form that is hard to read.
    EXPECT_EQ(cmdline::kind_name(parsed.error().kind()), cmdline::kind_name(c.kind))
        << parsed.error().message();
    // Walks from the root to the command expected, collecting the full path on the way, since help
    // prints that path in its usage line.
    const Command* command = &tool;
    std::string path = "tool";
    std::string_view rest = c.command;
    // For "remote add" the first round takes "remote", makes the path "tool remote" and leaves
    // "add"; the second finds no space, takes the rest whole and ends the loop. For the root
    // `rest` is empty from the start and the loop is skipped.
    while (!rest.empty()) {
      const auto space = rest.find(' ');
      // When no space is found, `space` is npos, and substr then gives the whole remainder.
      const std::string_view name = rest.substr(0, space);
      command = &command_named(*command, name);
      path += ' ';
      path += name;
      // Adding one to npos would wrap to 0 and give the same name again without end, so the last
      // name is handled apart.
      rest = space == std::string_view::npos ? "" : rest.substr(space + 1);
    }
    EXPECT_EQ(parsed.error().message(), cmdline::render_help(*command, path));
    // A display renders as its text alone.
    EXPECT_EQ(parsed.error().render(), parsed.error().message());
  }
}

// Like DisplayCase without the command, for cases where the kind alone tells which of several
// words decided.
struct KindCase {
  Argv argv;
  ErrorKind kind;
};

// Words are judged in order and the first that settles the matter wins: "-V nope" shows the
// version although "nope" is no command, while "nope --help" is refused before the help request is
// read. An error in a value counts at its place too: "--count x --help" is invalid_value. A help
// request given a value, "--help=1", is a mistake and not a request.
constexpr KindCase kVersionAndOrder[] = {
    {{"tool", "--version"}, ErrorKind::display_version},
    {{"tool", "-V"}, ErrorKind::display_version},
    {{"tool", "-Vh"}, ErrorKind::display_version},
    {{"tool", "-V", "--help"}, ErrorKind::display_version},
    {{"tool", "-V", "nope"}, ErrorKind::display_version},
    // Only a command with a version has the request.
    {{"tool", "build", "in", "--version"}, ErrorKind::unknown_argument},
    {{"tool", "build", "in", "-V"}, ErrorKind::unknown_argument},
    {{"tool", "--bogus", "--help"}, ErrorKind::unknown_argument},
    {{"tool", "nope", "--help"}, ErrorKind::invalid_subcommand},
    {{"tool", "build", "in", "--nme", "--help"}, ErrorKind::unknown_argument},
    {{"tool", "build", "in", "--count", "x", "--help"}, ErrorKind::invalid_value},
    {{"tool", "\xff", "--help"}, ErrorKind::invalid_utf8},
    {{"tool", "--help=1"}, ErrorKind::unexpected_value},
    // Subcommands required: no help on missing input here, so an error.
    {{"tool", "remote"}, ErrorKind::missing_subcommand},
    {{"tool", "remote", "--dry-run"}, ErrorKind::missing_subcommand},
    {{"tool", "remote", "nope"}, ErrorKind::invalid_subcommand},
};

TEST(ParserDisplays, VersionAndLeftToRightOrder) {
  for (const KindCase& c : kVersionAndOrder) {
    SCOPED_TRACE(show(c.argv));
    const auto parsed = cmdline::parse(tool, c.argv.span());
    ASSERT_FALSE(parsed);
    EXPECT_EQ(cmdline::kind_name(parsed.error().kind()), cmdline::kind_name(c.kind))
        << parsed.error().message();
    // The text is checked only here, as in the other rows the kind is the point. It joins the
    // program's name and the root's version and ends the line.
    if (c.kind == ErrorKind::display_version) {
      EXPECT_EQ(parsed.error().message(), "tool 2.0\n");
    }
  }
}

// "help" is listed among the commands, so asking for its own help is a help
// request (its refusals are in kErrors).
TEST(ParserDisplays, HelpOfTheHelpSubcommand) {
  // The help subcommand is not in tool_commands, so this needs an answer of its own and cannot go
  // through command_named as the displays above do.
  const std::string_view words[] = {"tool", "help", "help"};
  const auto parsed = cmdline::parse(tool, words);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(cmdline::kind_name(parsed.error().kind()), cmdline::kind_name(ErrorKind::display_help))
      << parsed.error().render();
  // Searches for the usage line and does not compare the whole text, so the wording around it may
  // change without breaking this test.
  EXPECT_NE(parsed.error().message().find("Usage: tool help [COMMAND]..."), std::string::npos)
      << parsed.error().message();
  // Every word after "help" names a command, so its help lists no option it would refuse.
  EXPECT_EQ(parsed.error().message().find("Options:"), std::string::npos) << parsed.error().message();
}

TEST(ParserDisplays, ProgramNameComesFromItemZero) {
  // Only the last part of the path is kept, so usage reads "mytool" wherever the program is
  // installed, and the name "tool" in the definition gives way to it.
  const std::string_view words[] = {"some/dir/mytool", "--help"};
  const auto parsed = cmdline::parse(tool, words);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().message(), cmdline::render_help(tool, "mytool"));

  // The name expected for a given command line; "fallback" marks those whose item 0 offers no
  // usable name.
  struct NameCase {
    Argv argv;
    std::string_view name;
  };
  // The fallback is used when there is no item 0, when it is empty, when nothing follows its last
  // slash, and when it is not valid UTF-8. A space is no reason to refuse a name, so "my tool"
  // stays whole.
  constexpr NameCase cases[] = {
      {{}, "fallback"},           {{""}, "fallback"},
      {{"tool"}, "tool"},         {{"some/dir/tool", "x"}, "tool"},
      {{"dir/"}, "fallback"},     {{"\xff"}, "fallback"},
      {{"my tool"}, "my tool"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(show(c.argv));
    // Only item 0 counts: in "some/dir/tool x" the second word has no effect.
    EXPECT_EQ(cmdline::program_name(c.argv.span(), "fallback"), c.name);
  }
}

// The whole text is compared, so a changed space or column shows up. The usage has no "[OPTIONS]"
// for the root, although help and version are listed below, because it declares no options of its
// own.
TEST(ParserHelp, ConventionalLayoutWithoutHiddenCommandsOrAliases) {
  EXPECT_EQ(cmdline::render_help(tool, "tool"),
            "A test tool\n"
            "\n"
            "Usage: tool [COMMAND]\n"
            "\n"
            "Commands:\n"
            "  build   Build things\n"
            "  setup   Set things up\n"
            "  remote  Manage remotes\n"
            "  pick    Pick a colour\n"
            "  need    Need something\n"
            "  help    Print this message or the help of the given subcommand(s)\n"
            "\n"
            "Options:\n"
            "  -h, --help     Print help\n"
            "  -V, --version  Print version\n");
  // Brackets in the usage follow the definitions: <INPUT> is required, [OUTPUT] has a default and
  // [REST]... takes many. An option without a short letter is indented so that the long names line
  // up, a default follows in brackets, and an entry with neither help nor default ends at its name
  // without trailing spaces.
  EXPECT_EQ(cmdline::render_help(command_named(tool, "build"), "tool build"),
            "Build things\n"
            "\n"
            "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
            "\n"
            "Arguments:\n"
            "  <INPUT>    The input\n"
            "  [OUTPUT]   [default: out]\n"
            "  [REST]...\n"
            "\n"
            "Options:\n"
            "  -v, --verbose        Say more\n"
            "  -q, --quiet\n"
            "  -n, --name <NAME>\n"
            "  -c, --count <COUNT>\n"
            "      --level <LEVEL>  [default: 3]\n"
            "  -t, --tag <TAG>\n"
            "      --file <FILE>\n"
            "  -h, --help           Print help\n");
  // Angle brackets here and square ones for the root: "remote" requires a subcommand and "tool"
  // does not. "[OPTIONS]" appears because "--dry-run" is declared.
  EXPECT_EQ(cmdline::render_usage(command_named(tool, "remote"), "tool remote"),
            "tool remote [OPTIONS] <COMMAND>");
}

// --- the parse result ---------------------------------------------------------

cmdline::ParseResult parse_ok(std::span<const std::string_view> words) {
  // For tests that need the result itself and not a summary of it. Its callers keep `words` in a
  // named array, because the values read later are views into those texts.
  auto parsed = cmdline::parse(tool, words);
  if (!parsed) {
    ADD_FAILURE() << show(words) << " rejected: " << parsed.error().message();
    // An empty result lets the caller go on to its own ASSERT_TRUE on the subcommand, which then
    // stops the test cleanly.
    return {};
  }
  return std::move(parsed).value();
}

// Each accessor moves its value out, so a second read finds nothing. A program must keep what it
// reads, and reading an id in two places gives one of them an empty answer.
TEST(ParseResult, ValuesAreTakenOutOnce) {
  // Options and positionals are mixed on purpose: after the options, "in" and "o" fill the two
  // single positionals, and "r1" and "r2" are left for the list.
  const std::string_view words[] = {"tool", "build", "-v", "--name", "x", "-t", "a", "-t",
                                    "b",    "--count", "5", "--file", "f", "in", "o", "r1", "r2"};
  auto result = parse_ok(words);
  // Kept in a variable because the checks below compare the same matches before and after the
  // subcommand is taken.
  auto root = result.root();
  // Asking for the name takes nothing, so the subcommand is still there for the next line; after
  // it was taken, the name is gone as well.
  EXPECT_EQ(root.subcommand_name(), "build");
  auto sub = root.take_subcommand();
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->name, "build");
  EXPECT_FALSE(root.subcommand_name());
  EXPECT_FALSE(root.take_subcommand());

  ArgMatches& m = sub->matches;
  // The matches refer to the element of the tree itself, so a program can compare addresses to
  // learn which command it holds.
  EXPECT_EQ(&m.command(), &command_named(tool, "build"));
  EXPECT_EQ(m.take_bool("verbose"), true);
  EXPECT_EQ(m.take_bool("verbose"), std::nullopt);
  EXPECT_EQ(m.take_bool("quiet"), false);  // an absent flag holds false
  EXPECT_EQ(m.take_bool("quiet"), std::nullopt);
  EXPECT_EQ(m.take_text("name"), "x");
  EXPECT_EQ(m.take_text("name"), std::nullopt);
  EXPECT_EQ(list(m.take_texts("tag")), "['a','b']");
  // An emptied list reads as an empty list, where a single value reads as nullopt.
  EXPECT_EQ(list(m.take_texts("tag")), "[]");
  EXPECT_EQ(m.take_u64("count"), 5u);
  EXPECT_EQ(m.take_u64("count"), std::nullopt);
  // The level was not on the command line, so this is the default, and it is taken once like a
  // given value.
  EXPECT_EQ(m.take_u32("level"), 3u);
  EXPECT_EQ(m.take_u32("level"), std::nullopt);
  EXPECT_EQ(m.take_path("file"), "f");
  EXPECT_EQ(m.take_path("file"), std::nullopt);
  EXPECT_EQ(m.take_text("input"), "in");
  // A given word replaces the default "out"; the default is not kept as a second value.
  EXPECT_EQ(m.take_text("output"), "o");
  // Reading a list through the one-value accessor takes the first and the rest with it.
  EXPECT_EQ(m.take_text("rest"), "r1");
  // Not "['r2']": the read before it removed the whole list, so a list must be read through
  // take_texts to get the later words.
  EXPECT_EQ(list(m.take_texts("rest")), "[]");
}

// Lets a program tell "not given" from "given with the same value as the default", which the value
// alone cannot show.
TEST(ParseResult, SourceTellsDefaultsFromGivenValues) {
  const std::string_view words[] = {"tool", "build", "-q", "in", "--level", "3"};
  auto result = parse_ok(words);
  auto sub = result.root().take_subcommand();
  ASSERT_TRUE(sub);
  ArgMatches& m = sub->matches;
  // An absent flag still holds false, and that false counts as a default; an absent option without
  // a default, like "name" below, has no source at all.
  EXPECT_EQ(m.source("verbose"), ValueSource::default_value);
  EXPECT_EQ(m.source("quiet"), ValueSource::command_line);
  EXPECT_EQ(m.source("level"), ValueSource::command_line);  // given, even if equal to the default
  EXPECT_EQ(m.source("output"), ValueSource::default_value);
  EXPECT_EQ(m.source("input"), ValueSource::command_line);
  EXPECT_EQ(m.source("name"), std::nullopt);
  EXPECT_EQ(m.source("rest"), std::nullopt);
  // Asking does not take; taking removes.
  EXPECT_EQ(m.source("input"), ValueSource::command_line);
  EXPECT_EQ(m.take_text("input"), "in");
  // Gone with the value, so a program that needs both must ask for the source before it takes the
  // value.
  EXPECT_EQ(m.source("input"), std::nullopt);
}

// A flag is boolean by what it is: one defined without a type is matched and read as a boolean.
constexpr Arg untyped_flag_args[] = {
    {.id = "force", .value_name = "FORCE", .long_name = "force", .short_name = 'f',
     .action = Action::set_true}};
// A tree of its own, without help_on_missing_input, so that a bare "tool" is accepted and the
// absent flag can be read as false.
constexpr Command untyped_flag_tool{.name = "tool", .args = untyped_flag_args};
// Shows that a flag without a type is a well-formed definition, not merely one that happens to
// parse.
static_assert(cmdline::is_well_formed(untyped_flag_tool));

TEST(ParseResult, AFlagWithoutATypeReadsAsABoolean) {
  const struct {
    Argv argv;
    bool held;
  } cases[] = {{{"tool", "--force"}, true}, {{"tool", "-f"}, true}, {{"tool"}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(untyped_flag_tool, c.argv.span());
    ASSERT_TRUE(parsed) << parsed.error().message();
    ArgMatches m = parsed->root();
    // Read as text first on purpose: the refused access must leave the value in place, or the next
    // line would get nullopt and not the flag's value.
    EXPECT_THROW((void)m.take_text("force"), cmdline::AccessMismatch);
    EXPECT_EQ(m.take_bool("force"), c.held);
  }
}

// Names the accessor to call, so that the table can be plain constant data; the switch in the test
// turns each name into a call.
enum class Access { text, path, boolean, u64, u32, texts, source };

// An id of "build" or an unknown one, with an accessor that does not fit it.
struct MismatchCase {
  std::string_view id;
  Access access;
};

// The mismatch lies in the definition and not in what was typed: "name" and "file" are absent from
// the command line of the test, yet reading them with the wrong type must throw and not return
// nullopt. Widening is no exception: a u32 is not read as a u64. "dry_run" exists in the tree, but
// only under "remote", so for "build" it is as unknown as "nonexistent".
constexpr MismatchCase kMismatches[] = {
    {"count", Access::text},      // u64 read as text
    {"name", Access::u64},        // text read as a number
    {"count", Access::u32},       // u64 read as u32
    {"level", Access::u64},       // u32 read as u64
    {"name", Access::path},       // text read as a path
    {"file", Access::text},       // path read as text
    {"verbose", Access::text},    // flag read as text
    {"name", Access::boolean},    // text read as a flag
    {"count", Access::texts},     // u64 read as a list
    {"nonexistent", Access::text},
    {"nonexistent", Access::boolean},
    {"nonexistent", Access::texts},
    {"nonexistent", Access::source},
    {"dry_run", Access::boolean},  // defined by another command only
};

TEST(ParseResult, WrongTypeOrUnknownIdentifierThrowsAccessMismatch) {
  for (const MismatchCase& c : kMismatches) {
    SCOPED_TRACE(c.id);
    // Parsed afresh for each case, so no case depends on what an earlier one took or left behind.
    const std::string_view words[] = {"tool", "build", "--count", "1", "in"};
    auto result = parse_ok(words);
    auto sub = result.root().take_subcommand();
    ASSERT_TRUE(sub);
    ArgMatches& m = sub->matches;
    // A lambda so that the same access can be made twice, first for the type of the exception and
    // then for its text.
    const auto read = [&] {
      switch (c.access) {
        case Access::text: (void)m.take_text(c.id); break;
        case Access::path: (void)m.take_path(c.id); break;
        case Access::boolean: (void)m.take_bool(c.id); break;
        case Access::u64: (void)m.take_u64(c.id); break;
        case Access::u32: (void)m.take_u32(c.id); break;
        case Access::texts: (void)m.take_texts(c.id); break;
        case Access::source: (void)m.source(c.id); break;
      }
    };
    // Any other exception type, or none, fails here.
    EXPECT_THROW(read(), cmdline::AccessMismatch);
    // Runs the access again to get at the exception object, which EXPECT_THROW does not hand out.
    // A mismatch does not depend on the value still being there, so the second call throws as
    // well.
    try {
      read();
    } catch (const cmdline::AccessMismatch& fault) {
      const std::string prefix = "Mismatch between definition and access of `" + std::string(c.id) + "`. ";
      const std::string what = fault.what();
      EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
      // Something must follow the fixed opening, which names only the id and does not say what is
      // wrong.
      EXPECT_GT(what.size(), prefix.size());
    }
  }
}

// --- rendering of errors -------------------------------------------------------

std::string rendered(std::span<const std::string_view> words) {
  // The counterpart of parse_ok for words that must be refused. Should they be accepted, the
  // failure is recorded and an empty text returned, which no expected rendering matches.
  const auto parsed = cmdline::parse(tool, words);
  if (parsed) {
    ADD_FAILURE() << show(words) << " was accepted";
    return {};
  }
  return parsed.error().render();
}

// The complete text is expected, with its blank lines, so a missing or an extra part is seen.
struct RenderCase {
  Argv argv;
  std::string_view rendering;
};

// The parts stand in a fixed order with a blank line between them: the error, a tip if there is
// one, the usage of the command reached, and the hint. A near name is offered first, as '--name'
// for '--nmae'. Where nothing is near but the command takes positional values, the tip shows how
// to pass the word as one, as '-- -x'. "secrte" is close to "secret" and still gets no tip, as the
// hidden command must not be given away.
constexpr RenderCase kRenderings[] = {
    {{"tool", "stup"},
     "error: unrecognized subcommand 'stup'\n"
     "\n"
     "  tip: a similar subcommand exists: 'setup'\n"
     "\n"
     "Usage: tool [COMMAND]\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build", "in", "--nmae", "x"},
     "error: unexpected argument '--nmae' found\n"
     "\n"
     "  tip: a similar argument exists: '--name'\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "--verison"},
     "error: unexpected argument '--verison' found\n"
     "\n"
     "  tip: a similar argument exists: '--version'\n"
     "\n"
     "Usage: tool [COMMAND]\n"
     "\n"
     "For more information, try '--help'.\n"},
    // Nothing close: no tip. Hidden commands are never offered.
    {{"tool", "zzzzzz"},
     "error: unrecognized subcommand 'zzzzzz'\n"
     "\n"
     "Usage: tool [COMMAND]\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "secrte"},
     "error: unrecognized subcommand 'secrte'\n"
     "\n"
     "Usage: tool [COMMAND]\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build"},
     "error: the following required argument was not provided:\n"
     "  <INPUT>\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "remote", "add", "n"},
     "error: the following required argument was not provided:\n"
     "  <URL>\n"
     "\n"
     "Usage: tool remote add <NAME> <URL>\n"
     "\n"
     "For more information, try '--help'.\n"},
    // A value that looks like an option is read as one. The tip shows the form that passes it, but only
    // where that form is accepted: the count takes no negative number, so '--count=-1' would be refused.
    {{"tool", "build", "in", "--name", "-1"},
     "error: a value is required for '--name <NAME>' but none was supplied\n"
     "\n"
     "  tip: to pass '-1' as the value, use '--name=-1'\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build", "in", "--count", "-1"},
     "error: a value is required for '--count <COUNT>' but none was supplied\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build", "in", "-c", "-1"},
     "error: a value is required for '--count <COUNT>' but none was supplied\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build", "in", "--name"},
     "error: a value is required for '--name <NAME>' but none was supplied\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    // Item 0 is whatever started the program: shown escaped like any other word.
    {{"\x1b[2Jtool\xe2\x80\xae", "zzzzzz"},
     "error: unrecognized subcommand 'zzzzzz'\n"
     "\n"
     "Usage: \\u{1b}[2Jtool\\u{202e} [COMMAND]\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build", "in", "-x"},
     "error: unexpected argument '-x' found\n"
     "\n"
     "  tip: to pass '-x' as a value, use '-- -x'\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    // The tip passes the word as typed, not only the letter refused, nor the name before a '='.
    {{"tool", "build", "in", "-xq"},
     "error: unexpected argument '-x' found\n"
     "\n"
     "  tip: to pass '-xq' as a value, use '-- -xq'\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
    {{"tool", "build", "in", "--zzzzzz=1"},
     "error: unexpected argument '--zzzzzz=1' found\n"
     "\n"
     "  tip: to pass '--zzzzzz=1' as a value, use '-- --zzzzzz=1'\n"
     "\n"
     "Usage: tool build [OPTIONS] <INPUT> [OUTPUT] [REST]...\n"
     "\n"
     "For more information, try '--help'.\n"},
};

TEST(ParserRendering, ErrorTipUsageAndHint) {
  for (const RenderCase& c : kRenderings) {
    SCOPED_TRACE(show(c.argv));
    EXPECT_EQ(rendered(c.argv.span()), c.rendering);
  }
  // Built by hand without a command, so there is nothing to take a usage line or a hint from, and
  // the rendering ends after its first line.
  EXPECT_EQ(cmdline::ParseError(ErrorKind::invalid_value, "boom").render(), "error: boom\n")
      << "an error without a command has no usage line";
}

// What an error is about comes typed, beside its wording.
TEST(ParserErrors, CarryTheArgumentValueAndReason) {
  // What a program can read from an error without picking its message apart. `has_reason` is only
  // a yes or no, because the wording of the reasons is checked in kErrors.
  struct Case {
    Argv argv;
    ErrorKind kind;
    std::string_view argument;  // the id, "" for none
    std::string_view value;
    bool has_reason;
  };
  // When two flags clash the argument is the one given first, "red". An unknown option has no
  // definition to point to, so its word is in the value, dashes included. "--help=1" shows that a
  // built-in option is reported like a declared one.
  const Case cases[] = {
      {{"tool", "build", "in", "--count", "x"}, ErrorKind::invalid_value, "count", "x", true},
      {{"tool", "build", "in", "--level=99999999999"}, ErrorKind::invalid_value, "level", "99999999999", true},
      {{"tool", "build", "in", "--name"}, ErrorKind::missing_value, "name", "", false},
      {{"tool", "build", "in", "--verbose=1"}, ErrorKind::unexpected_value, "verbose", "1", false},
      {{"tool", "--help=1"}, ErrorKind::unexpected_value, "help", "1", false},
      {{"tool", "build", "in", "-v", "-v"}, ErrorKind::argument_conflict, "verbose", "", false},
      {{"tool", "pick", "--red", "--blue"}, ErrorKind::argument_conflict, "red", "", false},
      {{"tool", "build", "in", "--nme"}, ErrorKind::unknown_argument, "", "--nme", false},
      {{"tool", "nope"}, ErrorKind::invalid_subcommand, "", "nope", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv));
    const auto parsed = cmdline::parse(tool, c.argv.span());
    ASSERT_FALSE(parsed);
    const cmdline::ParseError& error = parsed.error();
    EXPECT_EQ(cmdline::kind_name(error.kind()), cmdline::kind_name(c.kind));
    // argument() is null when the error concerns no known argument; that is turned into the empty
    // id of the table before anything is read through it.
    EXPECT_EQ(error.argument() ? error.argument()->id : std::string_view(), c.argument);
    EXPECT_EQ(error.value(), c.value);
    // In this table a reason comes only with invalid_value, where the text was read but refused;
    // the other kinds say everything in their wording.
    EXPECT_EQ(!error.reason().empty(), c.has_reason);
  }
}

// A parse result read into a program's values is worded as such: nobody typed it.
TEST(ParserErrors, FromAResultAreWordedWithoutTheCommandLine) {
  using cmdline::ErrorFacts;
  using cmdline::ErrorOrigin;
  // With this origin the name follows on the same line, while for a command line the missing
  // arguments are listed below the message, each on a line of its own.
  const cmdline::ParseError missing(ErrorKind::missing_required_argument,
                                    ErrorFacts{.origin = ErrorOrigin::result, .value = "target"});
  EXPECT_EQ(missing.message(), "the following required argument was not provided: target");
  const cmdline::ParseError unknown(ErrorKind::invalid_subcommand,
                                    ErrorFacts{.origin = ErrorOrigin::result, .value = "x\x1b"});
  EXPECT_EQ(unknown.message(), "the subcommand 'x\\u{1b}' wasn't recognized");
  // No value is given, and the message neither names the command nor lists its subcommands, as it
  // does for a command line.
  const cmdline::ParseError none(ErrorKind::missing_subcommand, ErrorFacts{.origin = ErrorOrigin::result});
  EXPECT_EQ(none.message(), "a subcommand is required but one was not provided");
}

// Only help and version requests are asked for; help on missing input is shown as it is, as a failure.
TEST(ParserErrors, PresentationOfEachKind) {
  // Both were asked for, so they count as the answer the user wanted, and their text is shown
  // without "error:" or a hint.
  for (const ErrorKind kind : {ErrorKind::display_help, ErrorKind::display_version}) {
    EXPECT_TRUE(cmdline::presentation(kind).requested);
    EXPECT_TRUE(cmdline::presentation(kind).whole_text);
  }
  // The mixed case: the text is shown whole like a help request, but nobody asked for it. Testing
  // `whole_text` alone would therefore take a failure for a success.
  const auto missing_input = cmdline::presentation(ErrorKind::display_help_on_missing_input);
  EXPECT_FALSE(missing_input.requested);
  EXPECT_TRUE(missing_input.whole_text);
  const auto failure = cmdline::presentation(ErrorKind::invalid_value);
  EXPECT_FALSE(failure.requested);
  EXPECT_FALSE(failure.whole_text);
  // The rendering is the bare text, yet the exit code is 2 and the output goes to stderr, so a
  // script that forgot its arguments notices it.
  const cmdline::ParseError shown(ErrorKind::display_help_on_missing_input, "Usage: tool\n");
  EXPECT_EQ(shown.render(), "Usage: tool\n");
  EXPECT_EQ(shown.exit_code(), 2);
  EXPECT_TRUE(shown.use_stderr());
}

// The word as typed and as it must appear. In the table some literals are split, as
// "ab\xe2\x80\xae" "cd", because a hex escape takes in all hex digits that follow and would read
// "aecd" as one number.
struct ShownCase {
  std::string_view word;
  std::string_view shown;
};

// A bad word is echoed with control characters escaped, so that it cannot drive the terminal.
constexpr ShownCase kShownWords[] = {
    {"\x1b[2Jx", "\\u{1b}[2Jx"},
    {"a\nb", "a\\u{a}b"},
    {"a\rb", "a\\u{d}b"},
    {"\x07", "\\u{7}"},
    {"del\x7f", "del\\u{7f}"},
    {"csi\xc2\x9b", "csi\\u{9b}"},  // C1 control
    {"caf\xc3\xa9", "caf\xc3\xa9"},  // printable text stays as it is
    {"e\xcc\x81", "e\xcc\x81"},      // so does a combining mark
    // Characters that reorder, break or hide the text around them.
    {"ab\xe2\x80\xae" "cd", "ab\\u{202e}cd"},      // right-to-left override
    {"ab\xe2\x81\xa6" "cd", "ab\\u{2066}cd"},      // left-to-right isolate
    {"line\xe2\x80\xa8" "break", "line\\u{2028}break"},
    {"para\xe2\x80\xa9" "break", "para\\u{2029}break"},
    {"zero\xe2\x80\x8b" "width", "zero\\u{200b}width"},
    {"\xef\xbf\xbe", "\\u{fffe}"},              // a noncharacter
};

// Each word is tried as a subcommand and as an option, as these are refused with different
// messages, and both must escape it.
TEST(ParserRendering, ControlCharactersInBadWordsAreEscaped) {
  for (const ShownCase& c : kShownWords) {
    // show() takes a list of words, so the single word is passed as a span of length one.
    SCOPED_TRACE(show(std::span(&c.word, 1)));
    const std::string_view as_command[] = {"tool", c.word};
    const std::string out = rendered(as_command);
    EXPECT_NE(out.find("unrecognized subcommand '" + std::string(c.shown) + "'"), std::string::npos)
        << out;
    // Must be a named string: the array below holds a view of it, and a temporary would be gone
    // before the parse.
    const std::string option = "--" + std::string(c.word);
    const std::string_view as_option[] = {"tool", "build", "in", option};
    const std::string out2 = rendered(as_option);
    EXPECT_NE(out2.find("unexpected argument '--" + std::string(c.shown) + "'"), std::string::npos)
        << out2;
    for (const std::string& text : {out, out2}) {
      // Printable words are shown as they are, so for them the raw text is expected and this check
      // would be wrong.
      if (c.shown != c.word) {
        EXPECT_EQ(text.find(c.word), std::string::npos) << "the word was written raw";
      }
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte such as 9B is negative and would count as below 0x20, so
        // that ordinary non-ASCII text would be reported as a control character.
        const auto byte = static_cast<unsigned char>(text[i]);
        EXPECT_FALSE((byte < 0x20 && byte != '\n') || byte == 0x7F) << "raw control at " << i;
        // In UTF-8 the C1 controls U+0080 to U+009F are the byte C2 followed by 80 to 9F. Looking
        // at the second byte as well lets other characters that start with C2 pass, and the length
        // test keeps the look ahead inside the text.
        EXPECT_FALSE(byte == 0xC2 && i + 1 < text.size() &&
                     static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                     static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            << "raw C1 control at " << i;
      }
    }
  }
}

// --- large inputs: they complete and come out right (not timed) ---------------

TEST(ParserLargeInput, OneMebibyteWord) {
  // 1048576 bytes, far beyond the 256 that a message shows of one word.
  const std::string big(std::size_t{1} << 20, 'w');
  {
    const std::string_view words[] = {"tool", "build", big};
    auto result = parse_ok(words);
    auto sub = result.root().take_subcommand();
    ASSERT_TRUE(sub);
    // As a value the word comes back whole; the shortening is for messages alone.
    EXPECT_EQ(sub->matches.take_text("input"), big);
  }
  {
    const std::string_view words[] = {"tool", big};
    // A message shows the word's start and counts the rest.
    const std::string out = rendered(words);
    // Shown are the first 256 bytes, so 1048576 - 256 = 1048320 are counted as left out. The count
    // stands outside the closing quote, so it cannot be taken for a part of the word.
    EXPECT_NE(out.find("unrecognized subcommand '" + big.substr(0, 256) + "'... (1048320 bytes left out)\n"),
              std::string::npos);
    // Bounds the whole rendering, so the long word cannot come back in full elsewhere, for example
    // in a tip.
    EXPECT_LT(out.size(), 1024U);
  }
  {
    const std::string option = "--" + big;
    const std::string_view words[] = {"tool", "build", "in", option};
    // The two dashes belong to the word: it is 1048578 bytes long and the 256 shown include them,
    // which leaves 1048322.
    EXPECT_NE(rendered(words).find("unexpected argument '" + option.substr(0, 256) + "'... (1048322 bytes left out) found"),
              std::string::npos);
  }
  {
    // Made of digits only, so nothing but its size can be wrong. It must be refused as too large
    // and not wrap around to some number that fits.
    const std::string number(std::size_t{1} << 20, '7');
    const std::string_view words[] = {"tool", "build", "in", "--count", number};
    // Parsed directly and not through rendered(), since the kind is the point here and not the
    // text.
    const auto parsed = cmdline::parse(tool, words);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind(), ErrorKind::invalid_value);
  }
}

// Tries three ways to be long: a long trailing list, an option repeated many times, and an error
// that comes only at the very end.
TEST(ParserLargeInput, HundredThousandWords) {
  constexpr std::size_t count = 100'000;
  std::vector<std::string> storage;
  storage.reserve(count);
  // Gives w0 to w99999. Each word is different, so a lost, doubled or swapped one can be seen. The
  // views are made after this loop, when the vector no longer grows and its strings stay where
  // they are.
  for (std::size_t i = 0; i < count; ++i) storage.push_back(std::string("w").append(std::to_string(i)));

  {
    std::vector<std::string_view> words = {"tool", "build"};
    // No option and no "--" among them, so the words fill the positionals in order: w0 the input,
    // w1 the output, and the other 99998 the list.
    words.insert(words.end(), storage.begin(), storage.end());
    auto result = parse_ok(words);
    auto sub = result.root().take_subcommand();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->matches.take_text("input"), "w0");
    EXPECT_EQ(sub->matches.take_text("output"), "w1");
    const auto rest = sub->matches.take_texts("rest");
    // Fatal, because the loop below reads storage[i] for each word and a longer list would run
    // past its end.
    ASSERT_EQ(rest.size(), count - 2);
    // Starts at 2, as w0 and w1 went to the two single positionals.
    std::size_t i = 2;
    bool in_order = true;
    // Collected in one flag, so a wrong order gives one failure and not up to a hundred thousand.
    // Once it is false the right side is no longer evaluated, `i` stands still, and the check of
    // `i` below fails too.
    for (const std::string_view word : rest) in_order = in_order && word == storage[i++];
    EXPECT_TRUE(in_order);
    EXPECT_EQ(i, count);
  }
  {
    // As many occurrences of an appending option.
    std::vector<std::string_view> words = {"tool", "build", "in"};
    // 50000 pairs of option and value, 100000 words in all, so the values kept are half of
    // `count`.
    for (std::size_t i = 0; i < count / 2; ++i) {
      words.push_back("--tag");
      words.push_back(storage[i]);
    }
    auto result = parse_ok(words);
    auto sub = result.root().take_subcommand();
    ASSERT_TRUE(sub);
    const auto tags = sub->matches.take_texts("tag");
    EXPECT_EQ(tags.size(), count / 2);
    EXPECT_EQ(*tags.begin(), "w0");
  }
  {
    // The last of very many words is the bad one.
    std::vector<std::string_view> words = {"tool", "build", "in", "out"};
    words.insert(words.end(), storage.begin(), storage.end());
    const std::string bad = "\xff";
    // Comes after 100004 words, so finding it means that the check reaches the end even inside a
    // trailing list, where words are otherwise taken as they are.
    words.push_back(bad);
    const auto parsed = cmdline::parse(tool, words);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind(), ErrorKind::invalid_utf8);
    // Four words, items 0 to 3, stand before the 100000 others, which are items 4 to 100003; the
    // bad one is therefore item 100004, or count + 4.
    EXPECT_EQ(parsed.error().message(),
              "invalid UTF-8 was detected in argument " + std::to_string(count + 4));
  }
}

// --- built-in entries ------------------------------------------------------------

// Declared entries with a built-in's name come first and win; a declared request works as a built-in.
constexpr Arg kShadowArgs[] = {
    {.id = "help", .value_name = "TOPIC", .long_name = "help", .help = "Help on a topic"},
    {.id = "verbose", .long_name = "verbose", .short_name = 'V', .action = Action::set_true,
     .type = ValueType::boolean},
    {.id = "usage", .long_name = "usage", .short_name = '?', .action = Action::help,
     .help = "Show the usage"},
};
// Declares nothing, so what is listed for it is purely built in: one option for help, no version
// and no subcommand.
constexpr Command kPlain{.name = "plain"};
// The declared "help" stands first, where a search from the front meets it before the built-in one
// that follows the declared commands.
constexpr Command kShadowSubs[] = {{.name = "help", .about = "A declared help"}, kPlain};
// Left without an assertion that it is well formed, unlike the other trees, because the last test
// expects it to be refused. It may be listed, which needs no check, but never parsed.
constexpr Command kShadow{.name = "shadow", .version = "1.0", .args = kShadowArgs,
                          .subcommands = kShadowSubs};

TEST(ParserBuiltins, AreListedAfterTheDeclaredEntries) {
  std::vector<std::string_view> names;
  for (const Arg& arg : cmdline::arguments(kShadow)) names.push_back(arg.id);
  // The three declared entries come first in their own order, then the built-in help and version.
  // "help" appears twice, since listing does not drop a built-in that a declared entry shadows.
  EXPECT_EQ(names, (std::vector<std::string_view>{"help", "verbose", "usage", "help", "version"}));
  names.clear();
  for (const Command& sub : cmdline::subcommands(kShadow)) names.push_back(sub.name);
  EXPECT_EQ(names, (std::vector<std::string_view>{"help", "plain", "help"}));
  // No version, no version request; no subcommands, no help subcommand.
  EXPECT_EQ(cmdline::arguments(kPlain).size(), 1U);
  // Without this rule each command would accept the word "help" as a subcommand, and "setup help"
  // could no longer pass it as a value.
  EXPECT_TRUE(cmdline::subcommands(kPlain).empty());
  // Index 3 is the first after the three declared arguments, hence the built-in help. Its action
  // tells it from the declared "help" at index 0, which takes a topic. Being a static_assert, this
  // also shows that the listing works in constant expressions.
  static_assert(cmdline::arguments(kShadow)[3].action == Action::help);
}

// Matching would let a declared entry win over a built-in of its name, but help would list both,
// so no parse ever sees such a tree: it is refused before any word is read.
TEST(ParserBuiltins, ATreeThatShadowsThemIsRefusedBeforeAnyParse) {
  // A try block and not EXPECT_THROW, because the text of the exception is examined as well.
  try {
    (void)cmdline::CheckedTree::check(kShadow);
    // Reached only when check() returns without throwing; otherwise control goes straight to the
    // handler.
    ADD_FAILURE() << "a tree that shadows the built-ins was accepted";
  } catch (const cmdline::MalformedTree& fault) {
    const std::string what = fault.what();
    // The first line is a heading alone; what was found wrong follows on lines of its own.
    EXPECT_EQ(what.substr(0, what.find('\n')), "a malformed command tree:");
    // Searched for and not compared with the whole text, so other findings about the same tree may
    // stand beside it. The leading newline and two spaces pin that the finding starts its own
    // indented line with the path of the command at fault.
    EXPECT_NE(what.find("\n  shadow: argument 'help': '--help' hides the built-in option"), std::string::npos) << what;
  }
}

}  // namespace

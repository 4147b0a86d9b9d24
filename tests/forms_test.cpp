// The argument forms: the definition each makes, and what reading each handle
// gives when its argument is given, absent or defaulted.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "argv.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace forms_test {

using cmdline::Action;
using cmdline::Arg;
using cmdline::ArgMatches;
using cmdline::Command;
using cmdline::ValueType;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// --- the definitions the forms make ---

std::string shown(const Arg& a) {
  // Definitions are compared as text, so that a failure prints them whole. A field takes part in
  // the comparison only if it is written here. A zero short name becomes an empty string, since a
  // NUL character would otherwise end up in the text.
  std::string out = "id=" + std::string(a.id) + " value_name=" + std::string(a.value_name) +
                    " long=" + std::string(a.long_name) + " short=" +
                    (a.short_name ? std::string(1, a.short_name) : "") +
                    " index=" + std::to_string(a.index);
  // `has_default` is written beside the default, as an empty default would otherwise look the same
  // as none.
  out += " required=" + std::to_string(a.required) + " has_default=" +
         std::to_string(a.has_default) + " default=" + std::string(a.default_value);
  // A scoped enumeration does not convert to a number by itself, hence the cast. The flags print
  // as 0 or 1.
  out += " action=" + std::to_string(static_cast<int>(a.action)) +
         " multiple=" + std::to_string(a.multiple) + " trailing=" + std::to_string(a.trailing);
  out += " type=" + std::to_string(static_cast<int>(a.type)) + " help=" + std::string(a.help);
  return out;
}

// `made` is a plain `Arg`, so each row also converts the handle the way a command's argument array
// does.
struct FormCase {
  string_view what;
  Arg made;
  Arg expected;
};

// The expected side names only the fields that a form sets; the others keep the defaults of `Arg`.
// Flags and options take their long name from the identifier unless `long_name` replaces it, as
// "message_file" becomes "message-file". Positionals have an index and no long name.
const FormCase kForms[] = {
    {"a flag is boolean", cmdline::flag("pin"),
     {.id = "pin", .long_name = "pin", .action = Action::set_true, .type = ValueType::boolean}},
    {"a flag with help, a short name and a value name",
     cmdline::flag("all").help("Every one").short_name('a').value_name("ALL"),
     {.id = "all", .value_name = "ALL", .long_name = "all", .short_name = 'a',
      .action = Action::set_true, .type = ValueType::boolean, .help = "Every one"}},
    {"a text option", cmdline::option("from", "FROM"),
     {.id = "from", .value_name = "FROM", .long_name = "from"}},
    {"a u32 option", cmdline::option<ValueType::u32>("limit", "N"),
     {.id = "limit", .value_name = "N", .long_name = "limit", .type = ValueType::u32}},
    {"a u64 option", cmdline::option<ValueType::u64>("size", "BYTES"),
     {.id = "size", .value_name = "BYTES", .long_name = "size", .type = ValueType::u64}},
    {"a boolean option", cmdline::option<ValueType::boolean>("color", "WHEN"),
     {.id = "color", .value_name = "WHEN", .long_name = "color", .type = ValueType::boolean}},
    {"a path option spelt otherwise",
     cmdline::option<ValueType::path>("message_file", "FILE").long_name("message-file"),
     {.id = "message_file", .value_name = "FILE", .long_name = "message-file",
      .type = ValueType::path}},
    {"an option with a default", cmdline::option<ValueType::u64>("timeout", "MS").default_value("500"),
     {.id = "timeout", .value_name = "MS", .long_name = "timeout", .has_default = true,
      .default_value = "500", .type = ValueType::u64}},
    {"a required option", cmdline::option("name", "NAME").required(),
     {.id = "name", .value_name = "NAME", .long_name = "name", .required = true}},
    {"a repeatable option appends", cmdline::repeated_option("tag", "TAG").short_name('t'),
     {.id = "tag", .value_name = "TAG", .long_name = "tag", .short_name = 't',
      .action = Action::append}},
    {"a positional", cmdline::positional("from", "FROM", 2),
     {.id = "from", .value_name = "FROM", .index = 2}},
    {"a required positional", cmdline::positional<ValueType::u64>("id", "ID", 1).required(),
     {.id = "id", .value_name = "ID", .index = 1, .required = true, .type = ValueType::u64}},
    {"a positional with a default", cmdline::positional("mode", "MODE", 2).default_value("listen"),
     {.id = "mode", .value_name = "MODE", .index = 2, .has_default = true,
      .default_value = "listen"}},
    {"a positional list", cmdline::positional_list("words", "WORD", 1).required(),
     {.id = "words", .value_name = "WORD", .index = 1, .required = true, .action = Action::append,
      .multiple = true}},
    {"a trailing list", cmdline::trailing_list("rest", "ARG", 3),
     {.id = "rest", .value_name = "ARG", .index = 3, .action = Action::append, .multiple = true,
      .trailing = true}},
};

// Both sides go through the same `shown`, so a difference in the text is a difference in a field.
TEST(Forms, EachMakesTheDefinitionOfItsKind) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(c.made), shown(c.expected));
  }
}

// What reading gives is in the handle's type; the forms that change it change only it.
template <class Handle>
using read_t = decltype(std::declval<const ArgMatches&>().get(std::declval<const Handle&>()));
// A flag reads as a plain bool because its absence is itself a value, false.
static_assert(std::is_same_v<read_t<decltype(cmdline::flag("f"))>, bool>);
// A path reads as text, and as an optional because nothing guarantees a value.
static_assert(std::is_same_v<read_t<decltype(cmdline::option<ValueType::path>("p", "P"))>,
                             std::optional<string_view>>);
// `required` removes the optional: a successful parse has a value to give.
static_assert(std::is_same_v<read_t<decltype(cmdline::option<ValueType::u32>("n", "N").required())>,
                             std::uint32_t>);
// A default removes the optional in the same way as `required` does.
static_assert(std::is_same_v<read_t<decltype(cmdline::positional<ValueType::boolean>("b", "B", 1)
                                                 .default_value("true"))>,
                             bool>);
// A repeatable option reads as a list, where absence is an empty vector and needs no optional.
static_assert(std::is_same_v<read_t<decltype(cmdline::repeated_option<ValueType::u64>("n", "N"))>,
                             std::vector<std::uint64_t>>);
// `required` leaves the type of a list as it was.
static_assert(std::is_same_v<read_t<decltype(cmdline::trailing_list("r", "R", 1).required())>,
                             std::vector<string_view>>);

// A positional has no option names; in a constant expression asking for one does not compile.
TEST(Forms, APositionalRefusesOptionNames) {
  // Not constexpr, so that the refusals below happen at run time, where they can be caught.
  const auto id = cmdline::positional("id", "ID", 1);
  EXPECT_THROW((void)id.short_name('i'), std::logic_error);
  EXPECT_THROW((void)id.long_name("id"), std::logic_error);
}

// --- reading through the handles ---

constexpr auto kVerbose = cmdline::flag("verbose").short_name('v');
// Neither required nor defaulted, so the summary prints "none" when it is absent.
constexpr auto kName = cmdline::option("name", "NAME");
constexpr auto kCount = cmdline::option<ValueType::u64>("count", "COUNT");
// The default is the text "3" and reads as the number 3.
constexpr auto kLevel = cmdline::option<ValueType::u32>("level", "LEVEL").default_value("3");
constexpr auto kColor = cmdline::option<ValueType::boolean>("color", "WHEN").default_value("false");
constexpr auto kFile = cmdline::option<ValueType::path>("file", "FILE");
constexpr auto kTags = cmdline::repeated_option("tag", "TAG").short_name('t');
constexpr auto kSizes = cmdline::repeated_option<ValueType::u32>("size", "SIZE");
// The three positionals have consecutive indexes: the first word fills the input, the second the
// output, and the list takes what follows.
constexpr auto kInput = cmdline::positional("input", "INPUT", 1).required();
constexpr auto kOutput = cmdline::positional("output", "OUTPUT", 2).default_value("out");
constexpr auto kRest = cmdline::trailing_list("rest", "REST", 3);
constexpr Arg build_args[] = {kVerbose, kName,  kCount, kLevel,  kColor, kFile,
                              kTags,    kSizes, kInput, kOutput, kRest};

// Not trailing, unlike `kRest`: options may stand between its values and are still read as
// options.
constexpr auto kWords = cmdline::positional_list<ValueType::u64>("words", "WORD", 1);
constexpr auto kStrict = cmdline::flag("strict");
constexpr Arg sum_args[] = {kWords, kStrict};

// "id" on two commands under two types: a handle reads its own command's only.
constexpr auto kRunId = cmdline::positional<ValueType::u64>("id", "ID", 1);
// Shares its identifier with `kRunId` but reads text, where that one reads a u64. Each may
// therefore be used only on the matches of its own command.
constexpr auto kStopId = cmdline::positional("id", "ID", 1);
constexpr Arg run_args[] = {kRunId};
constexpr Arg stop_args[] = {kStopId};

constexpr Command commands[] = {{.name = "build", .args = build_args},
                                {.name = "sum", .args = sum_args},
                                {.name = "run", .args = run_args},
                                {.name = "stop", .args = stop_args}};
constexpr Command tool{.name = "tool", .subcommands = commands};
// A mistake in any definition of the tree stops the build here, before a test can run on it.
static_assert(cmdline::is_well_formed(tool));

// Spells one value. Texts are quoted, so that an empty one shows as '' and the word none shows as
// 'none', distinct from a missing value. Types other than bool and text go to `std::to_string`.
template <class T>
std::string text(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, string_view>) {
    return "'" + std::string(value) + "'";
  } else {
    return std::to_string(value);
  }
}
// More specialised than the general template, so overload resolution picks it for an optional. It
// hands the inner value back to the general one.
template <class T>
std::string text(const std::optional<T>& value) {
  return value ? text(*value) : "none";
}
// Chosen for vectors in the same way. No element gives "[]".
template <class T>
std::string text(const std::vector<T>& values) {
  std::string out = "[";
  // The text starts as "[", so a size above 1 means that an element has been written and a comma
  // is due: 1 and 2 give "[1,2]".
  for (const T& value : values) out += (out.size() > 1 ? "," : "") + text(value);
  return out + "]";
}

// Every handle of "build" read, the declared types spelling what each gives.
std::string build_summary(const ArgMatches& m) {
  const bool verbose = m.get(kVerbose);
  const std::optional<string_view> name = m.get(kName);
  const std::optional<std::uint64_t> count = m.get(kCount);
  const std::uint32_t level = m.get(kLevel);
  const bool color = m.get(kColor);
  const std::optional<string_view> file = m.get(kFile);
  const std::vector<string_view> tags = m.get(kTags);
  const std::vector<std::uint32_t> sizes = m.get(kSizes);
  const string_view input = m.get(kInput);
  const string_view output = m.get(kOutput);
  const std::vector<string_view> rest = m.get(kRest);
  return "v=" + text(verbose) + " name=" + text(name) + " count=" + text(count) +
         " level=" + text(level) + " color=" + text(color) + " file=" + text(file) +
         " tags=" + text(tags) + " sizes=" + text(sizes) + " input=" + text(input) +
         " output=" + text(output) + " rest=" + text(rest);
}

// The types are not spelled out here; `text` picks its spelling from what each handle gives.
std::string sum_summary(const ArgMatches& m) {
  return "words=" + text(m.get(kWords)) + " strict=" + text(m.get(kStrict));
}

// Turns a parse into one line of text, so that a table can state values and errors alike. The
// subcommand's name decides which handles are read, since a handle of another command would throw.
// After the three names tested, "stop" is the one left in the tree.
std::string outcome(const Argv& argv) {
  auto parsed = cmdline::parse(tool, argv.span());
  if (!parsed) return "error: " + parsed.error().message();
  auto sub = parsed->root().take_subcommand();
  if (!sub) return "(no command)";
  if (sub->name == "build") return build_summary(sub->matches);
  if (sub->name == "sum") return sum_summary(sub->matches);
  if (sub->name == "run") return "id=" + text(sub->matches.get(kRunId));
  return "id=" + text(sub->matches.get(kStopId));
}

struct ReadCase {
  Argv argv;
  string_view outcome;
};

// The numbers include the largest of each width: 18446744073709551615 for the u64 and 4294967295
// for the u32. In the row ending in "r1", "--tag", the trailing list has already begun at "r1", so
// "--tag" is kept as a plain word and `tags` stays empty.
constexpr ReadCase kReads[] = {
    // Absent: a flag false, an optional none, a default its value, a list empty.
    {{"tool", "build", "in"},
     "v=false name=none count=none level=3 color=false file=none tags=[] sizes=[] input='in' "
     "output='out' rest=[]"},
    // Given: each its value, a list every value in order.
    {{"tool", "build", "-v", "--name", "x", "--count", "18446744073709551615", "--level", "7",
      "in", "o"},
     "v=true name='x' count=18446744073709551615 level=7 color=false file=none tags=[] sizes=[] "
     "input='in' output='o' rest=[]"},
    {{"tool", "build", "--color", "true", "--file", "a b", "in", "o", "r1", "--tag"},
     "v=false name=none count=none level=3 color=true file='a b' tags=[] sizes=[] input='in' "
     "output='o' rest=['r1','--tag']"},
    {{"tool", "build", "-t", "a", "--size", "1", "in", "--tag=b", "--size", "4294967295"},
     "v=false name=none count=none level=3 color=false file=none tags=['a','b'] "
     "sizes=[1,4294967295] input='in' output='out' rest=[]"},
    // A positional list of numbers, options between its values.
    {{"tool", "sum", "1", "--strict", "2", "3"}, "words=[1,2,3] strict=true"},
    {{"tool", "sum"}, "words=[] strict=false"},
    {{"tool", "run", "12"}, "id=12"},
    {{"tool", "run"}, "id=none"},
    {{"tool", "stop", "x"}, "id='x'"},
};

TEST(Forms, ReadingGivesTheValueTheDefaultOrNothingAsTheHandleSays) {
  for (const ReadCase& c : kReads) {
    SCOPED_TRACE(show(c.argv));
    EXPECT_EQ(outcome(c.argv), c.outcome);
  }
}

// `get` takes nothing: it gives the same again, and after `take_*` took the values.
TEST(Forms, ReadingAgainGivesTheSame) {
  const Argv argv = {"tool", "build", "-v", "-t", "a", "-t", "b", "--name", "x", "in"};
  auto parsed = cmdline::parse(tool, argv.span());
  ASSERT_TRUE(parsed);
  auto sub = parsed->root().take_subcommand();
  ASSERT_TRUE(sub);
  // A reference, so that the takes below act on the very object that the summaries read.
  ArgMatches& m = sub->matches;
  // The summary before any value is taken; the later ones are held against it.
  const std::string first = build_summary(m);
  EXPECT_EQ(build_summary(m), first);
  // The `take_*` calls go by identifier rather than by handle.
  EXPECT_EQ(m.take_text("name"), "x");
  EXPECT_EQ(m.take_bool("verbose"), true);
  EXPECT_EQ(m.take_texts("tag").size(), 2u);
  EXPECT_EQ(m.take_text("input"), "in");
  EXPECT_EQ(m.take_text("name"), std::nullopt);  // take_* still hands each value out once
  // The name, the flag, the tags and the input have all been handed out by now, and reading
  // through the handles still finds them.
  EXPECT_EQ(build_summary(m), first);
}

// A handle read on a command that lacks its argument, or defines its id otherwise, is a fault of
// the program: reading the other definition's value under the handle's type would be wrong.
TEST(Forms, AHandleOfAnotherCommandThrowsAccessMismatch) {
  // The two rows cover the two kinds of mismatch: "sum" has no `verbose` at all, while "stop" has
  // an `id`, but as text where the handle expects a u64.
  const struct {
    Argv argv;
    std::string_view message;
  } cases[] = {
      {{"tool", "sum"}, "Mismatch between definition and access of `verbose`. The command `sum` "
                        "defines no argument with this identifier."},
      {{"tool", "stop", "x"}, "Mismatch between definition and access of `id`. It was read through a handle "
                              "whose type, form or possible values are not those of `stop`'s argument."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(tool, c.argv.span());
    ASSERT_TRUE(parsed);
    auto sub = parsed->root().take_subcommand();
    ASSERT_TRUE(sub);
    // Caught by hand instead of with EXPECT_THROW, because the message is compared too.
    try {
      if (sub->name == "sum") {
        (void)sub->matches.get(kVerbose);
      } else {
        (void)sub->matches.get(kRunId);
      }
      // Reached only if the read returned without throwing.
      ADD_FAILURE() << "no AccessMismatch";
    } catch (const cmdline::AccessMismatch& fault) {
      // Made a string so that the characters are compared, not the address of a C string.
      EXPECT_EQ(std::string(fault.what()), c.message);
    }
  }
}

// One handle reads the argument of every command that takes it, each with its own help, names or
// default; only what changes how it reads (type, form, possible values) must agree.
constexpr auto kJobs = cmdline::option<ValueType::u32>("jobs", "N").default_value("1");
// `help` and `short_name` give a changed copy, so `kJobs` keeps its own definition and still reads
// this argument.
constexpr cmdline::Arg kInstallArgs[] = {kJobs.help("Installs this many at once").short_name('j')};
// Has a default like the handle's, though another value. Both always have a number to give, so
// they read alike.
constexpr cmdline::Arg kBuildArgs[] = {
    cmdline::option<ValueType::u32>("jobs", "N").default_value("4").help("Builds this many at once")};
// Same identifier and default, but the value is text, so `kJobs` must refuse it.
constexpr cmdline::Arg kCleanArgs[] = {cmdline::option("jobs", "N").default_value("1")};
// Same type, but without a default it may be absent, which the plain number that `kJobs` gives
// could not express.
constexpr cmdline::Arg kFetchArgs[] = {cmdline::option<ValueType::u32>("jobs", "N")};
constexpr cmdline::Command kPkgCommands[] = {{.name = "install", .args = kInstallArgs},
                                             {.name = "build", .args = kBuildArgs},
                                             {.name = "clean", .args = kCleanArgs},
                                             {.name = "fetch", .args = kFetchArgs}};
constexpr cmdline::Command kPkg{.name = "pkg", .subcommands = kPkgCommands};
static_assert(cmdline::is_well_formed(kPkg));

// For "build" the result is 4, the default of that command's own definition, and not the 1 that
// the handle was made with.
TEST(Forms, OneHandleServesEveryCommandThatReadsItAlike) {
  const struct {
    Argv argv;
    std::uint32_t jobs;  // 0: a mismatch
  } cases[] = {
      {{"pkg", "install", "-j", "3"}, 3},
      {{"pkg", "build"}, 4},
      {{"pkg", "clean"}, 0},  // text, not a number
      {{"pkg", "fetch"}, 0},  // may be absent, where the handle always has a value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(kPkg, c.argv.span());
    ASSERT_TRUE(parsed) << parsed.error().render();
    auto sub = parsed->root().take_subcommand();
    ASSERT_TRUE(sub);
    // Zero marks a row that must throw, so no row can expect a real value of 0.
    if (c.jobs != 0) {
      EXPECT_EQ(sub->matches.get(kJobs), c.jobs);
    } else {
      EXPECT_THROW((void)sub->matches.get(kJobs), cmdline::AccessMismatch);
    }
  }
}

// A list, to show what `take` gives when there is more than one value.
constexpr auto kPorts = cmdline::repeated_option<ValueType::u32>("port", "N");
constexpr cmdline::Arg kPortArgs[] = {kPorts};
// Its argument is on the root command, so it is read from the root matches without taking a
// subcommand.
constexpr cmdline::Command kPorted{.name = "ported", .args = kPortArgs};

// `take` asks less: the identifier and the type. What the handle's definition always holds may be
// absent, and each value is handed out once.
TEST(Forms, TakeReadsAnyArgumentOfTheIdentifierAndType) {
  // "fetch" gives nothing here, while `get` throws for it: the missing default no longer counts as
  // a mismatch. "clean" still throws, since its type differs.
  const struct {
    Argv argv;
    std::optional<std::uint32_t> jobs;
    // Rows that leave this out get false. In the row that sets it, `jobs` is not looked at.
    bool mismatch = false;
  } cases[] = {
      {{"pkg", "install", "-j", "3"}, 3},
      {{"pkg", "build"}, 4},
      {{"pkg", "fetch"}, std::nullopt},
      {{"pkg", "clean"}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(kPkg, c.argv.span());
    ASSERT_TRUE(parsed) << parsed.error().render();
    auto sub = parsed->root().take_subcommand();
    ASSERT_TRUE(sub);
    if (c.mismatch) {
      EXPECT_THROW((void)sub->matches.take(kJobs), cmdline::AccessMismatch);
      continue;
    }
    EXPECT_EQ(sub->matches.take(kJobs), c.jobs);
    // A default is used up as well: "build" gives 4 the first time and nothing the second.
    EXPECT_EQ(sub->matches.take(kJobs), std::nullopt);
  }

  // The first word is the program's name; it differs from the command's name "ported", and the
  // parse still succeeds.
  const Argv ports{"tagged", "--port", "1", "--port", "2"};
  auto parsed = cmdline::parse(kPorted, ports.span());
  ASSERT_TRUE(parsed);
  // Kept in a variable so that both takes go through the same matches.
  auto root = parsed->root();
  const auto taken = root.take(kPorts);
  // Copied into a vector through its iterators, so the check does not depend on which range type
  // `take` gives.
  EXPECT_EQ(std::vector<std::uint32_t>(taken.begin(), taken.end()), (std::vector<std::uint32_t>{1, 2}));
  // Once taken, a list is empty, where a single value would be an empty optional.
  EXPECT_TRUE(root.take(kPorts).empty());
}

}  // namespace forms_test

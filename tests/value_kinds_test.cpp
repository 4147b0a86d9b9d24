// Signed, decimal and choice values, ranges, and negative numbers as values:
// each kind with the words it takes and those it refuses, with the exact
// message; help showing choices and ranges; the definition check of each.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "argv.h"
#include "described_problems.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/completion.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace value_kinds_test {

using cmdline::Arg;
using cmdline::Choice;
using cmdline::Command;
using cmdline::ValueType;
using std::string_view;
using testing_argv::Argv;
using testing_argv::show;

// Runs small command definitions through cmdline::parse and compares the outcome, as values or as
// error text, with tables of expected strings. The definitions are constants, several of them
// checked at compile time, and the same constants are the keys by which matches are read.
// shown_value turns a value into text, and read_all joins those of kSearch into one line. Later
// parts turn to decimal bounds, counted flags and a deliberately wrong definition, whose problems
// are listed in order. Color's enumerators must keep the order of kColors: "never" is position 2
// in the list and 2 in the enum.
enum class Color { auto_, always, never };
// The position in this list is what a choice is read as, so moving an entry changes the color=
// numbers expected below. The order also shows in help and in the "possible values are" message.
// "never" has no description, which an entry may leave out.
constexpr Choice kColors[] = {{"auto", "As the terminal allows"}, {"always", "Even into a pipe"}, {"never"}};

// An option with neither a default nor repetition is read as an optional, which is why read_all
// passes it through shown_value and gets "none" when it is not given.
constexpr auto kOffset = cmdline::option<ValueType::i64>("offset", "N");
constexpr auto kDepth = cmdline::option<ValueType::i32>("depth", "N").short_name('d');
constexpr auto kScore = cmdline::option<ValueType::f64>("min-score", "SCORE");
constexpr auto kColor = cmdline::option<Color>("color", "WHEN", kColors).default_value("auto");
// The default is text and is converted like a typed word, so it must lie inside the range too: "4"
// is within 1 to 64. With a default there is always a value, and get gives a plain number rather
// than an optional.
constexpr auto kJobs = cmdline::option<ValueType::u32>("jobs", "N").range(1, 64).default_value("4");
// A repeated option is read as a sequence, empty when it is not given. The range holds for each
// value by itself: -3 and 3 are both taken, -4 is refused.
constexpr auto kLevels = cmdline::repeated_option<ValueType::i32>("level", "L").range(-3, 3);
// The signed type is what lets a word such as -3 fill this positional instead of being looked up
// as an option; kScale does the same for -0.25 in second place.
constexpr auto kShift = cmdline::positional<ValueType::i64>("shift", "SHIFT", 1);
constexpr auto kScale = cmdline::positional<ValueType::f64>("scale", "SCALE", 2);
constexpr Arg kArgs[] = {kOffset, kDepth, kScore, kColor, kJobs, kLevels, kShift, kScale};
constexpr Command kSearch{.name = "search", .args = kArgs};
// A mistake in the definition stops the build here, so the tests below can put a failure down to
// parsing and not to the tree.
static_assert(cmdline::is_well_formed(kSearch));

// Gives "none" for an empty optional, so that a value not given cannot be mistaken for 0. T is
// deduced from the optional, so a plain value has to be wrapped by the caller first.
template <class T>
std::string shown_value(const std::optional<T>& value) {
  if (!value) return "none";
  // std::to_string would print a double with six fixed decimals, 0.75 as 0.750000 and 1e-300 as
  // 0.000000. With %g it is six significant digits: 0.75, 2500, 1e-300, and -0 keeps its sign.
  if constexpr (std::is_same_v<T, double>) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", *value);
    return text;
  } else {
    return std::to_string(*value);
  }
}

// Every value read back, on one line.
std::string read_all(cmdline::ArgMatches matches) {
  std::string levels;
  // The comma goes in front of each level but the first, so -3 and 3 give "-3,3" and no levels
  // leave nothing after "levels=".
  for (const std::int32_t level : matches.get(kLevels)) levels += (levels.empty() ? "" : ",") + std::to_string(level);
  // The names, their order and the single spaces are part of each expected string in kAccepted, so
  // a new argument in kArgs needs a field here and in each row. Color is a scoped enum and needs
  // the cast to become a number.
  return "offset=" + shown_value(matches.get(kOffset)) + " depth=" + shown_value(matches.get(kDepth)) +
         " score=" + shown_value(matches.get(kScore)) +
         " color=" + std::to_string(static_cast<int>(matches.get(kColor))) +
         " jobs=" + std::to_string(matches.get(kJobs)) + " levels=" + levels +
         " shift=" + shown_value(matches.get(kShift)) + " scale=" + shown_value(matches.get(kScale));
}

// The expected line is only a view, so it must point at text that outlives the table; the rows use
// string literals.
struct Accepted {
  Argv argv;
  string_view expected;
};

// What the defaults alone give: "auto" is position 0 of kColors and jobs is 4. The other rows are
// this line with the fields changed that their words set.
constexpr string_view kNothing = "offset=none depth=none score=none color=0 jobs=4 levels= shift=none scale=none";

// The integer rows sit on the exact limits of 64 and 32 bits, and kRefused holds the words one
// step past them. A decimal too small for a double is not an error: 1E-400 becomes 0, while 1e309
// in kRefused is refused. A value may follow its option after a space, after "=" or, for a short
// name, directly, as in -d-7.
const Accepted kAccepted[] = {
    {{"search"}, kNothing},
    {{"search", "--offset", "-5"}, "offset=-5 depth=none score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--offset=-5"}, "offset=-5 depth=none score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--offset", "+7"}, "offset=7 depth=none score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--offset", "-9223372036854775808"},
     "offset=-9223372036854775808 depth=none score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--offset", "9223372036854775807"},
     "offset=9223372036854775807 depth=none score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "-d", "-2147483648"},
     "offset=none depth=-2147483648 score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "-d-7"}, "offset=none depth=-7 score=none color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--min-score", "0.75"}, "offset=none depth=none score=0.75 color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--min-score", "-.5"}, "offset=none depth=none score=-0.5 color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--min-score", "+2.5e3"}, "offset=none depth=none score=2500 color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--min-score", "10."}, "offset=none depth=none score=10 color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--min-score", "1E-400"}, "offset=none depth=none score=0 color=0 jobs=4 levels= shift=none scale=none"},
    {{"search", "--color", "never"}, "offset=none depth=none score=none color=2 jobs=4 levels= shift=none scale=none"},
    {{"search", "--color=always"}, "offset=none depth=none score=none color=1 jobs=4 levels= shift=none scale=none"},
    {{"search", "--jobs", "1"}, "offset=none depth=none score=none color=0 jobs=1 levels= shift=none scale=none"},
    {{"search", "--jobs", "64"}, "offset=none depth=none score=none color=0 jobs=64 levels= shift=none scale=none"},
    {{"search", "--level", "-3", "--level", "3"},
     "offset=none depth=none score=none color=0 jobs=4 levels=-3,3 shift=none scale=none"},
    // A negative number where a signed or decimal positional is next is that positional.
    {{"search", "-3", "-0.25"}, "offset=none depth=none score=none color=0 jobs=4 levels= shift=-3 scale=-0.25"},
    {{"search", "--", "-3"}, "offset=none depth=none score=none color=0 jobs=4 levels= shift=-3 scale=none"},
    {{"search", "-3", "--offset", "-4"}, "offset=-4 depth=none score=none color=0 jobs=4 levels= shift=-3 scale=none"},
};

TEST(ValueKinds, EachKindTakesItsWords) {
  for (const Accepted& c : kAccepted) {
    SCOPED_TRACE(show(c.argv.span()));
    auto parsed = cmdline::parse(kSearch, c.argv.span());
    // ASSERT leaves the test function, so root() is not reached without a result, but the rows
    // after a failed parse do not run either. The EXPECT below lets the loop go on.
    ASSERT_TRUE(parsed) << parsed.error().render();
    EXPECT_EQ(read_all(parsed->root()), c.expected);
  }
}

// Holds the arguments and the error text expected for them, from "error:" up to where the usage
// begins.
struct Refused {
  Argv argv;
  string_view error;  // the first line, and the tip where there is one
};

// Whether a word with a dash counts as a value depends on the option's type and on the word. For
// the signed --offset, "-" is taken and fails for having no digits, while "-x" and "-+5" are not
// taken at all, so the value is reported missing. The unsigned --jobs does not take "-1" either.
// "-3x" starts like a number, so it goes to SHIFT and fails there. The tip for a choice ignores
// case: "Never" is refused but leads to 'never'.
const Refused kRefused[] = {
    {{"search", "--offset", "9223372036854775808"},
     "error: invalid value '9223372036854775808' for '--offset <N>': the number is larger than 9223372036854775807"},
    {{"search", "--offset", "-9223372036854775809"},
     "error: invalid value '-9223372036854775809' for '--offset <N>': the number is smaller than "
     "-9223372036854775808"},
    {{"search", "--offset", "1.5"}, "error: invalid value '1.5' for '--offset <N>': only decimal digits are allowed"},
    {{"search", "--offset", "-"}, "error: invalid value '-' for '--offset <N>': no digits"},
    // No tip offers '--offset=-x' or '--jobs=-1': they would be refused too.
    {{"search", "--jobs", "-1"}, "error: a value is required for '--jobs <N>' but none was supplied"},
    {{"search", "--offset", "-+5"}, "error: a value is required for '--offset <N>' but none was supplied"},
    {{"search", "--offset", "-x"}, "error: a value is required for '--offset <N>' but none was supplied"},
    {{"search", "-d", "2147483648"},
     "error: invalid value '2147483648' for '--depth <N>': the number is larger than 2147483647"},
    {{"search", "-d", "-2147483649"},
     "error: invalid value '-2147483649' for '--depth <N>': the number is smaller than -2147483648"},
    {{"search", "--min-score", "abc"},
     "error: invalid value 'abc' for '--min-score <SCORE>': expected a decimal number, such as 0.75 or -2.5e3"},
    {{"search", "--min-score", "0,75"},
     "error: invalid value '0,75' for '--min-score <SCORE>': expected a decimal number, such as 0.75 or -2.5e3"},
    {{"search", "--min-score", "inf"},
     "error: invalid value 'inf' for '--min-score <SCORE>': expected a decimal number, such as 0.75 or -2.5e3"},
    {{"search", "--min-score", "nan"},
     "error: invalid value 'nan' for '--min-score <SCORE>': expected a decimal number, such as 0.75 or -2.5e3"},
    {{"search", "--min-score", "0x10"},
     "error: invalid value '0x10' for '--min-score <SCORE>': expected a decimal number, such as 0.75 or -2.5e3"},
    {{"search", "--min-score", "1e"},
     "error: invalid value '1e' for '--min-score <SCORE>': expected a decimal number, such as 0.75 or -2.5e3"},
    {{"search", "--min-score", "1e309"},
     "error: invalid value '1e309' for '--min-score <SCORE>': the number is too large to hold"},
    {{"search", "--min-score", "-1.8e308"},
     "error: invalid value '-1.8e308' for '--min-score <SCORE>': the number is too large to hold"},
    {{"search", "--color", "nevr"},
     "error: invalid value 'nevr' for '--color <WHEN>': possible values are auto, always, never\n\n"
     "  tip: a similar value exists: 'never'"},
    {{"search", "--color", "purple"},
     "error: invalid value 'purple' for '--color <WHEN>': possible values are auto, always, never"},
    {{"search", "--color", "Never"},
     "error: invalid value 'Never' for '--color <WHEN>': possible values are auto, always, never\n\n"
     "  tip: a similar value exists: 'never'"},
    {{"search", "--jobs", "0"}, "error: invalid value '0' for '--jobs <N>': 0 is not in 1..=64"},
    {{"search", "--jobs", "65"}, "error: invalid value '65' for '--jobs <N>': 65 is not in 1..=64"},
    {{"search", "--level", "-4"}, "error: invalid value '-4' for '--level <L>': -4 is not in -3..=3"},
    {{"search", "-3x"}, "error: invalid value '-3x' for '[SHIFT]': only decimal digits are allowed"},
    // Both positionals are taken, so no tip offers '-- -3'.
    {{"search", "1", "2", "-3"}, "error: unexpected argument '-3' found"},
};

TEST(ValueKinds, EachKindRefusesWithItsReason) {
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(show(c.argv.span()));
    auto parsed = cmdline::parse(kSearch, c.argv.span());
    ASSERT_FALSE(parsed);
    // Each refusal here has the same exit code, whether the value is bad, missing or, in the last
    // row, not expected at all.
    EXPECT_EQ(parsed.error().exit_code(), 2);
    const std::string rendered = parsed.error().render();
    // The tip stands before the usage, so cutting at "Usage:" keeps it in the comparison, and a
    // tip that should not be there fails the row. If there is no usage part, find gives npos and
    // the whole text is compared.
    EXPECT_EQ(rendered.substr(0, rendered.find("\n\nUsage:")), c.error);
  }
}

// What a program may act on without reading the message: why, the argument (its possible values and
// range), and where the value came from.
constexpr auto kWidth = cmdline::option<ValueType::u32>("width", "COLS").range(20, 200).env("SEARCH_WIDTH");
constexpr Arg kWideArgs[] = {kColor, kWidth};
constexpr Command kWide{.name = "search", .args = kWideArgs};

TEST(ValueKinds, ARefusalCarriesItsFacts) {
  using cmdline::ConversionFault;
  using cmdline::ValueSource;
  // The range of kWidth is 20 to 200, so 9 falls below it and 900 above. The byte 0xff cannot
  // occur in UTF-8; it is no decimal digit either, yet not_utf8 is the fault expected, so the
  // encoding takes precedence. Entries of the environment are written NAME=value.
  const struct {
    Argv argv;
    std::vector<std::string> environment;
    ConversionFault fault;
    ValueSource source;
    string_view value;
  } cases[] = {
      {{"search", "--color", "purple"}, {}, ConversionFault::not_a_choice, ValueSource::command_line, "purple"},
      {{"search", "--width", "9"}, {}, ConversionFault::out_of_range, ValueSource::command_line, "9"},
      {{"search"}, {"SEARCH_WIDTH=900"}, ConversionFault::out_of_range, ValueSource::environment, "900"},
      {{"search"}, {"SEARCH_WIDTH=wide"}, ConversionFault::not_decimal, ValueSource::environment, "wide"},
      {{"search"}, {"SEARCH_WIDTH=\xff"}, ConversionFault::not_utf8, ValueSource::environment, "\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(show(c.argv.span()));
    const cmdline::Environment environment(c.environment);  // outlives the views the error is made from
    auto parsed = cmdline::parse(kWide, c.argv.span(), environment);
    ASSERT_FALSE(parsed);
    const cmdline::ParseError& error = parsed.error();
    EXPECT_EQ(error.kind(), cmdline::ErrorKind::invalid_value);
    EXPECT_EQ(error.fault(), c.fault);
    EXPECT_EQ(error.source(), c.source);
    // The value is the word alone, also from the environment: "900" and not "SEARCH_WIDTH=900".
    EXPECT_EQ(error.value(), c.value);
    // The next line dereferences the pointer, so a null one has to end the test here.
    ASSERT_NE(error.argument(), nullptr);
    // The expected id is derived from the fault, which works because the color row is the one with
    // not_a_choice. A row that breaks this pairing needs an id of its own in the table.
    EXPECT_EQ(error.argument()->id, c.fault == ConversionFault::not_a_choice ? "color" : "width");
    // The message is worded from the facts, with the reason in it.
    EXPECT_NE(error.message().find(error.reason()), std::string::npos) << error.message();
  }
  // A program's own refusal has a reason of its own and no fault.
  const Argv argv{"search", "--width", "30"};
  // 30 lies within 20 to 200, so parsing succeeds; that it is no multiple of 4 is a rule of the
  // program, which only the invalid() call below brings in.
  auto parsed = cmdline::parse(kWide, argv.span());
  ASSERT_TRUE(parsed);
  // The error is made from the matches after a successful parse, and so it can still say that the
  // width came from the command line.
  const cmdline::ParseError own = parsed->root().invalid(kWidth, "must be a multiple of 4");
  EXPECT_EQ(own.fault(), ConversionFault::none);
  EXPECT_EQ(own.reason(), "must be a multiple of 4");
  EXPECT_EQ(own.source(), ValueSource::command_line);
}

// Reads by id and type instead of by the Arg constants. A choice comes back as its position in
// kColors, so "never" is 2, the same number the enum gives.
TEST(ValueKinds, TheLowLevelReadersGiveEachKind) {
  const Argv argv{"search", "--offset", "-5", "-d", "9", "--min-score", "0.5", "--color", "never"};
  auto parsed = cmdline::parse(kSearch, argv.span());
  ASSERT_TRUE(parsed) << parsed.error().render();
  auto matches = parsed->root();
  EXPECT_EQ(matches.take_i64("offset"), std::optional<std::int64_t>{-5});
  EXPECT_EQ(matches.take_i32("depth"), std::optional<std::int32_t>{9});
  EXPECT_EQ(matches.take_f64("min-score"), std::optional<double>{0.5});
  EXPECT_EQ(matches.take_choice("color"), std::optional<std::size_t>{2});
  // The reader has to fit the declared type: offset is i64, so asking for u64 throws instead of
  // converting -5. The cast to void drops the result on purpose, since only the exception matters.
  EXPECT_THROW((void)matches.take_u64("offset"), cmdline::AccessMismatch);
}

// 2^1024 - 2^970, the least decimal number that rounds to infinity, and the integer below it, which
// rounds to the largest double.
constexpr string_view kLeastInfinite =
    "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179775872070"
    "9633028641669288791094655554785194040263065748867150582068190890200070838367627385484581771153176447"
    "5730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904"
    "174497792";
// Both numbers have 309 digits and differ in the last one alone, so a reader that looked only at
// the leading digits could not tell them apart.
constexpr string_view kBelowLeastInfinite =
    "1797693134862315807937289714053034150799341327100378269361737789804449682927647509466490179775872070"
    "9633028641669288791094655554785194040263065748867150582068190890200070838367627385484581771153176447"
    "5730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177904"
    "174497791";

// The largest double is 2^1024 - 2^971, and the next step up would be 2^1024. kLeastInfinite lies
// exactly halfway between them, and rounding a tie to even goes up, to infinity. The bound is
// therefore this exact number and not the largest double itself.
TEST(ValueKinds, ADecimalNumberIsTooLargeExactlyWhereItWouldRoundToInfinity) {
  // The word is an owned string because most rows are joined together at run time.
  struct Taken {
    std::string word;
    std::string score;
  };
  // The last two rows move the decimal point without crossing the bound. "0.0" before 309 digits
  // divides by 10^310, and e310 multiplies it back to the same number. Appending 9 with e-1 adds
  // 0.9, which leaves the value 0.1 below the bound.
  const Taken taken[] = {
      {"1.7976931348623157e308", "1.79769e+308"},
      {std::string(kBelowLeastInfinite), "1.79769e+308"},
      {"-" + std::string(kBelowLeastInfinite), "-1.79769e+308"},
      {"0.0" + std::string(kBelowLeastInfinite) + "e310", "1.79769e+308"},
      {std::string(kBelowLeastInfinite) + "9e-1", "1.79769e+308"},
  };
  for (const Taken& c : taken) {
    SCOPED_TRACE(c.word);
    const Argv argv{"search", "--min-score", c.word};
    auto parsed = cmdline::parse(kSearch, argv.span());
    ASSERT_TRUE(parsed) << parsed.error().render();
    // Six digits do not show which double was reached, but they do show that it is finite, as
    // infinity would print as "inf".
    EXPECT_EQ(shown_value(parsed->root().get(kScore)), c.score);
  }
  // The same shifts, now at the bound or above it: "000" with e-3 and "0.0" with e310 give the
  // bound exactly, and appending 1 with e-1 adds 0.1 to it.
  const std::string refused[] = {
      std::string(kLeastInfinite),
      "-" + std::string(kLeastInfinite),
      std::string(kLeastInfinite) + "000e-3",
      "0.0" + std::string(kLeastInfinite) + "e310",
      std::string(kLeastInfinite) + "1e-1",
      "1.8e308",
  };
  for (const std::string& word : refused) {
    SCOPED_TRACE(word);
    const Argv argv{"search", "--min-score", word};
    auto parsed = cmdline::parse(kSearch, argv.span());
    ASSERT_FALSE(parsed);
    // A long value is shown cut short, so only the reason is compared.
    const std::string rendered = parsed.error().render();
    const std::string first_line = rendered.substr(0, rendered.find('\n'));
    // The start and the end are compared apart, leaving out the quoted word between them.
    EXPECT_TRUE(first_line.starts_with("error: invalid value '") &&
                first_line.ends_with(" for '--min-score <SCORE>': the number is too large to hold"))
        << first_line;
  }
}

// A default is held to the same bound where the tree is checked, at compile time.
constexpr std::size_t problem_count(const Command& root) {
  std::size_t count = 0;
  // The callback runs once for each problem, so neither the path nor the problem itself is needed.
  // Being constexpr, the count can stand in a static_assert.
  cmdline::for_each_problem(root, [&](const cmdline::CommandPath&, const cmdline::Problem&) { ++count; });
  return count;
}
// Designated initializers must follow the order in which Arg declares its members, so has_default
// and default_value come before type.
constexpr Arg kDefaultBelowInfinity[] = {{.id = "x", .value_name = "X", .long_name = "x", .has_default = true,
                                          .default_value = kBelowLeastInfinite, .type = ValueType::f64}};
constexpr Arg kDefaultAtInfinity[] = {{.id = "x", .value_name = "X", .long_name = "x", .has_default = true,
                                       .default_value = kLeastInfinite, .type = ValueType::f64}};
static_assert(problem_count({.name = "tool", .args = kDefaultBelowInfinity}) == 0);
// Exactly one problem, while the twin above has none: the two definitions differ only in the
// default, so the size of the number is what is reported, and it is reported once.
static_assert(problem_count({.name = "tool", .args = kDefaultAtInfinity}) == 1);

// The spaces are part of what is compared. The second column starts two past the longest entry,
// "--min-score <SCORE>", so a longer option in kSearch would shift the lines expected here. The
// six leading spaces hold the place of a short name.
TEST(ValueKinds, HelpShowsChoicesAndRanges) {
  const std::string help = cmdline::render_help(kSearch, "search");
  EXPECT_NE(help.find("      --color <WHEN>       [default: auto] [possible values: auto, always, never]\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("      --jobs <N>           [default: 4] [range: 1..=64]\n"), std::string::npos) << help;
  EXPECT_NE(help.find("      --level <L>          [range: -3..=3]\n"), std::string::npos) << help;
}

// --- decimal ranges ---

// Exact comparison: a bound is not rounded, nor is the word held against it.
TEST(DecimalRanges, CompareByExactValue) {
  struct Pair {
    string_view a;
    string_view b;
    int order;  // of a against b
  };
  // Several pairs could not be told apart, or not even held, as doubles: 0.30000000000000001 and
  // 0.3 round to the same one, and 1e99999 and 1e100000 are both far beyond the largest. Zero has
  // no sign here, so "0" and "-0" are equal, as are "0.000" and "+0e5".
  constexpr Pair pairs[] = {
      {"0", "-0", 0},        {"0.000", "+0e5", 0},  {"1", "1.0", 0},      {"1e2", "100", 0},
      {"0.1", "1e-1", 0},    {".5", "0.05e1", 0},   {"010.50", "10.5", 0}, {"1.5", "1.50000001", -1},
      {"-2", "-10", 1},      {"999", "1e3", -1},    {"-0.5", "0", -1},    {"1e99999", "1e100000", -1},
      {"1.00000000000000000001", "1", 1},         {"0.30000000000000001", "0.3", 1},
      {"-1e-300", "0", -1},  {"12.34", "1.234e1", 0}, {"9.99", "10", -1}, {"-9.99", "-10", 1},
  };
  for (const Pair& c : pairs) {
    SCOPED_TRACE(std::string(c.a) + " against " + std::string(c.b));
    const int order = cmdline::detail::compare_decimals(c.a, c.b);
    // Only the sign of the result counts; this turns a negative, zero or positive number into -1,
    // 0 or 1.
    EXPECT_EQ((order > 0) - (order < 0), c.order);
    const int reverse = cmdline::detail::compare_decimals(c.b, c.a);
    // Swapping the words must turn the sign round, which catches a comparison that treats its two
    // sides differently.
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order);
  }
}

constexpr auto kRatio = cmdline::option<ValueType::f64>("ratio", "R").range(0, 1);
// A bound that is no whole number is given as text and kept as written, so help and errors show
// 1.5e1 and not 15. kRatio uses the integer form of range for the same decimal type.
constexpr auto kGain = cmdline::option<ValueType::f64>("gain", "G").range("-0.5", "1.5e1").default_value("0.25");
constexpr Arg kRangedArgs[] = {kRatio, kGain};
constexpr Command kMix{.name = "mix", .args = kRangedArgs};
static_assert(cmdline::is_well_formed(kMix));

TEST(DecimalRanges, HoldEachWordAsTypedAgainstTheBounds) {
  struct Case {
    Argv argv;
    string_view outcome;  // the values read, or the error's first line
  };
  // Both bounds belong to the range, however the word spells them: 0.15e2 equals 1.5e1 and -5e-1
  // equals -0.5. "-0" equals the lower bound 0 and is taken, and the double read keeps its minus
  // sign. Words just outside are refused even when the distance is tiny, as with -1e-300 below 0.
  const Case cases[] = {
      {{"mix", "--ratio", "0"}, "ratio=0 gain=0.25"},
      {{"mix", "--ratio", "-0"}, "ratio=-0 gain=0.25"},
      {{"mix", "--ratio", "1.000"}, "ratio=1 gain=0.25"},
      {{"mix", "--ratio", "1e-300"}, "ratio=1e-300 gain=0.25"},
      {{"mix", "--gain", "-5e-1"}, "ratio=none gain=-0.5"},
      {{"mix", "--gain", "0.15e2"}, "ratio=none gain=15"},
      // Rounded, this word would be 1; as typed it is above the bound, and the message quotes it so.
      {{"mix", "--ratio", "1.00000000000000000001"},
       "error: invalid value '1.00000000000000000001' for '--ratio <R>': 1.00000000000000000001 is not in 0..=1"},
      {{"mix", "--ratio=-1e-300"}, "error: invalid value '-1e-300' for '--ratio <R>': -1e-300 is not in 0..=1"},
      {{"mix", "--gain", "15.000001"},
       "error: invalid value '15.000001' for '--gain <G>': 15.000001 is not in -0.5..=1.5e1"},
      {{"mix", "--gain", "-0.50001"},
       "error: invalid value '-0.50001' for '--gain <G>': -0.50001 is not in -0.5..=1.5e1"},
      // The range comes after the word is read as a number at all.
      {{"mix", "--ratio", "half"},
       "error: invalid value 'half' for '--ratio <R>': expected a decimal number, such as 0.75 or -2.5e3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.argv.span()));
    auto parsed = cmdline::parse(kMix, c.argv.span());
    // The table mixes words taken and words refused, so a failed parse is no test failure by
    // itself; the outcome string decides. A row that expects values but gets an error shows that
    // error in the mismatch.
    if (!parsed) {
      const std::string rendered = parsed.error().render();
      EXPECT_EQ(rendered.substr(0, rendered.find('\n')), c.outcome);
      continue;
    }
    const auto matches = parsed->root();
    // kGain has a default and is read as a plain double, which shown_value cannot deduce its type
    // from, hence the wrapping. kRatio is an optional already.
    EXPECT_EQ("ratio=" + shown_value(matches.get(kRatio)) + " gain=" + shown_value(std::optional<double>(matches.get(kGain))),
              c.outcome);
  }
}

TEST(DecimalRanges, HelpShowsTheBoundsAsWritten) {
  const std::string help = cmdline::render_help(kMix, "mix");
  EXPECT_NE(help.find("      --ratio <R>  [range: 0..=1]\n"), std::string::npos) << help;
  EXPECT_NE(help.find("      --gain <G>   [default: 0.25] [range: -0.5..=1.5e1]\n"), std::string::npos) << help;
}

// Completions offer no value for a number, so they show its bounds beside the option.
TEST(DecimalRanges, CompletionsShowTheBounds) {
  // Both shells are expected to hold the same fragment: the option in quotes, then its
  // description. Neither option has help text, so the range is the whole description.
  for (const cmdline::Shell shell : {cmdline::Shell::zsh, cmdline::Shell::fish}) {
    const std::string script = cmdline::render_completion(kMix, shell);
    EXPECT_NE(script.find("'--ratio' '[range: 0..=1]'"), std::string::npos) << script;
    EXPECT_NE(script.find("'--gain' '[range: -0.5..=1.5e1]'"), std::string::npos) << script;
  }
}

// --- counted flags ---

constexpr auto kVerbose = cmdline::counted_flag("verbose").short_name('v').help("More detail");
// An ordinary flag beside the counted one: given twice, as in -qq, it is an error, where -vv
// counts 2.
constexpr auto kQuiet = cmdline::flag("quiet").short_name('q');
constexpr Arg kCountArgs[] = {kVerbose, kQuiet};
constexpr Command kTool{.name = "tool", .args = kCountArgs};
static_assert(cmdline::is_well_formed(kTool));

struct Counted {
  Argv argv;
  std::uint64_t verbose;
};

// Short and long forms add to one count, and another flag in the same cluster does not interrupt
// it: "-vqv" gives 2 and "--verbose" makes it 3. Not given at all, the count is 0 and not an
// absent value.
constexpr Counted kCounts[] = {
    {{"tool"}, 0},
    {{"tool", "-v"}, 1},
    {{"tool", "-vvv"}, 3},
    {{"tool", "-v", "-v"}, 2},
    {{"tool", "--verbose", "--verbose", "--verbose"}, 3},
    {{"tool", "-vqv", "--verbose"}, 3},
};

TEST(CountedFlags, CountEachTimeGiven) {
  for (const Counted& c : kCounts) {
    SCOPED_TRACE(show(c.argv.span()));
    auto parsed = cmdline::parse(kTool, c.argv.span());
    ASSERT_TRUE(parsed) << parsed.error().render();
    EXPECT_EQ(parsed->root().get(kVerbose), c.verbose);
    // A count of 0 is reported as a default although kVerbose declares none, so the source tells
    // whether the flag was given.
    EXPECT_EQ(parsed->root().source("verbose"),
              c.verbose == 0 ? cmdline::ValueSource::default_value : cmdline::ValueSource::command_line);
  }
}

TEST(CountedFlags, TakeNoValueAndShowOnceInHelp) {
  const Argv argv{"tool", "--verbose=2"};
  auto parsed = cmdline::parse(kTool, argv.span());
  ASSERT_FALSE(parsed);
  // message() is the sentence alone, without the "error: " that render() puts in front in the
  // tests above.
  EXPECT_EQ(parsed.error().message(), "unexpected value '2' for '--verbose' found; no more were expected");
  const Argv twice{"tool", "-qq"};
  auto refused = cmdline::parse(kTool, twice.span());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "the argument '--quiet' cannot be used multiple times");
  // The whole help text is compared, so any change in wording or spacing fails here. --verbose has
  // one line with no sign that it may be repeated, and --quiet, having no help, ends without
  // trailing spaces.
  EXPECT_EQ(cmdline::render_help(kTool, "tool"),
            "Usage: tool [OPTIONS]\n\nOptions:\n  -v, --verbose  More detail\n  -q, --quiet\n  -h, --help     Print help\n");
}

// --- the definition check ---

constexpr Choice kTwice[] = {{"a"}, {"b"}, {"a"}};
constexpr Choice kUnnamed[] = {{"a"}, {""}};
// Each entry holds one mistake, except "upside": its bounds 0.5 and 5e-1 are the same number, so
// the range holds just that value and is valid. "reversed" mixes an integer bound with a decimal
// one, and 0 to -0.25 holds nothing. "text" names no type and so counts as text.
constexpr Arg kMistakes[] = {
    {.id = "none", .value_name = "V", .long_name = "none", .type = ValueType::choice},
    {.id = "twice", .value_name = "V", .long_name = "twice", .type = ValueType::choice, .choices = kTwice},
    {.id = "unnamed", .value_name = "V", .long_name = "unnamed", .type = ValueType::choice, .choices = kUnnamed},
    {.id = "text", .value_name = "V", .long_name = "text", .choices = kColors},
    {.id = "ranged", .value_name = "V", .long_name = "ranged", .type = ValueType::path, .has_range = true,
     .range_min = 1, .range_max = 2},
    {.id = "comma", .value_name = "V", .long_name = "comma", .type = ValueType::f64, .has_range = true,
     .range_min_decimal = "0,5"},
    {.id = "written", .value_name = "N", .long_name = "written", .type = ValueType::u32, .has_range = true,
     .range_max_decimal = "5"},
    {.id = "upside", .value_name = "V", .long_name = "upside", .type = ValueType::f64, .has_range = true,
     .range_min_decimal = "0.5", .range_max_decimal = "5e-1"},
    {.id = "reversed", .value_name = "V", .long_name = "reversed", .type = ValueType::f64, .has_range = true,
     .range_min = 0, .range_max_decimal = "-0.25"},
    {.id = "empty", .value_name = "N", .long_name = "empty", .type = ValueType::i32, .has_range = true,
     .range_min = 5, .range_max = 4},
    {.id = "outside", .value_name = "N", .long_name = "outside", .has_default = true, .default_value = "0",
     .type = ValueType::u32, .has_range = true, .range_min = 1, .range_max = 64},
    {.id = "unknown", .value_name = "C", .long_name = "unknown", .has_default = true, .default_value = "sometimes",
     .type = ValueType::choice, .choices = kColors},
    {.id = "big", .value_name = "X", .long_name = "big", .has_default = true, .default_value = "1e999",
     .type = ValueType::f64},
};
// Not held to is_well_formed by a static_assert, since it has to fail that check; the test below
// makes it at run time.
constexpr Command kMistaken{.name = "tool", .args = kMistakes};

// The vectors are compared whole, so the order of kMistakes and the absence of "upside" are
// checked as well. A bad default is explained with the same reason a typed word gets: "0 is not in
// 1..=64" is also the message for --jobs 0.
TEST(ValueKinds, TheDefinitionCheckNamesEachMistake) {
  const std::vector<std::string> expected = {
      "tool: argument 'none': a choice without possible values, so no value could be given",
      "tool: argument 'twice': possible value 'a' listed twice",
      "tool: argument 'unnamed': a possible value without a name",
      "tool: argument 'text': possible values on an argument of type text, which never reads them; its type "
      "should be choice",
      "tool: argument 'ranged': a range on an argument of type path, which only a number has",
      "tool: argument 'comma': range bound '0,5' is no decimal number",
      "tool: argument 'written': decimal bound '5' on an argument of type u32, which only a decimal has",
      "tool: argument 'reversed': range 0..=-0.25 holds no value",
      "tool: argument 'empty': range 5..=4 holds no value",
      "tool: argument 'outside': default '0' does not convert to u32: 0 is not in 1..=64",
      "tool: argument 'unknown': default 'sometimes' does not convert to choice: possible values are auto, "
      "always, never",
      "tool: argument 'big': default '1e999' does not convert to f64: the number is too large to hold",
  };
  EXPECT_EQ(testing_problems::described_problems(kMistaken), expected);
  EXPECT_FALSE(cmdline::is_well_formed(kMistaken));
}

}  // namespace value_kinds_test

// Binding parse results into records, with test-only command trees whose
// definitions disagree with the records: the only way to reach the binding's
// own failures, since the ivrel tree and its records agree.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "argv.h"
#include "ivrel/cli/bind.h"
#include "ivrel/cli/cli.h"
#include "ivrel/cli/render.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/parse.h"

namespace {

using cmdline::Arg;
using cmdline::Command;
using cmdline::ErrorKind;
using cmdline::ValueType;
using testing_argv::Argv;
using testing_argv::show;

// Builds a positional argument that may be absent: it sets neither "required" nor a default, so
// the parser accepts a line without it and the gap shows only at binding.
constexpr Arg optional_text(std::string_view id, std::string_view value_name, std::uint16_t index) {
  return {.id = id, .value_name = value_name, .index = index};
}

// --- trees whose definitions leave a record's required field empty ---

constexpr Arg ring_optional_target[] = {optional_text("target", "TARGET", 1),
                                        optional_text("from", "FROM", 2)};
// Positions fill in order, so a line with one word leaves self_id and psyche_id empty. Lines with
// zero, one and two words thus reach each of the three fields in turn.
constexpr Arg echo_all_optional[] = {optional_text("session_uuid", "SESSION_UUID", 1),
                                     optional_text("self_id", "SELF_ID", 2),
                                     optional_text("psyche_id", "PSYCHE_ID", 3)};
// A boolean that only an explicit value sets, so that nothing is held when it is absent.
constexpr Arg list_online_as_option[] = {
    {.id = "online", .value_name = "ONLINE", .long_name = "online", .type = ValueType::boolean}};
// self_id and period stay required, so the parser itself refuses a line without them; only gen and
// session_name can be empty when binding starts.
constexpr Arg wrapper_optional_gen[] = {
    {.id = "self_id", .value_name = "SELF_ID", .index = 1, .required = true},
    {.id = "period", .value_name = "PERIOD", .index = 2, .required = true, .type = ValueType::u64},
    {.id = "gen", .value_name = "GEN", .index = 3, .type = ValueType::u32},
    {.id = "session_name", .value_name = "SESSION_NAME", .index = 4}};
// Since mode has no default here, "poll myid" holds nothing for it and the binding has to report
// it.
constexpr Arg poll_mode_without_default[] = {
    {.id = "id", .value_name = "ID", .index = 1, .required = true},
    optional_text("mode", "MODE", 2)};
constexpr Arg pulse_wait_optional_seconds[] = {
    {.id = "seconds", .value_name = "SECONDS", .index = 1, .type = ValueType::u64}};
// Nothing disagrees here: "start" is the command of this tree that a test binds successfully, with
// a period given.
constexpr Arg start_args[] = {
    {.id = "id", .value_name = "ID", .index = 1, .required = true},
    {.id = "period", .value_name = "PERIOD", .long_name = "period", .type = ValueType::u64}};

// "bogus" parses like its neighbours, but the binding knows no such command, which gives the
// invalid_subcommand case one level down.
constexpr Command loose_live_commands[] = {
    {.name = "start", .args = start_args},
    {.name = "pulse-wait", .args = pulse_wait_optional_seconds},
    {.name = "bogus"},
};

// "live" here neither requires a subcommand nor shows help when empty.
constexpr Command loose_commands[] = {
    {.name = "ring", .args = ring_optional_target},
    {.name = "_echo-commune", .args = echo_all_optional},
    {.name = "list", .args = list_online_as_option},
    {.name = "_psyche-wrapper", .args = wrapper_optional_gen},
    {.name = "poll", .args = poll_mode_without_default},
    {.name = "live", .subcommands = loose_live_commands},
    {.name = "xyz"},
};

// No help on missing input, so that a parse without any command succeeds.
constexpr Command loose_root{.name = "ivrel", .subcommands = loose_commands};
// Checked while compiling, so a malformed test tree stops the build instead of passing for a
// binding failure.
static_assert(cmdline::is_well_formed(loose_root));

// Parses a line that loose_root is meant to accept. A rejection is a mistake in the test's own
// data: it is recorded as a failure, and an empty result goes back so that the caller can still
// run on.
cmdline::ParseResult parse_loose(const Argv& argv) {
  auto parsed = cmdline::parse(loose_root, argv.span());
  if (!parsed) {
    ADD_FAILURE() << "the test tree rejected " << show(argv) << ": " << parsed.error().message();
    return {};
  }
  return std::move(parsed).value();
}

// A command line that loose_root accepts and bind_commands must refuse, with the kind and the
// exact message expected. Two tests walk the table, one through bind_commands and one through
// bind_cli, so a new row has to suit both.
struct BindFailure {
  Argv argv;
  ErrorKind kind;
  std::string_view message;
};

// The last four rows are about commands rather than arguments: an unknown one and an absent one,
// each both at the top level and below "live".
constexpr BindFailure kBindFailures[] = {
    {{"ivrel", "ring"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: target"},
    // The first failing field decides, in declaration order.
    {{"ivrel", "_echo-commune"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: session_uuid"},
    {{"ivrel", "_echo-commune", "uuid"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: self_id"},
    {{"ivrel", "_echo-commune", "uuid", "self"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: psyche_id"},
    {{"ivrel", "list"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: online"},
    {{"ivrel", "_psyche-wrapper", "s", "1"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: gen"},
    {{"ivrel", "_psyche-wrapper", "s", "1", "2"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: session_name"},
    {{"ivrel", "poll", "myid"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: mode"},
    {{"ivrel", "live", "pulse-wait"}, ErrorKind::missing_required_argument,
     "the following required argument was not provided: seconds"},
    {{"ivrel", "xyz"}, ErrorKind::invalid_subcommand, "the subcommand 'xyz' wasn't recognized"},
    {{"ivrel", "live", "bogus"}, ErrorKind::invalid_subcommand,
     "the subcommand 'bogus' wasn't recognized"},
    {{"ivrel", "live"}, ErrorKind::missing_subcommand,
     "a subcommand is required but one was not provided"},
    {{"ivrel"}, ErrorKind::missing_subcommand, "a subcommand is required but one was not provided"},
};

// Parsing succeeds for each row, and binding then has to fail. If a row binds after all, the test
// shows what it was bound to and goes on with the next, so one run reports all the wrong rows.
TEST(Binding, FailuresHaveTheirKindAndMessage) {
  for (const BindFailure& c : kBindFailures) {
    SCOPED_TRACE(show(c.argv));
    auto result = parse_loose(c.argv);
    const auto bound = cli::bind_commands(result.root());
    if (bound) {
      ADD_FAILURE() << "bound: " << cli::render(bound.value());
      continue;
    }
    // Comparing the names makes a mismatch print readable words instead of an enumerator's number.
    EXPECT_EQ(cmdline::kind_name(bound.error().kind()), cmdline::kind_name(c.kind));
    EXPECT_EQ(bound.error().message(), c.message);
  }
}

// bind_cli differs from bind_commands only for rows whose top-level command is absent or unknown:
// those succeed with an empty command. "live bogus" still fails, because "live" is a known name
// and the unknown one comes below it.
TEST(Binding, CliPassesFailuresOnButLeavesForeignCommandsNone) {
  for (const BindFailure& c : kBindFailures) {
    SCOPED_TRACE(show(c.argv));
    auto result = parse_loose(c.argv);
    const auto root = result.root();
    // Read before binding, since binding can take the subcommand out of the result, as
    // AParseResultIsBoundOnlyOnce shows for bind_commands.
    const auto name = root.subcommand_name();
    const auto bound = cli::bind_cli(root);
    // The row "ivrel" has no name at all, so that is tested before the name is looked up.
    if (!name || !cli::has_command(*name)) {
      // No command of `Commands` was matched ("ivrel", "xyz"): no command, no failure.
      ASSERT_TRUE(bound) << bound.error().message();
      EXPECT_FALSE(bound->command);
      continue;
    }
    ASSERT_FALSE(bound);
    EXPECT_EQ(cmdline::kind_name(bound.error().kind()), cmdline::kind_name(c.kind));
    EXPECT_EQ(bound.error().message(), c.message);
  }
}

// take_subcommand goes one level down, so bind_live_commands receives the matches of "live" itself
// and deals only with what follows that word. With nothing after it the subcommand is missing;
// with "start waffle --period 5" the result is a Start record whose period is the number 5.
TEST(Binding, LiveCommandsBindFromTheParseResultOfLive) {
  auto missing = parse_loose({"ivrel", "live"});
  auto live = missing.root().take_subcommand();
  ASSERT_TRUE(live);
  const auto none = cli::bind_live_commands(live->matches);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().kind(), ErrorKind::missing_subcommand);
  EXPECT_EQ(none.error().message(), "a subcommand is required but one was not provided");

  auto given = parse_loose({"ivrel", "live", "start", "waffle", "--period", "5"});
  auto live_start = given.root().take_subcommand();
  ASSERT_TRUE(live_start);
  const auto start = cli::bind_live_commands(live_start->matches);
  ASSERT_TRUE(start) << start.error().message();
  EXPECT_EQ(cli::render(start.value()), R"(Start { id: "waffle", period: Some(5) })");
}

// Binding errors come without a context; parse_args attaches the root to them
// so that they render like matching errors. The ivrel tree cannot produce one,
// so the attachment is shown on a binding error from a test tree.
TEST(Binding, ErrorsRenderWithTheRootAttached) {
  auto result = parse_loose({"ivrel", "ring"});
  auto bound = cli::bind_cli(result.root());
  ASSERT_FALSE(bound);
  EXPECT_EQ(bound.error().context().command, nullptr);
  // The error is moved out of "bound", which must not be read afterwards. Its kind and message
  // carry over into the new error.
  const cmdline::ParseError error =
      std::move(bound).error().with_context(cli::root_command(), "ivrel");
  EXPECT_EQ(error.kind(), ErrorKind::missing_required_argument);
  // The usage line describes the attached root, not the test tree in which the error arose.
  EXPECT_EQ(error.render(),
            "error: the following required argument was not provided: target\n"
            "\n"
            "Usage: ivrel [COMMAND]\n"
            "\n"
            "For more information, try '--help'.\n");
}

// Binding uses the parse result up. The first call takes the subcommand out, so the second finds
// none and reports missing_subcommand, although the command line did name "ring". Code that needs
// the bound record twice must keep it rather than bind again.
TEST(Binding, AParseResultIsBoundOnlyOnce) {
  const std::string_view words[] = {"ivrel", "ring", "target"};
  auto parsed = cmdline::parse(cli::root_tree(), words);
  ASSERT_TRUE(parsed);
  const auto first = cli::bind_commands(parsed->root());
  ASSERT_TRUE(first);
  EXPECT_EQ(cli::render(first.value()), R"(Ring { target: "target", from: None })");
  const auto second = cli::bind_commands(parsed->root());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().kind(), ErrorKind::missing_subcommand);
}

// --- trees whose value types disagree with the records: a fault, not an error ---

constexpr Arg setup_id_as_u64[] = {
    {.id = "id", .value_name = "ID", .index = 1, .required = true, .type = ValueType::u64},
    {.id = "mode", .value_name = "MODE", .index = 2, .has_default = true, .default_value = "listen"}};
// Leaves mode out altogether, so the binding asks for an identifier this tree does not define.
// That differs from an argument which is defined but absent, as in poll_mode_without_default, and
// which gives an ordinary error.
constexpr Arg setup_without_mode[] = {{.id = "id", .value_name = "ID", .index = 1, .required = true}};
constexpr Arg doctor_fix_as_text[] = {{.id = "fix", .value_name = "FIX", .long_name = "fix"}};
// The fault has to name message_file. The table's line also supplies self_id and time_spec, since
// the parser would refuse it without them.
constexpr Arg new_alarm_file_as_text[] = {
    {.id = "self_id", .value_name = "SELF_ID", .index = 1, .required = true},
    {.id = "time_spec", .value_name = "TIME_SPEC", .index = 2, .required = true},
    {.id = "message_file", .value_name = "MESSAGE_FILE", .long_name = "message-file"},
    {.id = "message", .value_name = "MESSAGE", .index = 3, .action = cmdline::Action::append,
     .multiple = true, .trailing = true}};
// Here gen is u64, where wrapper_optional_gen has u32. The test passes 2, which fits both, so the
// fault comes from the declared type and not from the size of the number.
constexpr Arg wrapper_gen_as_u64[] = {
    {.id = "self_id", .value_name = "SELF_ID", .index = 1, .required = true},
    {.id = "period", .value_name = "PERIOD", .index = 2, .required = true, .type = ValueType::u64},
    {.id = "gen", .value_name = "GEN", .index = 3, .required = true, .type = ValueType::u64},
    {.id = "session_name", .value_name = "SESSION_NAME", .index = 4, .required = true}};
// Covers an argument that collects several values: summary takes the trailing words as numbers,
// and the test's single word "1" is enough to cause the fault.
constexpr Arg context_save_summary_as_u64[] = {
    {.id = "self_id", .value_name = "SELF_ID", .index = 1, .required = true},
    {.id = "summary", .value_name = "SUMMARY", .index = 2, .action = cmdline::Action::append,
     .multiple = true, .trailing = true, .type = ValueType::u64}};

constexpr Command mismatched_live_commands[] = {
    {.name = "context-save", .args = context_save_summary_as_u64}};

// The two faulty forms of "setup" share a name, so each gets a root of its own.
constexpr Command mismatched_setup[] = {{.name = "setup", .args = setup_id_as_u64}};
constexpr Command mismatched_commands[] = {
    {.name = "stop"},  // "stop" without its "id" and "all"
    {.name = "doctor", .args = doctor_fix_as_text},
    {.name = "new-alarm", .args = new_alarm_file_as_text},
    {.name = "_psyche-wrapper", .args = wrapper_gen_as_u64},
    {.name = "live", .subcommands = mismatched_live_commands},
};
constexpr Command unknown_mode_commands[] = {{.name = "setup", .args = setup_without_mode}};

constexpr Command mismatched_setup_root{.name = "ivrel", .subcommands = mismatched_setup};
constexpr Command mismatched_root{.name = "ivrel", .subcommands = mismatched_commands};
constexpr Command unknown_mode_root{.name = "ivrel", .subcommands = unknown_mode_commands};
// They disagree with the records, not with the parser.
constexpr cmdline::CheckedTree kMismatchedSetup = cmdline::checked<mismatched_setup_root>;
constexpr cmdline::CheckedTree kMismatched = cmdline::checked<mismatched_root>;
constexpr cmdline::CheckedTree kUnknownMode = cmdline::checked<unknown_mode_root>;

// One line to parse with the tree it belongs to, and the identifier that the resulting fault must
// name. The tree is a pointer because the rows choose among three constants.
struct MismatchCase {
  const cmdline::CheckedTree* root;
  Argv argv;
  std::string_view id;
};

constexpr MismatchCase kMismatches[] = {
    {&kMismatchedSetup, {"ivrel", "setup", "5"}, "id"},       // wrong type
    {&kUnknownMode, {"ivrel", "setup", "x"}, "mode"},         // identifier not defined
    {&kMismatched, {"ivrel", "stop"}, "id"},                   // identifier not defined
    {&kMismatched, {"ivrel", "doctor", "--fix", "yes"}, "fix"},
    {&kMismatched, {"ivrel", "new-alarm", "s", "t", "--message-file", "f"}, "message_file"},
    {&kMismatched, {"ivrel", "_psyche-wrapper", "s", "1", "2", "n"}, "gen"},
    {&kMismatched, {"ivrel", "live", "context-save", "s", "1"}, "summary"},
};

// A tree that disagrees with the records is a programming fault, so it arrives as a thrown
// AccessMismatch, while a bad command line comes back as an error value. Parsing must succeed
// first, which shows that the parser has no objection to the tree and that the fault belongs to
// the binding.
TEST(Binding, ReadingUnderAnotherTypeOrUndefinedIdentifierAborts) {
  for (const MismatchCase& c : kMismatches) {
    SCOPED_TRACE(show(c.argv));
    auto parsed = cmdline::parse(*c.root, c.argv.span());
    ASSERT_TRUE(parsed) << parsed.error().message();
    // For the gen row this ends in "access of `gen`. ", so a fault about another argument does not
    // match.
    const std::string prefix = "Mismatch between definition and access of `" + std::string(c.id) + "`. ";
    try {
      const auto bound = cli::bind_commands(parsed->root());
      // Reached when binding returns at all. An ordinary error counts as a failure here just as a
      // bound record does.
      ADD_FAILURE() << "no abort; " << (bound ? "bound" : bound.error().message());
    } catch (const cmdline::AccessMismatch& fault) {
      const std::string what = fault.what();
      // substr stops at the end of a shorter text, so a message cut short fails the comparison
      // instead of throwing.
      EXPECT_EQ(what.substr(0, prefix.size()), prefix) << what;
      EXPECT_GT(what.size(), prefix.size()) << "the fault is described after the prefix";
    }
  }
}

TEST(HasCommand, ExactlyTheTwentyEightNames) {
  constexpr std::string_view kNames[] = {
      "setup",           "poll",           "send",           "ring",
      "list",            "whoami",         "stop",           "cleanup-session",
      "gsd-setup",       "reboot",         "signoff",        "stash",
      "reply",           "session-resume", "plugin-session-start", "live",
      "new-alarm",       "hook-subagent-start", "hook-subagent-stop", "list-working",
      "_psyche-wrapper", "_spine-wrapper", "_touch-wrapper", "hook-check",
      "hook-idle",       "hook-prompt",    "doctor",         "_echo-commune"};
  for (const std::string_view name : kNames) EXPECT_TRUE(cli::has_command(name)) << name;

  // Near misses, which show that the whole name must match, case included: other capitals, a space
  // before or after, a letter too few or too many, and "start", which is known only below "live".
  // The last entry states its length of 5 so that the null character after "ring" counts; built
  // from the literal alone, the view would end before it and equal a real name.
  constexpr std::string_view kNotNames[] = {
      "ask",  "deliver", "help",  "Setup", "SETUP", "Ring",  "ring ", " ring", "",
      "setu", "setupx",  "start", "live start", "psyche-wrapper", "_Psyche-wrapper", "hook",
      "xyz",  "ivrel",   std::string_view("ring\0", 5)};
  for (const std::string_view name : kNotNames) {
    // show puts quotes around the name and writes a null character as \x00, so the empty, padded
    // and null-ended names can be told apart in the output.
    EXPECT_FALSE(cli::has_command(name)) << show(std::span(&name, 1));
  }
}

}  // namespace

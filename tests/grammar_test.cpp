// The ivrel grammar end to end: argument vectors through cli::parse_args,
// compared by their one-line rendering or by the kind of their rejection.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "argv.h"
#include "ivrel/cli/cli.h"
#include "ivrel/cli/render.h"
#include "ivrel/cmdline/error.h"

namespace {

using cmdline::ErrorKind;
using testing_argv::Argv;
using testing_argv::show;

// Feeds whole argument vectors to cli::parse_args and checks what the ivrel grammar makes of them.
// Tables of accepted vectors go through expect_accepted, which compares the record's one-line
// rendering; tables of refused ones go through expect_rejected, which compares the error kind. The
// last group looks at the records themselves: equality, exact texts and ownership. The tables hold
// no state and the cases do not depend on one another, so rows can be added or moved freely within
// a table.
struct Accepted {
  Argv argv;
  std::string_view rendering;
};

// Takes a span so that tables of different lengths share one loop. A row that fails is reported
// and the loop goes on, so one run shows all the rows that broke.
void expect_accepted(std::span<const Accepted> cases) {
  for (const Accepted& c : cases) {
    // Adds the argument vector to any failure below, since the line number alone would point into
    // this shared loop and not to the row.
    SCOPED_TRACE(show(c.argv));
    const auto parsed = cli::parse_args(c.argv.span());
    // ADD_FAILURE with continue, not ASSERT_TRUE: a fatal assertion would return from the function
    // and skip the remaining rows. The continue is needed too, because there is no value to read
    // after a rejection.
    if (!parsed) {
      ADD_FAILURE() << "rejected: " << cmdline::kind_name(parsed.error().kind()) << ": "
                    << parsed.error().message();
      continue;
    }
    // The command in the record is optional, so a successful parse alone does not allow the
    // dereference below.
    if (!parsed->command) {
      ADD_FAILURE() << "no command in the record";
      continue;
    }
    // The rendering names the variant and its fields, so one string checks given values and
    // defaults alike: "poll myid" must show timeout: 500 and mode: "listen" although neither was
    // typed.
    EXPECT_EQ(cli::render(*parsed->command), c.rendering);
  }
}

// Help and version requests are listed with this type as well, because the parser returns them as
// errors with kinds of their own.
struct Rejected {
  Argv argv;
  ErrorKind kind;
};

// The counterpart of expect_accepted. It checks the kind and not the wording, so messages can be
// rephrased without touching the tables.
void expect_rejected(std::span<const Rejected> cases) {
  for (const Rejected& c : cases) {
    SCOPED_TRACE(show(c.argv));
    const auto parsed = cli::parse_args(c.argv.span());
    // An unexpected success prints the record it produced, which shows how the words were
    // understood. A record without a command gets a placeholder, since there is nothing to render.
    if (parsed) {
      ADD_FAILURE() << "accepted: "
                    << (parsed->command ? cli::render(*parsed->command) : "(no command)");
      continue;
    }
    // Compares the names of the kinds, so that a mismatch prints readable words for both sides.
    // The message is added because the same kind can arise from different words of one vector.
    EXPECT_EQ(cmdline::kind_name(parsed.error().kind()), cmdline::kind_name(c.kind)) << parsed.error().message();
  }
}

// --- accepted vectors -------------------------------------------------------

constexpr Accepted kMessagingCommands[] = {
    {{"ivrel", "setup", "testid"}, R"(Setup { id: "testid", mode: "listen" })"},
    {{"ivrel", "setup", "testid", "wait"}, R"(Setup { id: "testid", mode: "wait" })"},
    {{"ivrel", "poll", "myid"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: None, pulse_interval: None, once: false })"},
    {{"ivrel", "poll", "myid", "listen", "--setup", "--live", "--psyche"},
     R"(Poll { id: "myid", mode: "listen", setup: true, live: true, psyche: true, timeout: 500, session_id: None, pulse_interval: None, once: false })"},
    {{"ivrel", "poll", "myid", "--session-id", "abc-123-uuid"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: Some("abc-123-uuid"), pulse_interval: None, once: false })"},
    // Options before, between and after positionals.
    {{"ivrel", "poll", "--once", "myid", "--pulse-interval", "30", "wait", "--timeout", "9"},
     R"(Poll { id: "myid", mode: "wait", setup: false, live: false, psyche: false, timeout: 9, session_id: None, pulse_interval: Some(30), once: true })"},
    {{"ivrel", "send", "target", "from"},
     R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: false })"},
    {{"ivrel", "send", "target"},
     R"(Send { target: "target", from: None, reply_to: None, deferred: false })"},
    {{"ivrel", "send", "target", "--reply-to", "myid"},
     R"(Send { target: "target", from: None, reply_to: Some("myid"), deferred: false })"},
    {{"ivrel", "send", "target", "from", "--deferred"},
     R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: true })"},
    {{"ivrel", "deliver", "target", "from"},
     R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: false })"},
    {{"ivrel", "ring", "target"}, R"(Ring { target: "target", from: None })"},
    {{"ivrel", "ring", "target", "from"}, R"(Ring { target: "target", from: Some("from") })"},
    {{"ivrel", "ask", "target", "from"}, R"(Ring { target: "target", from: Some("from") })"},
    {{"ivrel", "list"}, "List { online: false }"},
    {{"ivrel", "list", "--online"}, "List { online: true }"},
    {{"ivrel", "whoami"}, "Whoami"},
    {{"ivrel", "stop", "myid"}, R"(Stop { id: Some("myid"), all: false })"},
    {{"ivrel", "stop", "--all"}, "Stop { id: None, all: true }"},
    {{"ivrel", "stop"}, "Stop { id: None, all: false }"},
    {{"ivrel", "stop", "myid", "--all"}, R"(Stop { id: Some("myid"), all: true })"},
    {{"ivrel", "stop", "--all", "myid"}, R"(Stop { id: Some("myid"), all: true })"},
    {{"ivrel", "reply", "sender", "myid"}, R"(Reply { sender: "sender", my_id: Some("myid") })"},
    {{"ivrel", "reply", "sender"}, R"(Reply { sender: "sender", my_id: None })"},
};

// Positionals are filled in order while options may stand among them: in "poll --once myid
// --pulse-interval 30 wait --timeout 9" the 30 and the 9 go to their options, leaving myid as id
// and wait as mode. The aliases deliver and ask render as Send and Ring. An id together with
// "--all" is accepted by stop and both are kept, so code that acts on the record has to decide
// between them.
TEST(GrammarAccepts, MessagingCommands) { expect_accepted(kMessagingCommands); }

// The optional has_psyche is plain text and not a boolean: "true" and "has_psyche" are both stored
// as typed. The time of new-alarm, such as "10m", is likewise kept as text, so its form is not
// checked here. A list that gets no words renders as [], whereas an absent optional value renders
// as None.
constexpr Accepted kLifecycleCommands[] = {
    {{"ivrel", "cleanup-session"}, "CleanupSession { session_id: None }"},
    {{"ivrel", "cleanup-session", "sess123"}, R"(CleanupSession { session_id: Some("sess123") })"},
    {{"ivrel", "gsd-setup"}, "GsdSetup"},
    {{"ivrel", "reboot", "myid"}, R"(Reboot { id: Some("myid") })"},
    {{"ivrel", "reboot"}, "Reboot { id: None }"},
    // Hidden commands parse like any other.
    {{"ivrel", "signoff", "myid"}, R"(Signoff { id: "myid", has_psyche: None })"},
    {{"ivrel", "signoff", "myid", "true"}, R"(Signoff { id: "myid", has_psyche: Some("true") })"},
    {{"ivrel", "stash", "myid"}, R"(Stash { id: "myid", has_psyche: None })"},
    {{"ivrel", "stash", "myid", "has_psyche"},
     R"(Stash { id: "myid", has_psyche: Some("has_psyche") })"},
    {{"ivrel", "session-resume"}, "SessionResume"},
    {{"ivrel", "plugin-session-start"}, "PluginSessionStart"},
    {{"ivrel", "new-alarm", "selfid", "10m"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: None, message: [] })"},
    {{"ivrel", "new-alarm", "selfid", "10m", "wake", "up"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: None, message: ["wake", "up"] })"},
    {{"ivrel", "new-alarm", "selfid", "10m", "--message-file", "body.txt", "wake"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: Some("body.txt"), message: ["wake"] })"},
    {{"ivrel", "hook-subagent-start"}, "HookSubagentStart"},
    {{"ivrel", "hook-subagent-stop"}, "HookSubagentStop"},
    {{"ivrel", "list-working"}, "ListWorking { self_id: None }"},
    {{"ivrel", "list-working", "selfid"}, R"(ListWorking { self_id: Some("selfid") })"},
    {{"ivrel", "_psyche-wrapper", "selfid", "300", "2", "name"},
     R"(PsycheWrapper { self_id: "selfid", period: 300, gen: 2, session_name: "name" })"},
    {{"ivrel", "_spine-wrapper", "spine", "touch"},
     R"(SpineWrapper { spine_id: "spine", touch_id: "touch" })"},
    {{"ivrel", "_touch-wrapper", "spine", "touch"},
     R"(TouchWrapper { spine_id: "spine", touch_id: "touch" })"},
    {{"ivrel", "hook-check"}, "HookCheck"},
    {{"ivrel", "hook-idle"}, "HookIdle"},
    {{"ivrel", "hook-prompt"}, "HookPrompt"},
    {{"ivrel", "doctor"}, "Doctor { fix: false }"},
    {{"ivrel", "doctor", "--fix"}, "Doctor { fix: true }"},
    {{"ivrel", "_echo-commune", "uuid", "selfid", "psycheid"},
     R"(EchoCommune { session_uuid: "uuid", self_id: "selfid", psyche_id: "psycheid" })"},
};

// For commands with an optional positional the table has a row with it and a row without it, so a
// change that makes it required, or drops it, shows up. The period and gen of _psyche-wrapper
// become numbers and are rendered without quotes.
TEST(GrammarAccepts, LifecycleHookAndMaintenanceCommands) { expect_accepted(kLifecycleCommands); }

// Here the record is nested: Live holds a command of its own. An absent "--period" stays None,
// unlike the timeout of poll, which the grammar fills with 500; whoever uses the record must
// supply a period itself.
constexpr Accepted kLiveCommands[] = {
    {{"ivrel", "live", "start", "waffle"}, R"(Live { command: Start { id: "waffle", period: None } })"},
    {{"ivrel", "live", "start", "waffle", "--period", "600"},
     R"(Live { command: Start { id: "waffle", period: Some(600) } })"},
    {{"ivrel", "live", "stop", "myid"}, R"(Live { command: Stop { id: Some("myid"), all: false } })"},
    {{"ivrel", "live", "stop", "--all"}, "Live { command: Stop { id: None, all: true } }"},
    {{"ivrel", "live", "stop"}, "Live { command: Stop { id: None, all: false } }"},
    {{"ivrel", "live", "stop", "myid", "--all"},
     R"(Live { command: Stop { id: Some("myid"), all: true } })"},
    {{"ivrel", "live", "list"}, "Live { command: List }"},
    {{"ivrel", "live", "commune", "selfid"}, R"(Live { command: Commune { self_id: Some("selfid") } })"},
    {{"ivrel", "live", "commune"}, "Live { command: Commune { self_id: None } }"},
    {{"ivrel", "live", "pulse-wait", "120"}, "Live { command: PulseWait { seconds: 120 } }"},
    {{"ivrel", "live", "list-psyches"}, "Live { command: ListPsyches }"},
    {{"ivrel", "live", "context-save", "selfid", "summary", "text"},
     R"(Live { command: ContextSave { self_id: "selfid", summary: ["summary", "text"] } })"},
    {{"ivrel", "live", "context-save", "selfid"},
     R"(Live { command: ContextSave { self_id: "selfid", summary: [] } })"},
    {{"ivrel", "live", "psyche-download", "selfid"},
     R"(Live { command: PsycheDownload { self_id: Some("selfid") } })"},
    {{"ivrel", "live", "psyche-download"}, "Live { command: PsycheDownload { self_id: None } }"},
    {{"ivrel", "live", "clear-psyche", "selfid"},
     R"(Live { command: ClearPsyche { self_id: Some("selfid") } })"},
    {{"ivrel", "live", "clear-psyche"}, "Live { command: ClearPsyche { self_id: None } }"},
    {{"ivrel", "live", "revive", "myid"}, R"(Live { command: Revive { id: "myid", period: None } })"},
    {{"ivrel", "live", "revive", "myid", "--period", "300"},
     R"(Live { command: Revive { id: "myid", period: Some(300) } })"},
    {{"ivrel", "live", "boot-spine", "myid"}, R"(Live { command: BootSpine { id: "myid" } })"},
    {{"ivrel", "live", "signoff", "myid"},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: None } })"},
    {{"ivrel", "live", "signoff", "myid", "true", "-m", "done"},
     R"(Live { command: Signoff { id: "myid", has_psyche: Some("true"), message: Some("done") } })"},
    {{"ivrel", "live", "signoff", "myid", "true", "--message", "done"},
     R"(Live { command: Signoff { id: "myid", has_psyche: Some("true"), message: Some("done") } })"},
    {{"ivrel", "live", "amend-signoff", "doyle", "extra", "work", "done"},
     R"(Live { command: AmendSignoff { self_id: "doyle", message: ["extra", "work", "done"] } })"},
    {{"ivrel", "live", "fork", "myid", "selfid"},
     R"(Live { command: Fork { src: "myid", new_id: "selfid", period: None } })"},
    {{"ivrel", "live", "fork", "myid", "selfid", "--period", "7"},
     R"(Live { command: Fork { src: "myid", new_id: "selfid", period: Some(7) } })"},
    {{"ivrel", "live", "pick-spec"}, "Live { command: PickSpec { resolve: None } }"},
    {{"ivrel", "live", "pick-spec", "--resolve", "waffle"},
     R"(Live { command: PickSpec { resolve: Some("waffle") } })"},
};

// Several names exist on both levels, among them stop, list and signoff, and must lead to
// different records: the signoff under live also has a message, which "-m" and "--message" fill
// alike. In fork the first word is the source and the second the new id, so swapping the
// positionals would still parse but fail the comparison.
TEST(GrammarAccepts, LiveSubcommands) { expect_accepted(kLiveCommands); }

// A list takes every word after its first one; before it, dash-words are options.
constexpr Accepted kTrailingLists[] = {
    {{"ivrel", "live", "amend-signoff", "doyle", "extra", "--period", "5"},
     R"(Live { command: AmendSignoff { self_id: "doyle", message: ["extra", "--period", "5"] } })"},
    {{"ivrel", "live", "context-save", "selfid", "a", "-m", "--", "--x", "-h", "--help", "-V"},
     R"(Live { command: ContextSave { self_id: "selfid", summary: ["a", "-m", "--", "--x", "-h", "--help", "-V"] } })"},
    {{"ivrel", "new-alarm", "selfid", "10m", "wake", "--message-file", "body.txt"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: None, message: ["wake", "--message-file", "body.txt"] })"},
    {{"ivrel", "new-alarm", "--message-file", "body.txt", "selfid", "10m", "wake"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: Some("body.txt"), message: ["wake"] })"},
    {{"ivrel", "new-alarm", "selfid", "--message-file=body.txt", "10m"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: Some("body.txt"), message: [] })"},
    {{"ivrel", "new-alarm", "selfid", "10m", "-", "wake"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: None, message: ["-", "wake"] })"},
    {{"ivrel", "new-alarm", "selfid", "10m", "--", "--message-file", "body.txt"},
     R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: None, message: ["--message-file", "body.txt"] })"},
    {{"ivrel", "live", "context-save", "selfid", "--", "-x"},
     R"(Live { command: ContextSave { self_id: "selfid", summary: ["-x"] } })"},
    {{"ivrel", "live", "amend-signoff", "doyle", "", "x"},
     R"(Live { command: AmendSignoff { self_id: "doyle", message: ["", "x"] } })"},
};

// The same words mean different things on either side of the list's first word. "new-alarm selfid
// 10m wake --message-file body.txt" gives a three-word message and no file, while the option
// placed before "wake" sets the file. A "--" before the list is consumed, and one inside it is
// kept as text. Inside the list "-h", "--help" and "-V" ask for nothing. A lone "-" or an empty
// word can open the list.
TEST(GrammarAccepts, TrailingListsTakeEveryLaterWord) { expect_accepted(kTrailingLists); }

// Covers both ends of the ranges. Timeouts, periods and pulse seconds are unsigned 64-bit, up to
// 18446744073709551615, or 2^64 - 1; the gen of _psyche-wrapper is 32-bit and ends at 4294967295,
// or 2^32 - 1. One leading "+" is allowed, also before a zero.
constexpr Accepted kNumbers[] = {
    {{"ivrel", "poll", "myid", "--timeout", "0"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 0, session_id: None, pulse_interval: None, once: false })"},
    {{"ivrel", "poll", "myid", "--timeout", "+600"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 600, session_id: None, pulse_interval: None, once: false })"},
    {{"ivrel", "poll", "myid", "--timeout", "010"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 10, session_id: None, pulse_interval: None, once: false })"},
    {{"ivrel", "poll", "myid", "--timeout", "18446744073709551615"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 18446744073709551615, session_id: None, pulse_interval: None, once: false })"},
    // Leading zeros do not count towards the range.
    {{"ivrel", "poll", "myid", "--pulse-interval", "000000000000000000000018446744073709551615"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: None, pulse_interval: Some(18446744073709551615), once: false })"},
    {{"ivrel", "live", "start", "waffle", "--period", "0"},
     R"(Live { command: Start { id: "waffle", period: Some(0) } })"},
    {{"ivrel", "live", "start", "waffle", "--period", "+600"},
     R"(Live { command: Start { id: "waffle", period: Some(600) } })"},
    {{"ivrel", "live", "start", "waffle", "--period", "18446744073709551615"},
     R"(Live { command: Start { id: "waffle", period: Some(18446744073709551615) } })"},
    {{"ivrel", "live", "start", "waffle", "--period=010"},
     R"(Live { command: Start { id: "waffle", period: Some(10) } })"},
    {{"ivrel", "live", "pulse-wait", "+0"}, "Live { command: PulseWait { seconds: 0 } }"},
    {{"ivrel", "_psyche-wrapper", "s", "0", "4294967295", "n"},
     R"(PsycheWrapper { self_id: "s", period: 0, gen: 4294967295, session_name: "n" })"},
    {{"ivrel", "_psyche-wrapper", "s", "18446744073709551615", "+0", "n"},
     R"(PsycheWrapper { self_id: "s", period: 18446744073709551615, gen: 0, session_name: "n" })"},
    {{"ivrel", "_psyche-wrapper", "s", "010", "010", "n"},
     R"(PsycheWrapper { self_id: "s", period: 10, gen: 10, session_name: "n" })"},
};

// Numbers are read as decimal whatever they start with: "010" is 10, not the octal 8. The row
// padded with zeros has far more than the 20 digits of the largest value, so a limit on the digit
// count would wrongly refuse it; the range has to be judged by the value. The rendering shows the
// number and not the typed form, so "+600" comes back as 600.
TEST(GrammarAccepts, UnsignedNumbers) { expect_accepted(kNumbers); }

// A value may follow as the next word, after "=", or directly behind a short name, and "-mdone",
// "-m=done" and "--message=done" all yield "done". Only the first "=" separates name from value:
// "--session-id=a=b" gives "a=b". In a separate word no "=" is removed, so "-m a=b" keeps it.
constexpr Accepted kOptionForms[] = {
    {{"ivrel", "live", "signoff", "myid", "-mdone"},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("done") } })"},
    {{"ivrel", "live", "signoff", "myid", "-m=done"},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("done") } })"},
    {{"ivrel", "live", "signoff", "myid", "--message=done"},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("done") } })"},
    {{"ivrel", "live", "signoff", "-m", "done", "myid", "yes"},
     R"(Live { command: Signoff { id: "myid", has_psyche: Some("yes"), message: Some("done") } })"},
    {{"ivrel", "live", "signoff", "myid", "-m", "-"},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("-") } })"},
    {{"ivrel", "live", "signoff", "myid", "--message="},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("") } })"},
    {{"ivrel", "live", "signoff", "myid", "-m", ""},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("") } })"},
    {{"ivrel", "live", "signoff", "myid", "-m", "a=b"},
     R"(Live { command: Signoff { id: "myid", has_psyche: None, message: Some("a=b") } })"},
    {{"ivrel", "poll", "myid", "--session-id=a=b"},
     R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: Some("a=b"), pulse_interval: None, once: false })"},
    {{"ivrel", "send", "--reply-to=x", "target"},
     R"(Send { target: "target", from: None, reply_to: Some("x"), deferred: false })"},
    {{"ivrel", "send", "target", "--reply-to", "-"},
     R"(Send { target: "target", from: None, reply_to: Some("-"), deferred: false })"},
    // "--" ends options; a lone "-" is a value.
    {{"ivrel", "ring", "--", "-x"}, R"(Ring { target: "-x", from: None })"},
    {{"ivrel", "ring", "a", "--", "--b"}, R"(Ring { target: "a", from: Some("--b") })"},
    {{"ivrel", "ring", "target", "-"}, R"(Ring { target: "target", from: Some("-") })"},
    {{"ivrel", "ring", "-"}, R"(Ring { target: "-", from: None })"},
};

// An empty value is still a value: "--message=" gives Some(""), not None, and code reading the
// record can tell the two apart. The "--" is not stored itself: "ring a -- --b" has the target "a"
// and the sender "--b". It can come after some positionals, and those that follow continue the
// count.
TEST(GrammarAccepts, OptionAndValueForms) { expect_accepted(kOptionForms); }

// --- rejected vectors -------------------------------------------------------

constexpr Rejected kMissingInputAndUnknownCommands[] = {
    {{}, ErrorKind::display_help_on_missing_input},
    {{"ivrel"}, ErrorKind::display_help_on_missing_input},
    {{"setup"}, ErrorKind::display_help_on_missing_input},  // item 0 is the program, whatever it says
    {{"ivrel", "live"}, ErrorKind::display_help_on_missing_input},
    {{"ivrel", "foobar"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "set"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "Setup"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "SETUP"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "setup-"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "psyche-wrapper", "s", "1", "2", "n"}, ErrorKind::invalid_subcommand},
    {{"ivrel", ""}, ErrorKind::invalid_subcommand},
    {{"ivrel", "start", "waffle"}, ErrorKind::invalid_subcommand},  // live's, not the root's
    {{"ivrel", "live", "foobar"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "live", "set"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "live", "Start"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "live", "setup", "x"}, ErrorKind::invalid_subcommand},  // the root's, not live's
    {{"ivrel", "help", "foobar"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "help", "live", "foobar"}, ErrorKind::invalid_subcommand},
    // After "--" a command name is a positional word, and the root takes none.
    {{"ivrel", "--", "ring", "target"}, ErrorKind::unknown_argument},
};

// Three situations ask for help instead of reporting an error in a word: an empty vector, the
// program name alone, and live without a subcommand. Any word in the command's place is looked up
// exactly: "set" is no abbreviation of setup, case matters, and the underscore of
// "_psyche-wrapper" belongs to the name. The empty string is looked up too and fails like any
// unknown name.
TEST(GrammarRejects, MissingInputAndUnknownCommands) {
  expect_rejected(kMissingInputAndUnknownCommands);
}

// Both spellings of the request, the option and the help subcommand, give the same kind, on the
// root and below it. The path after help may include an alias such as ask. With a value attached,
// "--help=yes" is no longer a request but an error, as for other flags.
constexpr Rejected kHelpAndVersion[] = {
    {{"ivrel", "--help"}, ErrorKind::display_help},
    {{"ivrel", "-h"}, ErrorKind::display_help},
    {{"ivrel", "help"}, ErrorKind::display_help},
    {{"ivrel", "help", "live", "start"}, ErrorKind::display_help},
    {{"ivrel", "live", "help", "start"}, ErrorKind::display_help},
    {{"ivrel", "help", "ask"}, ErrorKind::display_help},
    {{"ivrel", "live", "--help"}, ErrorKind::display_help},
    {{"ivrel", "live", "start", "-h"}, ErrorKind::display_help},
    {{"ivrel", "whoami", "--help"}, ErrorKind::display_help},
    {{"ivrel", "--version"}, ErrorKind::display_version},
    {{"ivrel", "-V"}, ErrorKind::display_version},
    // The version request exists on the root only.
    {{"ivrel", "ring", "target", "--version"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "-V"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "start", "waffle", "-V"}, ErrorKind::unknown_argument},
    // Help and version take no value.
    {{"ivrel", "--help=yes"}, ErrorKind::unexpected_value},
    {{"ivrel", "--version=1"}, ErrorKind::unexpected_value},
};

// Callers have to look at the kind before treating a failed parse as a mistake: display_help and
// display_version also arrive through error(). The request overrides missing arguments, as in
// "live start -h", where the required id was never given.
TEST(GrammarRejects, HelpAndVersionComeBackAsErrors) { expect_rejected(kHelpAndVersion); }

// Words are read left to right: the first of a help or version request and an error decides.
constexpr Rejected kFirstWordDecides[] = {
    {{"ivrel", "--help", "foobar"}, ErrorKind::display_help},
    {{"ivrel", "foobar", "--help"}, ErrorKind::invalid_subcommand},
    {{"ivrel", "-V", "foobar"}, ErrorKind::display_version},
    {{"ivrel", "ring", "--help", "a", "b", "c"}, ErrorKind::display_help},
    {{"ivrel", "ring", "a", "b", "c", "--help"}, ErrorKind::unknown_argument},
    {{"ivrel", "ring", "--help"}, ErrorKind::display_help},  // a missing target is found only at the end
    {{"ivrel", "poll", "x", "--timeout", "x", "--help"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "x", "--help", "--timeout", "x"}, ErrorKind::display_help},
    {{"ivrel", "\xff", "--help"}, ErrorKind::invalid_utf8},
    {{"ivrel", "--help", "\xff"}, ErrorKind::display_help},
    {{"ivrel", "doctor", "--fix=1", "--help"}, ErrorKind::unexpected_value},
};

// Order decides, not severity. In "ring a b c --help" the third word is already surplus when help
// is reached, so the error stands; in "ring --help a b c" the request ends the reading first.
// Words after that point are not examined, not even for valid UTF-8, as the row with "--help"
// followed by a broken byte shows. Conversely, a bad value for "--timeout" is reported as soon as
// it is read and hides a later "--help".
TEST(GrammarRejects, FirstOfHelpAndErrorWins) { expect_rejected(kFirstWordDecides); }

// Values of options do not count as positionals: in "new-alarm selfid --message-file f" the f
// belongs to the option, so the time is still missing, and "live signoff -m bye" has a message but
// no id. Commands with two or more required words appear with only some of them given, which shows
// that the later ones are checked as well.
constexpr Rejected kMissingRequired[] = {
    {{"ivrel", "setup"}, ErrorKind::missing_required_argument},
    {{"ivrel", "poll"}, ErrorKind::missing_required_argument},
    {{"ivrel", "poll", "--setup"}, ErrorKind::missing_required_argument},
    {{"ivrel", "send"}, ErrorKind::missing_required_argument},
    {{"ivrel", "send", "--deferred"}, ErrorKind::missing_required_argument},
    {{"ivrel", "ring"}, ErrorKind::missing_required_argument},
    {{"ivrel", "ask"}, ErrorKind::missing_required_argument},
    {{"ivrel", "reply"}, ErrorKind::missing_required_argument},
    {{"ivrel", "signoff"}, ErrorKind::missing_required_argument},
    {{"ivrel", "stash"}, ErrorKind::missing_required_argument},
    {{"ivrel", "new-alarm"}, ErrorKind::missing_required_argument},
    {{"ivrel", "new-alarm", "selfid"}, ErrorKind::missing_required_argument},
    {{"ivrel", "new-alarm", "selfid", "--message-file", "f"}, ErrorKind::missing_required_argument},
    {{"ivrel", "_psyche-wrapper", "s", "1", "2"}, ErrorKind::missing_required_argument},
    {{"ivrel", "_spine-wrapper", "s"}, ErrorKind::missing_required_argument},
    {{"ivrel", "_touch-wrapper"}, ErrorKind::missing_required_argument},
    {{"ivrel", "_echo-commune", "u", "s"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "start"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "start", "--period", "5"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "revive"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "boot-spine"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "pulse-wait"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "context-save"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "amend-signoff"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "signoff"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "signoff", "-m", "bye"}, ErrorKind::missing_required_argument},
    {{"ivrel", "live", "fork", "myid"}, ErrorKind::missing_required_argument},
};

// Compare the accepted tables, where stop, reboot and "live commune" parse with no words at all:
// their positionals are optional, so they must not turn up here. For context-save and
// amend-signoff the missing word is the id in front of the list.
TEST(GrammarRejects, MissingRequiredPositionals) { expect_rejected(kMissingRequired); }

// The vectors here give one word more than the command takes: setup has an id and a mode, so "c"
// is the surplus one, and whoami takes none, so the first word already fails. When a command gains
// a positional, its row here starts to fail and has to grow by a word. There are no rows for
// new-alarm, context-save and amend-signoff, whose lists take any further word.
constexpr Rejected kSurplusWords[] = {
    {{"ivrel", "whoami", "extra"}, ErrorKind::unknown_argument},
    {{"ivrel", "list", "extra"}, ErrorKind::unknown_argument},
    {{"ivrel", "setup", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "send", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "ring", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "reply", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "stop", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "cleanup-session", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "reboot", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "list-working", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "signoff", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "stash", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "gsd-setup", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "session-resume", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "plugin-session-start", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "doctor", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "_psyche-wrapper", "s", "1", "2", "n", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "_spine-wrapper", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "_touch-wrapper", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "_echo-commune", "a", "b", "c", "d"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "list", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "list-psyches", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "pick-spec", "waffle"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "start", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "stop", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "commune", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "pulse-wait", "1", "2"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "psyche-download", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "clear-psyche", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "revive", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "boot-spine", "a", "b"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "signoff", "a", "b", "c"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "fork", "a", "b", "c"}, ErrorKind::unknown_argument},
};

// A surplus word has the same kind as an unknown option, so callers cannot tell the two apart by
// kind. "live pick-spec waffle" is refused because the name is accepted only through "--resolve".
TEST(GrammarRejects, SurplusPositionalWords) { expect_rejected(kSurplusWords); }

// Hook handlers read their input from standard input, never from words.
constexpr Rejected kWordsAfterHooks[] = {
    {{"ivrel", "hook-subagent-start", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "hook-subagent-stop", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "hook-check", "{}"}, ErrorKind::unknown_argument},
    {{"ivrel", "hook-idle", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "hook-prompt", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "hook-prompt", "--json"}, ErrorKind::unknown_argument},
    {{"ivrel", "hook-check", "--", "x"}, ErrorKind::unknown_argument},
};

// Options are refused as well as plain words, and "--" opens no way around it: in "hook-check --
// x" the x becomes a positional, and the command has none to fill.
TEST(GrammarRejects, WordsAfterHookCommands) { expect_rejected(kWordsAfterHooks); }

// Four kinds of mistake with options. An option belongs to its command: "--period" is known to
// "live start" but not to "live stop". A following word that starts with a dash is not taken as a
// value, so "--timeout --once" lacks one, and so does "-m --"; the lone "-" is the exception and
// counts as a value. A flag refuses anything after "=", even the empty text in "--all=".
constexpr Rejected kOptionErrors[] = {
    // Unknown options.
    {{"ivrel", "poll", "myid", "--timout", "5"}, ErrorKind::unknown_argument},
    {{"ivrel", "setup", "x", "--mode", "y"}, ErrorKind::unknown_argument},
    {{"ivrel", "ring", "t", "--from", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "list", "--Online"}, ErrorKind::unknown_argument},
    {{"ivrel", "doctor", "-f"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "start", "a", "--all"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "stop", "--period", "5"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "amend-signoff", "doyle", "--period", "5"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "amend-signoff", "doyle", "-m", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "context-save", "selfid", "--summary", "x"}, ErrorKind::unknown_argument},
    {{"ivrel", "live", "context-save", "selfid", "-x", "a"}, ErrorKind::unknown_argument},
    {{"ivrel", "--", "--help"}, ErrorKind::unknown_argument},
    // Missing values.
    {{"ivrel", "poll", "myid", "--timeout"}, ErrorKind::missing_value},
    {{"ivrel", "poll", "myid", "--session-id"}, ErrorKind::missing_value},
    {{"ivrel", "poll", "myid", "--timeout", "--once"}, ErrorKind::missing_value},
    {{"ivrel", "send", "t", "--reply-to", "--deferred"}, ErrorKind::missing_value},
    {{"ivrel", "live", "start", "a", "--period"}, ErrorKind::missing_value},
    {{"ivrel", "live", "signoff", "a", "-m"}, ErrorKind::missing_value},
    {{"ivrel", "live", "signoff", "a", "--message"}, ErrorKind::missing_value},
    {{"ivrel", "live", "signoff", "a", "-m", "--"}, ErrorKind::missing_value},
    {{"ivrel", "new-alarm", "a", "b", "--message-file"}, ErrorKind::missing_value},
    {{"ivrel", "live", "pick-spec", "--resolve"}, ErrorKind::missing_value},
    // Flags given a value.
    {{"ivrel", "doctor", "--fix=1"}, ErrorKind::unexpected_value},
    {{"ivrel", "list", "--online=true"}, ErrorKind::unexpected_value},
    {{"ivrel", "stop", "--all="}, ErrorKind::unexpected_value},
    {{"ivrel", "poll", "myid", "--once=yes"}, ErrorKind::unexpected_value},
    {{"ivrel", "live", "stop", "--all=false"}, ErrorKind::unexpected_value},
    // Options and flags given twice.
    {{"ivrel", "doctor", "--fix", "--fix"}, ErrorKind::argument_conflict},
    {{"ivrel", "poll", "myid", "--setup", "--setup"}, ErrorKind::argument_conflict},
    {{"ivrel", "poll", "myid", "--timeout", "1", "--timeout", "2"}, ErrorKind::argument_conflict},
    {{"ivrel", "send", "t", "--deferred", "--deferred"}, ErrorKind::argument_conflict},
    {{"ivrel", "live", "signoff", "a", "-m", "x", "--message", "y"}, ErrorKind::argument_conflict},
    {{"ivrel", "live", "start", "a", "--period", "1", "--period=2"}, ErrorKind::argument_conflict},
    {{"ivrel", "new-alarm", "a", "b", "--message-file", "x", "--message-file", "y"},
     ErrorKind::argument_conflict},
    {{"ivrel", "live", "pick-spec", "--resolve", "a", "--resolve", "b"}, ErrorKind::argument_conflict},
};

// Repetition is judged by argument and not by spelling: "-m x --message y" is the same option
// twice, and neither the first nor the last value wins. "amend-signoff doyle --period 5" fails
// here although the same option-like word is accepted as text after "extra": no list word has been
// read yet, so it is still taken for an option.
TEST(GrammarRejects, OptionErrors) { expect_rejected(kOptionErrors); }

// The first row is 2^64, one more than the largest accepted timeout, and 4294967296 is 2^32, one
// too many for gen but well within the 64-bit period next to it. So each of the two numbers of
// _psyche-wrapper has to be checked against its own width.
constexpr Rejected kBadNumbers[] = {
    {{"ivrel", "poll", "myid", "--timeout", "18446744073709551616"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "99999999999999999999999"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout=-1"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "0x10"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "1_000"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", " 5"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "5 "}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", ""}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout="}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "+"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "++1"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "+-1"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "1e3"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "1.0"}, ErrorKind::invalid_value},
    {{"ivrel", "poll", "myid", "--timeout", "\xef\xbc\x91"}, ErrorKind::invalid_value},  // fullwidth one
    {{"ivrel", "poll", "myid", "--pulse-interval", "18446744073709551616"}, ErrorKind::invalid_value},
    {{"ivrel", "live", "start", "a", "--period", "18446744073709551616"}, ErrorKind::invalid_value},
    {{"ivrel", "live", "start", "a", "--period=-1"}, ErrorKind::invalid_value},
    {{"ivrel", "live", "pulse-wait", "18446744073709551616"}, ErrorKind::invalid_value},
    {{"ivrel", "live", "pulse-wait", ""}, ErrorKind::invalid_value},
    {{"ivrel", "live", "pulse-wait", "+"}, ErrorKind::invalid_value},
    {{"ivrel", "live", "pulse-wait", "ten"}, ErrorKind::invalid_value},
    {{"ivrel", "live", "fork", "a", "b", "--period", "0x10"}, ErrorKind::invalid_value},
    {{"ivrel", "_psyche-wrapper", "s", "1", "4294967296", "n"}, ErrorKind::invalid_value},
    {{"ivrel", "_psyche-wrapper", "s", "1", "18446744073709551616", "n"}, ErrorKind::invalid_value},
    {{"ivrel", "_psyche-wrapper", "s", "18446744073709551616", "1", "n"}, ErrorKind::invalid_value},
    {{"ivrel", "_psyche-wrapper", "s", "x", "1", "n"}, ErrorKind::invalid_value},
    {{"ivrel", "_psyche-wrapper", "s", "1", " 5", "n"}, ErrorKind::invalid_value},
    // A negative number looks like an option: after an option that takes a value, the value is missing; where a
    // positional is expected, it is an argument nothing takes.
    {{"ivrel", "poll", "myid", "--timeout", "-1"}, ErrorKind::missing_value},
    {{"ivrel", "live", "start", "a", "--period", "-1"}, ErrorKind::missing_value},
    {{"ivrel", "live", "pulse-wait", "-1"}, ErrorKind::unknown_argument},
    {{"ivrel", "_psyche-wrapper", "s", "1", "-1", "n"}, ErrorKind::unknown_argument},
};

// The whole word must be an optional "+" and at least one ASCII digit. Spaces are not trimmed, and
// hex, underscores, exponents and fractions are refused instead of being read up to the first odd
// character, which would turn "1e3" into 1. Attached with "=", a negative number does reach the
// conversion and is an invalid value; as a separate word it never gets that far.
TEST(GrammarRejects, NumbersOutsideDecimalDigitsOrRange) { expect_rejected(kBadNumbers); }

// Puts broken bytes in the different places a word can have: command name, positional, option
// value in its separate, "=" and short forms, list element, path after help, and option name.
constexpr Rejected kNonUtf8[] = {
    {{"ivrel", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "ring", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "ring", "target", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "ring", "target", "caf\xe9"}, ErrorKind::invalid_utf8},       // Latin-1, not UTF-8
    {{"ivrel", "ring", "target", "\xc0\xaf"}, ErrorKind::invalid_utf8},      // overlong "/"
    {{"ivrel", "ring", "target", "\xed\xa0\x80"}, ErrorKind::invalid_utf8},  // a surrogate
    {{"ivrel", "ring", "target", "\xe6\x97"}, ErrorKind::invalid_utf8},      // cut short
    {{"ivrel", "ring", "target", "\xf4\x90\x80\x80"}, ErrorKind::invalid_utf8},  // past U+10FFFF
    {{"ivrel", "poll", "x", "--session-id", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "poll", "x", "--session-id=\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "live", "signoff", "a", "-m\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "live", "context-save", "s", "a", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "new-alarm", "s", "t", "--message-file", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "help", "\xff"}, ErrorKind::invalid_utf8},
    {{"ivrel", "--\xff"}, ErrorKind::invalid_utf8},
};

// The encoding is judged before the meaning of the word: "--\xff" is invalid_utf8 and not an
// unknown argument, and a broken command name is not an invalid subcommand. Texts in a record can
// therefore be taken as valid UTF-8. This covers lists too, which otherwise accept any word.
TEST(GrammarRejects, NonUtf8WordsGiveNoRecord) { expect_rejected(kNonUtf8); }

// --- records ----------------------------------------------------------------

cli::Cli parsed_cli(std::initializer_list<std::string_view> words) {
  // Used where a test needs the record itself and not its rendering.
  auto parsed = cli::parse_args(words);
  // A rejection is recorded as a failure here, so the test fails even if two rejected vectors then
  // yield equal default records. The test goes on after it, which is why callers that read the
  // command check for it first.
  if (!parsed) {
    ADD_FAILURE() << "rejected: " << parsed.error().message();
    return {};
  }
  // Moves the record out of the local result, so its strings are not copied.
  return std::move(parsed).value();
}

// The record does not keep which name was typed, so later code has one case per command and cannot
// tell an alias from the main name.
TEST(GrammarRecords, AliasesYieldTheCommandsOwnRecord) {
  EXPECT_EQ(parsed_cli({"ivrel", "ask", "target"}), parsed_cli({"ivrel", "ring", "target"}));
  EXPECT_EQ(parsed_cli({"ivrel", "ask", "target", "from"}),
            parsed_cli({"ivrel", "ring", "target", "from"}));
  EXPECT_EQ(parsed_cli({"ivrel", "deliver", "target", "from"}),
            parsed_cli({"ivrel", "send", "target", "from"}));
}

TEST(GrammarRecords, ParsedRecordsEqualTheirFieldValues) {
  // The expected record stands in its own parentheses because the macro would otherwise split its
  // arguments at the commas inside the braces. Comparing with a record built by hand checks the
  // field values without relying on render, on which the tables above depend.
  EXPECT_EQ(parsed_cli({"ivrel", "ring", "target"}),
            (cli::Cli{cli::Ring{.target = "target", .from = std::nullopt}}));
  EXPECT_EQ(parsed_cli({"ivrel", "list"}), (cli::Cli{cli::List{.online = false}}));
  // Checks the equality through both levels, the outer command and the one inside Live, and that
  // the period is held as a number.
  EXPECT_EQ(parsed_cli({"ivrel", "live", "revive", "myid", "--period", "300"}),
            (cli::Cli{cli::Live{cli::live::Revive{.id = "myid", .period = 300}}}));
  // Like-named variants of the two sets stay apart.
  EXPECT_NE(parsed_cli({"ivrel", "stop"}), parsed_cli({"ivrel", "live", "stop"}));
  // The same command with one differing field must not compare equal; otherwise the equalities
  // above would prove little.
  EXPECT_NE(parsed_cli({"ivrel", "list"}), parsed_cli({"ivrel", "list", "--online"}));
  // Both have only a target, so it is the type of the command that keeps them apart.
  EXPECT_NE(parsed_cli({"ivrel", "ring", "target"}), parsed_cli({"ivrel", "send", "target"}));
}

// Texts reach the record exactly as typed: no trimming, folding or unescaping.
TEST(GrammarRecords, TextsAreKeptExactlyAsTyped) {
  constexpr std::string_view kWords[] = {
      "say \"hi\"",  "back\\slash", "line\nbreak", "tab\there", "cr\rlf", " padded ",
      "caf\u00e9",   "\u65e5\u672c", "\U0001F600", "e\u0301",   "zero\u200bwidth",
      "nbsp\u00a0",  "\x01" "ctrl",  "MiXeD",      "a=b",       "--",  // "--" only after "--"
  };
  for (const std::string_view word : kWords) {
    // show takes a sequence of words, so the single word is passed as a span of length one.
    SCOPED_TRACE(show(std::span(&word, 1)));
    // A bare "--" would be consumed as the end of options, so it is tested separately: the first
    // one ends the options and the second is the target.
    if (word == "--") {
      const auto ring = parsed_cli({"ivrel", "ring", "--", word});
      ASSERT_TRUE(ring.command);
      EXPECT_EQ(std::get<cli::Ring>(*ring.command).target, word);
      continue;
    }
    // The same word fills the required and the optional positional, since the two are stored in
    // fields of different types.
    const auto ring = parsed_cli({"ivrel", "ring", word, word});
    ASSERT_TRUE(ring.command);
    EXPECT_EQ(std::get<cli::Ring>(*ring.command).target, word);
    // Compares the optional with the word directly: an unset sender counts as unequal and needs no
    // check of its own.
    EXPECT_EQ(std::get<cli::Ring>(*ring.command).from, word);

    // Sends the word through the remaining kinds of field at once: two positionals, an option
    // value and two list elements. The option has to come before the list, which would otherwise
    // take it as text.
    const auto alarm = parsed_cli({"ivrel", "new-alarm", word, word, "--message-file", word, word, word});
    ASSERT_TRUE(alarm.command);
    const auto& record = std::get<cli::NewAlarm>(*alarm.command);
    EXPECT_EQ(record.self_id, word);
    EXPECT_EQ(record.time_spec, word);
    // The file is optional, so the test stops here if it is missing rather than dereference
    // nothing below.
    ASSERT_TRUE(record.message_file);
    EXPECT_EQ(record.message_file->text, word);
    // Two equal words stay two elements: the list neither joins nor merges them.
    EXPECT_EQ(record.message, (std::vector<std::string>{std::string(word), std::string(word)}));
  }
}

// A record owns its texts: changing the argument vector afterwards changes nothing.
TEST(GrammarRecords, RecordsOwnTheirTexts) {
  // Owned, writable strings are needed here, because the literals used in the other tests could
  // not be overwritten.
  std::vector<std::string> words = {"ivrel", "live", "context-save", "selfid", "summary", "text"};
  // The views point into the strings above, so words must not be resized from here on.
  std::vector<std::string_view> views(words.begin(), words.end());
  auto parsed = cli::parse_args(views);
  ASSERT_TRUE(parsed);
  // Overwrites the strings with the same number of characters, so their storage stays in place and
  // the views now see "#". A record that had kept views would render "selfid" as "######".
  for (std::string& word : words) word.assign(word.size(), '#');
  ASSERT_TRUE(parsed->command);
  // Rendered only after the overwriting; done earlier, it would pass even for a record that merely
  // referred to the caller's words.
  EXPECT_EQ(cli::render(*parsed->command),
            R"(Live { command: ContextSave { self_id: "selfid", summary: ["summary", "text"] } })");
}

}  // namespace

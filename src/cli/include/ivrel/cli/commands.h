// The command records of `ivrel`: one plain struct per command, each the one
// description of its command (name, about text, and for each field the
// argument that fills it), from which the command tree, binding and
// rendering all follow. `Commands` and `LiveCommands` list the variants in
// their fixed order, which is also the order of definition, lookup and help.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ivrel/cli/fields.h"

namespace cli {

// The argument forms the descriptions are written in.
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::trailing_list;
using cmdline::ValueType;

namespace live {

// Field types mirror the argument forms: a required or defaulted argument fills a plain value, an
// optional one a `std::optional`, a flag a `bool`, a trailing list a vector. So `ivrel live start
// a1 --period 30` gives id "a1" and period 30.
struct Start {
  std::string id;
  // None means that `--period` was not given. `--period 0` arrives as 0 instead, so the code that
  // runs the command can tell an absent period from a zero one.
  std::optional<std::uint64_t> period;
  // The fields stand above the description because a static member's initializer sees only the
  // class members declared before it; with `id` moved below, `&Start::id` would not compile. The
  // whole value must stay a constant expression, since `variant_name` reads the command name from
  // it at compile time.
  static constexpr auto description = describe(
      {.name = "start", .about = "Start a live agent"},
      field(positional("id", "ID", 1).required(), &Start::id),
      field(option<ValueType::u64>("period", "PERIOD"), &Start::period));
  // Compares member by member. `Cli` and `Live` default their own comparison over the variants,
  // and comparing variants needs `==` on each alternative, so a record without this line would
  // break theirs.
  friend bool operator==(const Start&, const Start&) = default;
};

// A type apart from the top-level `Stop`, though both have the same fields and the command name
// "stop". `variant_name` works from that name, so it gives "Stop" for both; the namespace and the
// variant holding the record tell them apart.
struct Stop {
  // Neither the ID nor `--all` is required, so none with `all` false is a possible record, as is
  // an ID together with `all` true. Code that acts on the record has to settle both cases.
  std::optional<std::string> id;
  // The initializer gives a default-constructed record a definite value; a bare `bool` could be
  // left indeterminate, while the optional beside it starts out none by itself.
  bool all = false;
  static constexpr auto description = describe(
      {.name = "stop", .about = "Stop a live agent or all live agents"},
      field(positional("id", "ID", 1), &Stop::id),
      field(flag("all").value_name("ALL"), &Stop::all));
  friend bool operator==(const Stop&, const Stop&) = default;
};

struct List {
  static constexpr auto description = describe({.name = "list", .about = "List live agents"});
  // With no fields to compare, two of these records are always equal; inside a variant, the
  // comparison then rests on which alternative is held.
  friend bool operator==(const List&, const List&) = default;
};

// There is no field for the message body, since it comes from stdin; the command line supplies at
// most the ID.
struct Commune {
  std::optional<std::string> self_id;
  static constexpr auto description = describe(
      {.name = "commune", .about = "Send a communal update (reads message body from stdin)"},
      field(positional("self_id", "SELF_ID", 1), &Commune::self_id));
  friend bool operator==(const Commune&, const Commune&) = default;
};

// The struct's name has to match the command's: `variant_name` drops the hyphen of "pulse-wait"
// and capitalises the letter that starts each word, giving "PulseWait". Renaming the struct alone
// would leave the rendered name and the group ID as they were.
struct PulseWait {
  // The 0 is no default for the command line: the argument is required, so a parse without it
  // fails instead of yielding 0.
  std::uint64_t seconds = 0;
  static constexpr auto description = describe(
      {.name = "pulse-wait", .about = "Wait for a pulse"},
      field(positional<ValueType::u64>("seconds", "SECONDS", 1).required(), &PulseWait::seconds));
  friend bool operator==(const PulseWait&, const PulseWait&) = default;
};

struct ListPsyches {
  static constexpr auto description = describe({.name = "list-psyches", .about = "List psyche processes"});
  friend bool operator==(const ListPsyches&, const ListPsyches&) = default;
};

struct ContextSave {
  std::string self_id;
  // Takes the words from position 2 on, one element for each argument: `ivrel live context-save a1
  // tests pass` gives ["tests", "pass"]. A vector has no separate state for "not given", so an
  // absent summary is an empty list.
  std::vector<std::string> summary;
  static constexpr auto description = describe(
      {.name = "context-save", .about = "Save context for a live agent"},
      field(positional("self_id", "SELF_ID", 1).required(), &ContextSave::self_id),
      field(trailing_list("summary", "SUMMARY", 2), &ContextSave::summary));
  friend bool operator==(const ContextSave&, const ContextSave&) = default;
};

struct PsycheDownload {
  // An omitted ID stays none and no substitute is filled in here, so whoever runs the command has
  // to decide which agent is meant.
  std::optional<std::string> self_id;
  static constexpr auto description = describe(
      {.name = "psyche-download", .about = "Download psyche state"},
      field(positional("self_id", "SELF_ID", 1), &PsycheDownload::self_id));
  friend bool operator==(const PsycheDownload&, const PsycheDownload&) = default;
};

struct ClearPsyche {
  // None when no ID is typed. As the command clears state, the code acting on the record must give
  // none a definite meaning before it touches anything.
  std::optional<std::string> self_id;
  static constexpr auto description = describe(
      {.name = "clear-psyche", .about = "Clear psyche state"},
      field(positional("self_id", "SELF_ID", 1), &ClearPsyche::self_id));
  friend bool operator==(const ClearPsyche&, const ClearPsyche&) = default;
};

// Has the same shape as `Start` but must stay a type of its own: the variant tells commands apart
// by type, and an alias of `Start` would list one type twice and make access by type ill-formed.
struct Revive {
  std::string id;
  std::optional<std::uint64_t> period;
  static constexpr auto description = describe(
      {.name = "revive", .about = "Revive a live agent"},
      field(positional("id", "ID", 1).required(), &Revive::id),
      field(option<ValueType::u64>("period", "PERIOD"), &Revive::period));
  friend bool operator==(const Revive&, const Revive&) = default;
};

struct BootSpine {
  std::string id;
  static constexpr auto description = describe(
      {.name = "boot-spine", .about = "Start the Spine supervisor"},
      field(positional("id", "ID", 1).required(), &BootSpine::id));
  friend bool operator==(const BootSpine&, const BootSpine&) = default;
};

// For example, `ivrel live signoff a1 yes -m bye` gives id "a1", has_psyche "yes" and message
// "bye".
struct Signoff {
  std::string id;
  // Kept as the text typed, not turned into a `bool`, so its meaning is left to the reader of the
  // record. Being position 2, it can be given only after the ID.
  std::optional<std::string> has_psyche;
  // An option and not a trailing list, so a message of several words has to be quoted to arrive as
  // one argument. `-m` and `--message` fill the same field.
  std::optional<std::string> message;
  static constexpr auto description = describe(
      {.name = "signoff", .about = "Graceful signoff with INIT_SIGNOFF"},
      field(positional("id", "ID", 1).required(), &Signoff::id),
      field(positional("has_psyche", "HAS_PSYCHE", 2), &Signoff::has_psyche),
      field(
          option("message", "MESSAGE").short_name('m').help("Optional final commune message bundled with signoff"),
          &Signoff::message));
  friend bool operator==(const Signoff&, const Signoff&) = default;
};

struct AmendSignoff {
  std::string self_id;
  // Unlike the message of `Signoff`, this is a list of words: unquoted text after the ID arrives
  // as separate elements, and joining them is up to the reader.
  std::vector<std::string> message;
  static constexpr auto description = describe(
      {.name = "amend-signoff", .about = "Amend Psyche context after signoff with additional notes"},
      field(positional("self_id", "SELF_ID", 1).required(), &AmendSignoff::self_id),
      field(trailing_list("message", "MESSAGE", 2), &AmendSignoff::message));
  friend bool operator==(const AmendSignoff&, const AmendSignoff&) = default;
};

// Both IDs reach the record as typed. The ID format and the files that the texts speak of concern
// the code that runs the command, not this description.
struct Fork {
  std::string src;
  // `src` and `new_id` are both strings and differ only by position, so a swapped pair binds
  // without complaint; positions 1 and 2 must keep matching the documented order.
  std::string new_id;
  std::optional<std::uint64_t> period;
  static constexpr auto description = describe(
      {.name = "fork",
       .about = "Fork an existing live agent's psyche state to a new ID and start it. Copies {src}.md and "
                "{src}-memformat.xml from psyche_dir, then runs `live start <new_id>`. Both ids are "
                "validated against id_validate regex"},
      field(
          positional("src", "SRC", 1)
              .required()
              .help("Source agent ID \u2014 must have an existing context file in psyches/tracked/"),
          &Fork::src),
      field(
          positional("new_id", "NEW_ID", 2)
              .required()
              .help("New agent ID \u2014 must not already have an ivrelery perch"),
          &Fork::new_id),
      field(option<ValueType::u64>("period", "PERIOD"), &Fork::period));
  friend bool operator==(const Fork&, const Fork&) = default;
};

struct PickSpec {
  // Presence alone selects the kind of output: none asks for the `auto`, `pick` or `prompt-new`
  // spec, and a name asks for `resolve`. It therefore has to be tested for presence, not for
  // emptiness.
  std::optional<std::string> resolve;
  static constexpr auto description = describe(
      {.name = "pick-spec",
       .about = "Build an AskUserQuestion-ready JSON spec for /kiv:live no-arg picker. Without --resolve, "
                "emits an `auto`/`pick`/`prompt-new` spec based on project-local repo history. With "
                "--resolve <name>, emits a `resolve` spec describing cross-repo collision state for that "
                "name"},
      field(
          option("resolve", "RESOLVE")
              .help("Resolve a user-typed agent name against project + ivrelery state. When set, output "
                    "kind is \"resolve\" instead of auto/pick/prompt-new"),
          &PickSpec::resolve));
  friend bool operator==(const PickSpec&, const PickSpec&) = default;
};

}  // namespace live

/// The live-agent subcommands, in their fixed order.
using LiveCommands =
    std::variant<live::Start, live::Stop, live::List, live::Commune, live::PulseWait,
                 live::ListPsyches, live::ContextSave, live::PsycheDownload, live::ClearPsyche,
                 live::Revive, live::BootSpine, live::Signoff, live::AmendSignoff, live::Fork,
                 live::PickSpec>;

// --- messaging commands ---

struct Setup {
  std::string id;
  // `ivrel setup a1` and `ivrel setup a1 listen` give equal records, because the default fills the
  // field when the argument is absent. A default-constructed `Setup` holds an empty mode instead,
  // so code that builds one by hand must set it.
  std::string mode;
  static constexpr auto description = describe(
      {.name = "setup", .about = "Register a perch (listener inbox)"},
      field(positional("id", "ID", 1).required(), &Setup::id),
      field(positional("mode", "MODE", 2).default_value("listen"), &Setup::mode));
  friend bool operator==(const Setup&, const Setup&) = default;
};

struct Poll {
  std::string id;
  std::string mode;
  // This switch, `live` and `psyche` are independent: the description declares no conflict between
  // them, so any combination can reach the record.
  bool setup = false;
  bool live = false;
  bool psyche = false;
  // The 0 holds only for a record built by hand; a parse without `--timeout` fills in 500. The
  // default is written as text because it stands for an argument that was typed, and it must
  // therefore be readable as a u64.
  std::uint64_t timeout = 0;
  // The ID is spelled with an underscore like the field, so `long_name` is needed to make the
  // option read `--session-id`; `pulse_interval` does the same.
  std::optional<std::string> session_id;
  // In seconds, whereas `timeout` is in milliseconds: `--timeout 2000 --pulse-interval 60` means
  // two seconds and one minute. None means that no interval was asked for, which is not the same
  // as 0.
  std::optional<std::uint64_t> pulse_interval;
  // False is the long-running stream mode, so a caller that expects the process to end after one
  // event has to pass `--once`.
  bool once = false;
  static constexpr auto description = describe(
      {.name = "poll", .about = "Poll for incoming messages"},
      field(positional("id", "ID", 1).required(), &Poll::id),
      field(positional("mode", "MODE", 2).default_value("listen"), &Poll::mode),
      field(flag("setup").value_name("SETUP"), &Poll::setup),
      field(flag("live").value_name("LIVE"), &Poll::live),
      field(flag("psyche").value_name("PSYCHE"), &Poll::psyche),
      field(
          option<ValueType::u64>("timeout", "TIMEOUT")
              .default_value("500")
              .help("TCP accept timeout in milliseconds (default: 500)"),
          &Poll::timeout),
      field(
          option("session_id", "SESSION_ID")
              .long_name("session-id")
              .help("Use this session ID instead of generating one (accepts Claude Code UUID)"),
          &Poll::session_id),
      field(
          option<ValueType::u64>("pulse_interval", "PULSE_INTERVAL")
              .long_name("pulse-interval")
              .help("Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds "
                    "with no message"),
          &Poll::pulse_interval),
      field(
          flag("once").value_name("ONCE").help(
              "Exit after delivering one event (legacy one-shot mode for Bash fallback callers). "
              "Default behavior is stream mode (long-running, one <EVENT> line per delivery)"),
          &Poll::once));
  friend bool operator==(const Poll&, const Poll&) = default;
};

// No field holds the message text, so arguments alone do not make up the whole message; they carry
// the addressing and the manner of delivery.
struct Send {
  std::string target;
  std::optional<std::string> from;
  // Does not replace `target`, which stays required: `ivrel send t --reply-to b` sets both fields.
  std::optional<std::string> reply_to;
  bool deferred = false;
  // Other spellings of the same command: `ivrel deliver t` yields a `Send` record, and nothing in
  // it tells which spelling was used. The array is declared before the description that names it,
  // and is static so that it can be used in a constant.
  static constexpr std::string_view aliases[] = {"deliver"};
  static constexpr auto description = describe(
      {.name = "send", .about = "Send a message to a target perch (fire-and-forget)", .aliases = aliases},
      field(positional("target", "TARGET", 1).required(), &Send::target),
      field(positional("from", "FROM", 2), &Send::from),
      field(
          option("reply_to", "REPLY_TO")
              .long_name("reply-to")
              .help("Reply to a sender (formerly standalone reply command)"),
          &Send::reply_to),
      field(
          flag("deferred")
              .value_name("DEFERRED")
              .help("Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"),
          &Send::deferred));
  friend bool operator==(const Send&, const Send&) = default;
};

struct Ring {
  std::string target;
  std::optional<std::string> from;
  // "ask" selects this record too, but the variant name still comes from "ring", so the record is
  // rendered as `Ring`.
  static constexpr std::string_view aliases[] = {"ask"};
  static constexpr auto description = describe(
      {.name = "ring", .about = "Send a message and wait for reply (alias: ask)", .aliases = aliases},
      field(positional("target", "TARGET", 1).required(), &Ring::target),
      field(positional("from", "FROM", 2), &Ring::from));
  friend bool operator==(const Ring&, const Ring&) = default;
};

// Unlike `live::List`, this one has a filter. Inside `cli` the bare name means this type, which is
// why `LiveCommands` writes its alternatives with `live::`.
struct List {
  bool online = false;
  static constexpr auto description = describe(
      {.name = "list", .about = "List active perches"},
      field(flag("online").value_name("ONLINE").help("Show only online perches"), &List::online));
  friend bool operator==(const List&, const List&) = default;
};

struct Whoami {
  static constexpr auto description =
      describe({.name = "whoami", .about = "Identify which active perch belongs to this session"});
  friend bool operator==(const Whoami&, const Whoami&) = default;
};

// Repeats the fields of `live::Stop` but stops perches; a change to the arguments of one does not
// carry over to the other.
struct Stop {
  std::optional<std::string> id;
  bool all = false;
  static constexpr auto description = describe(
      {.name = "stop", .about = "Stop a perch or all perches"},
      field(positional("id", "ID", 1), &Stop::id),
      field(flag("all").value_name("ALL"), &Stop::all));
  friend bool operator==(const Stop&, const Stop&) = default;
};

// Its place in `Commands` is after `Stash`, not where the struct is declared; the order of the
// variant is what counts for the tree. The sender given here by position is what `send` takes as
// `--reply-to`.
struct Reply {
  std::string sender;
  std::optional<std::string> my_id;
  static constexpr auto description = describe(
      {.name = "reply", .about = "Deprecated: use `send --reply-to` instead", .hidden = true},
      field(positional("sender", "SENDER", 1).required(), &Reply::sender),
      field(positional("my_id", "MY_ID", 2), &Reply::my_id));
  friend bool operator==(const Reply&, const Reply&) = default;
};

// --- lifecycle, hook and maintenance commands ---

struct CleanupSession {
  // Given by position here, while `Poll` takes its session ID as an option, so `--session-id` is
  // not an argument of this command.
  std::optional<std::string> session_id;
  static constexpr auto description = describe(
      {.name = "cleanup-session", .about = "Clean up a session"},
      field(positional("session_id", "SESSION_ID", 1), &CleanupSession::session_id));
  friend bool operator==(const CleanupSession&, const CleanupSession&) = default;
};

struct GsdSetup {
  static constexpr auto description = describe({.name = "gsd-setup", .about = "Set up GSD workflow"});
  friend bool operator==(const GsdSetup&, const GsdSetup&) = default;
};

struct Reboot {
  // Optional, unlike the ID of `live::Revive`, so a bare `ivrel reboot` parses and yields none.
  std::optional<std::string> id;
  static constexpr auto description =
      describe({.name = "reboot", .about = "Reboot an agent"}, field(positional("id", "ID", 1), &Reboot::id));
  friend bool operator==(const Reboot&, const Reboot&) = default;
};

// Has the two positional arguments of `live::Signoff` but not its message option, so `-m` belongs
// to `ivrel live signoff` alone.
struct Signoff {
  std::string id;
  std::optional<std::string> has_psyche;
  static constexpr auto description = describe(
      {.name = "signoff", .about = "Deprecated: use `live signoff` instead", .hidden = true},
      field(positional("id", "ID", 1).required(), &Signoff::id),
      field(positional("has_psyche", "HAS_PSYCHE", 2), &Signoff::has_psyche));
  friend bool operator==(const Signoff&, const Signoff&) = default;
};

// Same fields as `Signoff` and likewise hidden, yet a separate alternative, so code visiting
// `Commands` has to handle it in its own right.
struct Stash {
  std::string id;
  std::optional<std::string> has_psyche;
  static constexpr auto description = describe(
      {.name = "stash", .about = "Deprecated: use signoff instead", .hidden = true},
      field(positional("id", "ID", 1).required(), &Stash::id),
      field(positional("has_psyche", "HAS_PSYCHE", 2), &Stash::has_psyche));
  friend bool operator==(const Stash&, const Stash&) = default;
};

struct SessionResume {
  static constexpr auto description = describe({.name = "session-resume", .about = "Resume a session"});
  friend bool operator==(const SessionResume&, const SessionResume&) = default;
};

struct PluginSessionStart {
  static constexpr auto description = describe(
      {.name = "plugin-session-start",
       .about = "Plugin SessionStart hook handler (env var injection + session-resume)"});
  friend bool operator==(const PluginSessionStart&, const PluginSessionStart&) = default;
};

// Nests the second variant in the first: `ivrel live stop a1` binds to a `Live` whose command
// holds a `live::Stop` with id "a1".
struct Live {
  // Not optional, unlike `Cli::command`, because a subcommand is required: a bare `ivrel live`
  // ends in an error that carries the help text, not in a record. A default-constructed `Live`
  // holds an empty `live::Start`, the first alternative, which does not mean that a start was
  // asked for.
  LiveCommands command;
  static constexpr auto description = describe(
      {.name = "live", .about = "Live agent subcommands", .help_on_missing_input = true, .subcommand_required = true},
      subcommands("command", &Live::command));
  // Two records are equal when they hold the same subcommand type with equal fields; `live::Start`
  // and `live::Revive` differ even with the same ID and period.
  friend bool operator==(const Live&, const Live&) = default;
};

// The alarm text has three possible sources, and by the option's help the words win over the file
// and the file over stdin. The record does not apply that order: both fields are kept as given, so
// the code that uses them must test `message` first.
struct NewAlarm {
  std::string self_id;
  // Stays text: the description asks only that it be present, and reading it as a time is left to
  // the code that sets the alarm.
  std::string time_spec;
  // Holds the parser library's path type, declared with the matching `ValueType::path`;
  // `to_filesystem` turns it into the platform's form when the file is to be opened.
  std::optional<Path> message_file;
  // Starts at position 3, after both required arguments, so the first word of a message can never
  // be taken for the time. Empty means that the text comes from one of the other sources.
  std::vector<std::string> message;
  static constexpr auto description = describe(
      {.name = "new-alarm",
       .about = "Schedule a one-shot timed reminder (formerly the live-scoped timed-pulse subcommand; "
                "relocated under $IVREL because the Self listener owns firing. See Phase 18.7)"},
      field(positional("self_id", "SELF_ID", 1).required(), &NewAlarm::self_id),
      field(positional("time_spec", "TIME_SPEC", 2).required(), &NewAlarm::time_spec),
      field(
          option<ValueType::path>("message_file", "MESSAGE_FILE")
              .long_name("message-file")
              .help("Optional path to a file whose contents are used as the alarm body. Takes "
                    "precedence over stdin when set. Positional message args still win over both "
                    "(MSYS-safe transports, D-14)"),
          &NewAlarm::message_file),
      field(trailing_list("message", "MESSAGE", 3), &NewAlarm::message));
  friend bool operator==(const NewAlarm&, const NewAlarm&) = default;
};

// Takes no arguments because its input is JSON on stdin. A record without fields gets no argument
// group, as the `record_groups` specialization at the end asks for a field count other than 0.
struct HookSubagentStart {
  static constexpr auto description = describe(
      {.name = "hook-subagent-start",
       .about = "Hidden: SubagentStart hook handler (reads stdin JSON)",
       .hidden = true});
  friend bool operator==(const HookSubagentStart&, const HookSubagentStart&) = default;
};

struct HookSubagentStop {
  static constexpr auto description = describe(
      {.name = "hook-subagent-stop", .about = "Hidden: SubagentStop hook handler (reads stdin JSON)", .hidden = true});
  friend bool operator==(const HookSubagentStop&, const HookSubagentStop&) = default;
};

struct ListWorking {
  // None when no ID is given, which is to be kept apart from an ID that matches nothing.
  std::optional<std::string> self_id;
  static constexpr auto description = describe(
      {.name = "list-working", .about = "List active working perches"},
      field(positional("self_id", "SELF_ID", 1), &ListWorking::self_id));
  friend bool operator==(const ListWorking&, const ListWorking&) = default;
};

// Started by `live start`, so the four positions form a contract between the two: a change in
// their order or number has to be made in the spawning code as well. The leading underscore is
// dropped in the variant name, so "_psyche-wrapper" becomes "PsycheWrapper", 15 characters down to
// 13.
struct PsycheWrapper {
  std::string self_id;
  // Required here though optional in `live::Start`, so the spawning side must have settled on a
  // number before it builds the arguments.
  std::uint64_t period = 0;
  // The one 32-bit field: the declared `ValueType::u32` has to go with `std::uint32_t`, and the
  // largest value is 4294967295. Widening it means changing both the field and the argument form.
  std::uint32_t gen = 0;
  std::string session_name;
  static constexpr auto description = describe(
      {.name = "_psyche-wrapper", .about = "Hidden: Psyche wrapper loop (spawned by live start)", .hidden = true},
      field(positional("self_id", "SELF_ID", 1).required(), &PsycheWrapper::self_id),
      field(positional<ValueType::u64>("period", "PERIOD", 2).required(), &PsycheWrapper::period),
      field(positional<ValueType::u32>("gen", "GEN", 3).required(), &PsycheWrapper::gen),
      field(positional("session_name", "SESSION_NAME", 4).required(), &PsycheWrapper::session_name));
  friend bool operator==(const PsycheWrapper&, const PsycheWrapper&) = default;
};

// Both IDs are plain strings told apart by position alone, so swapped arguments would still parse;
// the spawning code must pass the spine ID first.
struct SpineWrapper {
  std::string spine_id;
  std::string touch_id;
  static constexpr auto description = describe(
      {.name = "_spine-wrapper", .about = "Hidden: Spine wrapper loop (spawned by boot-spine)", .hidden = true},
      field(positional("spine_id", "SPINE_ID", 1).required(), &SpineWrapper::spine_id),
      field(positional("touch_id", "TOUCH_ID", 2).required(), &SpineWrapper::touch_id));
  friend bool operator==(const SpineWrapper&, const SpineWrapper&) = default;
};

// Takes the same two IDs in the same order as `SpineWrapper`, which spawns it, so the pair can be
// handed on unchanged.
struct TouchWrapper {
  std::string spine_id;
  std::string touch_id;
  static constexpr auto description = describe(
      {.name = "_touch-wrapper", .about = "Hidden: Touch health-check loop (spawned by Spine wrapper)", .hidden = true},
      field(positional("spine_id", "SPINE_ID", 1).required(), &TouchWrapper::spine_id),
      field(positional("touch_id", "TOUCH_ID", 2).required(), &TouchWrapper::touch_id));
  friend bool operator==(const TouchWrapper&, const TouchWrapper&) = default;
};

struct HookCheck {
  static constexpr auto description =
      describe({.name = "hook-check", .about = "Hidden: PreToolUse hook handler (reads stdin JSON)", .hidden = true});
  friend bool operator==(const HookCheck&, const HookCheck&) = default;
};

struct HookIdle {
  static constexpr auto description = describe(
      {.name = "hook-idle",
       .about = "Hidden: Notification|idle_prompt hook handler (reads stdin JSON)",
       .hidden = true});
  friend bool operator==(const HookIdle&, const HookIdle&) = default;
};

struct HookPrompt {
  static constexpr auto description = describe(
      {.name = "hook-prompt", .about = "Hidden: UserPromptSubmit hook handler (reads stdin JSON)", .hidden = true});
  friend bool operator==(const HookPrompt&, const HookPrompt&) = default;
};

struct Doctor {
  // False unless `--fix` is typed, so repairs happen only on request.
  bool fix = false;
  static constexpr auto description = describe(
      {.name = "doctor", .about = "Run diagnostic checks on ivrel/kiv health"},
      field(
          flag("fix").value_name("FIX").help("Auto-fix issues (clean stale perches, registry entries)"), &Doctor::fix));
  friend bool operator==(const Doctor&, const Doctor&) = default;
};

// Three required strings with nothing but position to tell them apart: session UUID, then self ID,
// then psyche ID. The code that spawns the command must keep to this order.
struct EchoCommune {
  std::string session_uuid;
  std::string self_id;
  std::string psyche_id;
  static constexpr auto description = describe(
      {.name = "_echo-commune", .about = "Hidden: Echo commune handler (spawned by Stop hook)", .hidden = true},
      field(positional("session_uuid", "SESSION_UUID", 1).required(), &EchoCommune::session_uuid),
      field(positional("self_id", "SELF_ID", 2).required(), &EchoCommune::self_id),
      field(positional("psyche_id", "PSYCHE_ID", 3).required(), &EchoCommune::psyche_id));
  friend bool operator==(const EchoCommune&, const EchoCommune&) = default;
};

/// The top-level commands, in their fixed order.
using Commands =
    std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup, Reboot,
                 Signoff, Stash, Reply, SessionResume, PluginSessionStart, Live, NewAlarm,
                 HookSubagentStart, HookSubagentStop, ListWorking, PsycheWrapper, SpineWrapper,
                 TouchWrapper, HookCheck, HookIdle, HookPrompt, Doctor, EchoCommune>;

// Pins the number of alternatives, so adding or removing a command stops the build until the count
// is changed on purpose; `cli.h` and `bind.h` state the same numbers in their comments. It checks
// neither the order nor which types are listed.
static_assert(std::variant_size_v<Commands> == 28);
static_assert(std::variant_size_v<LiveCommands> == 15);

namespace detail {

// The general case, for a `Set` that is not a `std::variant`; the partial specialization below
// needs it to be declared first.
template <class Record, class Set>
inline constexpr bool is_alternative = false;
// Compares `Record` with each alternative by exact type: `live::Stop` is found in `LiveCommands`
// but not in `Commands`, and the top-level `Stop` the other way round. The constraint on
// `record_groups` uses this to leave records outside both variants to the library's own
// definition.
template <class Record, class... Alternatives>
inline constexpr bool is_alternative<Record, std::variant<Alternatives...>> =
    (std::is_same_v<Record, Alternatives> || ...);

// Named after the variant and holding every argument, it constrains nothing: the tree's described shape.
template <class Record>
inline constexpr cmdline::ArgGroup record_group[] = {{.id = variant_name<Record>, .members = cmdline::argument_ids<Record>}};

}  // namespace detail

}  // namespace cli

/// Each command record with fields gathers its arguments in a group of its own; one without has none.
template <class Record>
  requires(cli::detail::is_alternative<Record, cli::Commands> || cli::detail::is_alternative<Record, cli::LiveCommands>) &&
          (cmdline::field_count<Record>() != 0)
inline constexpr std::span<const cmdline::ArgGroup> cmdline::record_groups<Record> = cli::detail::record_group<Record>;

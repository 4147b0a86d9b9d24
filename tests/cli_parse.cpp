// The check executable: argument vectors that the `ivrel` grammar must turn
// into the expected records, run by the checkrun runner.
//
// Each check is a constant `Check` whose descriptor records where its name
// stands in this file; cli_parse_positions_test proves it.
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "ivrel/checkrun/checkrun.h"
#include "ivrel/cli/cli.h"
#include "ivrel/cli/debug_text.h"
#include "ivrel/cli/render.h"
#include "ivrel/platform/path.h"

namespace {

using checkrun::SourceLocation;

// Written as failure positions are shown, with the system's separator.
constexpr std::string_view kSourcePath =
    platform::kBackslashSeparates ? "tests\\cli_parse.cpp" : "tests/cli_parse.cpp";

// Every check is declared as `constexpr Check NAME{"NAME", __LINE__, ...}`; its name
// starts right after this prefix.
constexpr std::string_view kDeclarationPrefix = "constexpr Check ";
// Columns count from 1 and the prefix has 16 characters, so each name starts in column 17. A
// declaration that is indented or spaced differently would no longer match its recorded position.
constexpr unsigned kNameColumn = static_cast<unsigned>(kDeclarationPrefix.size()) + 1;

// Holds one check as a compile-time constant. The constructor is `consteval`, so it accepts only
// constants, and the captureless lambda passed as `run` is one. The end column is exclusive:
// `parse_setup` has 11 characters, so it runs from column 17 to 28. The name given as text must
// equal the variable's name, since the end column is computed from its length.
struct Check {
  // `kChecks` stores the address of this member, so each `Check` in it has to be a namespace-scope
  // object that lives as long as the program.
  checkrun::CheckDescriptor descriptor;

  // `line` is `__LINE__` written beside the name: compilers disagree on which
  // line a default source location names when the initializer spans several.
  consteval Check(std::string_view name, unsigned line, checkrun::CheckFn::Aborting run)
      : descriptor{.name = name,
                   .source_path = kSourcePath,
                   .start_line = line,
                   .start_col = kNameColumn,
                   .end_line = line,
                   .end_col = kNameColumn + static_cast<unsigned>(name.size()),
                   .kind = checkrun::CheckKind::integration,
                   .run = run} {}
};

// --- the check layer: failures carry the record's debug rendering ---

std::string describe(const cli::ParseError& error) {
  std::string out = "ParseError { kind: ";
  out += cmdline::kind_name(error.kind());
  out += ", message: ";
  cli::append_quoted(out, error.message());
  out += " }";
  return out;
}

// Takes the parsed value out, or ends the check with the parse error described. `where` is a
// default argument and so is evaluated at each call, which makes a failure point at the check and
// not at this helper.
cli::Cli unwrap(cmdline::Result<cli::Cli> parsed, SourceLocation where = SourceLocation::current()) {
  if (!parsed) checkrun::fail("took the value of a failed result: " + describe(parsed.error()), where);
  // Reached only with a value, because `fail` does not return. `parsed` is the function's own
  // object, so it can be moved from.
  return std::move(parsed).value();
}

// Overload for the subcommand, chosen by argument type. The checks pass `cli.command` from a
// `const` object, so the parameter is a copy and the parsed record stays intact.
cli::Commands unwrap(std::optional<cli::Commands> command,
                     SourceLocation where = SourceLocation::current()) {
  if (!command) checkrun::fail("took the value of an empty optional", where);
  return std::move(*command);
}

// `type_identity_t` keeps `right` out of type deduction, so `T` comes from `left` alone and
// `right` converts to it. Without it `expect_eq(setup.id, "testid")` would deduce two different
// types, and a braced list such as {"extra", "work", "done"} could not be passed.
template <class T>
void expect_eq(const T& left, const std::type_identity_t<T>& right,
               SourceLocation where = SourceLocation::current()) {
  // The two debug strings are built only on a mismatch, so a passing comparison costs no more than
  // the `==`.
  if (!(left == right)) checkrun::fail_eq(cli::debug_string(left), cli::debug_string(right), where);
}

// Overload resolution picks the kind of optional: `some("from")` can only become text, while
// `some(600)` converts from `int` to the 64-bit number.
std::optional<std::string> some(std::string text) { return text; }
std::optional<std::uint64_t> some(std::uint64_t number) { return number; }
// Converts to an empty optional of whatever type the compared field has, since `expect_eq` takes
// its type from the left side.
constexpr std::nullopt_t none = std::nullopt;

// The command as the expected variant, else the check fails with `prefix`
// and the rendering of the whole command.
template <class Variant>
Variant expect_variant(const cli::Commands& command, std::string_view prefix,
                       SourceLocation where = SourceLocation::current()) {
  // Returns a copy, because the checks pass the temporary that `unwrap(cli.command)` yields; a
  // reference into it would dangle once the statement ends.
  if (const auto* variant = std::get_if<Variant>(&command)) return *variant;
  // No return follows, so this relies on `fail` never coming back. The prefixes end in "got ", and
  // the rendered command completes the sentence.
  checkrun::fail(std::string(prefix) + cli::render(command), where);
}

// The live-agent subcommand that a `Live` command carries, likewise.
template <class Variant>
Variant expect_live(const cli::Commands& command, std::string_view prefix,
                    SourceLocation where = SourceLocation::current()) {
  // Two layers are opened: the command must be `Live`, and the variant inside it must be the
  // wanted subcommand. If either does not match, control falls through to the same failure below,
  // which renders the outer command.
  if (const auto* live = std::get_if<cli::Live>(&command)) {
    if (const auto* variant = std::get_if<Variant>(&live->command)) return *variant;
  }
  checkrun::fail(std::string(prefix) + cli::render(command), where);
}

// --- messaging commands ---

constexpr Check parse_setup{"parse_setup", __LINE__, [] {
  // The first element stands for the program name, as in `argv`, so the subcommand is the second.
  // With no mode given the field is filled with "listen".
  const auto cli = unwrap(cli::parse_args({"ivrel", "setup", "testid"}));
  const auto setup = expect_variant<cli::Setup>(unwrap(cli.command), "expected Setup, got ");
  expect_eq(setup.id, "testid");
  expect_eq(setup.mode, "listen");
}};

constexpr Check parse_setup_with_mode{"parse_setup_with_mode", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "setup", "testid", "wait"}));
  const auto setup = expect_variant<cli::Setup>(unwrap(cli.command), "expected Setup, got ");
  expect_eq(setup.id, "testid");
  expect_eq(setup.mode, "wait");
}};

constexpr Check parse_poll_minimal{"parse_poll_minimal", __LINE__, [] {
  // Pins the defaults of a bare poll: mode "listen", the three flags off, and a timeout of 500. A
  // changed default in the grammar has to be matched here.
  const auto cli = unwrap(cli::parse_args({"ivrel", "poll", "myid"}));
  const auto poll = expect_variant<cli::Poll>(unwrap(cli.command), "expected Poll, got ");
  expect_eq(poll.id, "myid");
  expect_eq(poll.mode, "listen");
  checkrun::check(!poll.setup, "!setup");
  checkrun::check(!poll.live, "!live");
  checkrun::check(!poll.psyche, "!psyche");
  expect_eq(poll.timeout, 500);
}};

constexpr Check parse_poll_all_flags{"parse_poll_all_flags", __LINE__, [] {
  // The flags are switches that take no value and may follow both positionals. The timeout is not
  // given here either, so it keeps its 500.
  const auto cli =
      unwrap(cli::parse_args({"ivrel", "poll", "myid", "listen", "--setup", "--live", "--psyche"}));
  const auto poll = expect_variant<cli::Poll>(unwrap(cli.command), "expected Poll, got ");
  expect_eq(poll.id, "myid");
  expect_eq(poll.mode, "listen");
  checkrun::check(poll.setup, "setup");
  checkrun::check(poll.live, "live");
  checkrun::check(poll.psyche, "psyche");
  expect_eq(poll.timeout, 500);
}};

constexpr Check parse_poll_session_id{"parse_poll_session_id", __LINE__, [] {
  // The option can directly follow the id, with the mode left out; the argument after it becomes
  // its value.
  const auto cli = unwrap(cli::parse_args({"ivrel", "poll", "myid", "--session-id", "abc-123-uuid"}));
  const auto poll = expect_variant<cli::Poll>(unwrap(cli.command), "expected Poll, got ");
  expect_eq(poll.id, "myid");
  expect_eq(poll.session_id, some("abc-123-uuid"));
}};

// --- lifecycle: doctor ---

constexpr Check parse_doctor{"parse_doctor", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "doctor"}));
  const auto doctor = expect_variant<cli::Doctor>(unwrap(cli.command), "expected Doctor, got ");
  checkrun::check(!doctor.fix, "!fix");
}};

constexpr Check parse_doctor_fix{"parse_doctor_fix", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "doctor", "--fix"}));
  const auto doctor = expect_variant<cli::Doctor>(unwrap(cli.command), "expected Doctor, got ");
  checkrun::check(doctor.fix, "fix");
}};

// --- messaging commands: send, ring and their aliases, reply, list, stop ---

constexpr Check parse_send{"parse_send", __LINE__, [] {
  // The second positional lands in the optional `from`, while `reply_to` and `deferred` stay at
  // their defaults.
  const auto cli = unwrap(cli::parse_args({"ivrel", "send", "target", "from"}));
  const auto send = expect_variant<cli::Send>(unwrap(cli.command), "expected Send, got ");
  expect_eq(send.target, "target");
  expect_eq(send.from, some("from"));
  expect_eq(send.reply_to, none);
  checkrun::check(!send.deferred, "!deferred");
}};

constexpr Check parse_send_without_from{"parse_send_without_from", __LINE__, [] {
  // Leaving the sender out is not a parse error; the field is then an empty optional, which
  // differs from an empty text.
  const auto cli = unwrap(cli::parse_args({"ivrel", "send", "target"}));
  const auto send = expect_variant<cli::Send>(unwrap(cli.command), "expected Send, got ");
  expect_eq(send.target, "target");
  expect_eq(send.from, none);
  expect_eq(send.reply_to, none);
  checkrun::check(!send.deferred, "!deferred");
}};

constexpr Check parse_send_with_reply_to{"parse_send_with_reply_to", __LINE__, [] {
  // The word "myid" belongs to `--reply-to` and must not spill into the `from` position, hence the
  // comparison of `from` with `none`.
  const auto cli = unwrap(cli::parse_args({"ivrel", "send", "target", "--reply-to", "myid"}));
  const auto send =
      expect_variant<cli::Send>(unwrap(cli.command), "expected Send with --reply-to, got ");
  expect_eq(send.target, "target");
  expect_eq(send.from, none);
  expect_eq(send.reply_to, some("myid"));
  checkrun::check(!send.deferred, "!deferred");
}};

constexpr Check parse_send_deferred{"parse_send_deferred", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "send", "target", "from", "--deferred"}));
  const auto send =
      expect_variant<cli::Send>(unwrap(cli.command), "expected Send with --deferred, got ");
  expect_eq(send.target, "target");
  expect_eq(send.from, some("from"));
  expect_eq(send.reply_to, none);
  checkrun::check(send.deferred, "deferred");
}};

constexpr Check parse_deliver_alias{"parse_deliver_alias", __LINE__, [] {
  // `deliver` is another spelling of `send`: it yields the same `cli::Send` with the same field
  // values as `parse_send` expects, so code that handles that variant serves both.
  const auto cli = unwrap(cli::parse_args({"ivrel", "deliver", "target", "from"}));
  const auto send =
      expect_variant<cli::Send>(unwrap(cli.command), "expected Send (via deliver alias), got ");
  expect_eq(send.target, "target");
  expect_eq(send.from, some("from"));
  expect_eq(send.reply_to, none);
  checkrun::check(!send.deferred, "!deferred");
}};

constexpr Check parse_ring{"parse_ring", __LINE__, [] {
  // Ring takes its target and sender in the same positions as send but has its own variant, so
  // `expect_variant` fails if the two are mixed up.
  const auto cli = unwrap(cli::parse_args({"ivrel", "ring", "target", "from"}));
  const auto ring = expect_variant<cli::Ring>(unwrap(cli.command), "expected Ring, got ");
  expect_eq(ring.target, "target");
  expect_eq(ring.from, some("from"));
}};

constexpr Check parse_ring_without_from{"parse_ring_without_from", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "ring", "target"}));
  const auto ring = expect_variant<cli::Ring>(unwrap(cli.command), "expected Ring, got ");
  expect_eq(ring.target, "target");
  expect_eq(ring.from, none);
}};

constexpr Check parse_ask_alias{"parse_ask_alias", __LINE__, [] {
  // This alias leads to `cli::Ring`, whereas `deliver` leads to `cli::Send`.
  const auto cli = unwrap(cli::parse_args({"ivrel", "ask", "target", "from"}));
  const auto ring =
      expect_variant<cli::Ring>(unwrap(cli.command), "expected Ring (via ask alias), got ");
  expect_eq(ring.target, "target");
  expect_eq(ring.from, some("from"));
}};

constexpr Check parse_reply_deprecated{"parse_reply_deprecated", __LINE__, [] {
  // Still parsed into a variant of its own and not into `cli::Send`. The order of the positionals
  // matters: the sender comes first, then the value of `my_id`.
  const auto cli = unwrap(cli::parse_args({"ivrel", "reply", "sender", "myid"}));
  const auto reply =
      expect_variant<cli::Reply>(unwrap(cli.command), "expected Reply (deprecated), got ");
  expect_eq(reply.sender, "sender");
  expect_eq(reply.my_id, some("myid"));
}};

constexpr Check parse_list{"parse_list", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "list"}));
  const auto command = unwrap(cli.command);
  // `command` is a named local because `get_if` returns a pointer into it. A null pointer means
  // another subcommand was parsed, so it is tested before `online` is read.
  const auto* list = std::get_if<cli::List>(&command);
  checkrun::check(list && !list->online,
                  "matches!(cli.command.unwrap(), Commands::List { online: false })");
}};

constexpr Check parse_stop_id{"parse_stop_id", __LINE__, [] {
  // The id is an optional field because `--all` can stand in its place, as the next check shows;
  // with an id given, `all` stays off.
  const auto cli = unwrap(cli::parse_args({"ivrel", "stop", "myid"}));
  const auto stop = expect_variant<cli::Stop>(unwrap(cli.command), "expected Stop, got ");
  expect_eq(stop.id, some("myid"));
  checkrun::check(!stop.all, "!all");
}};

constexpr Check parse_stop_all{"parse_stop_all", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "stop", "--all"}));
  const auto stop = expect_variant<cli::Stop>(unwrap(cli.command), "expected Stop, got ");
  expect_eq(stop.id, none);
  checkrun::check(stop.all, "all");
}};

// --- lifecycle commands ---

constexpr Check parse_cleanup_session{"parse_cleanup_session", __LINE__, [] {
  // A missing session id is accepted and the field stays empty; the parser puts no default in its
  // place.
  const auto cli = unwrap(cli::parse_args({"ivrel", "cleanup-session"}));
  const auto cleanup = expect_variant<cli::CleanupSession>(unwrap(cli.command),
                                                           "expected CleanupSession, got ");
  expect_eq(cleanup.session_id, none);
}};

constexpr Check parse_cleanup_session_with_id{"parse_cleanup_session_with_id", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "cleanup-session", "sess123"}));
  const auto cleanup = expect_variant<cli::CleanupSession>(unwrap(cli.command),
                                                           "expected CleanupSession, got ");
  expect_eq(cleanup.session_id, some("sess123"));
}};

constexpr Check parse_gsd_setup{"parse_gsd_setup", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "gsd-setup"}));
  const auto command = unwrap(cli.command);
  // Only the kind of command is looked at. On failure the fixed text is reported, so unlike with
  // `expect_variant` the parsed command is not shown.
  checkrun::check(std::holds_alternative<cli::GsdSetup>(command),
                  "matches!(cli.command.unwrap(), Commands::GsdSetup)");
}};

constexpr Check parse_reboot{"parse_reboot", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "reboot", "myid"}));
  const auto reboot = expect_variant<cli::Reboot>(unwrap(cli.command), "expected Reboot, got ");
  expect_eq(reboot.id, some("myid"));
}};

constexpr Check parse_reboot_without_id{"parse_reboot_without_id", __LINE__, [] {
  // A bare `reboot` parses too, so code that runs the command has to cope with an empty id.
  const auto cli = unwrap(cli::parse_args({"ivrel", "reboot"}));
  const auto reboot = expect_variant<cli::Reboot>(unwrap(cli.command), "expected Reboot, got ");
  expect_eq(reboot.id, none);
}};

constexpr Check parse_stash{"parse_stash", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "stash", "myid"}));
  const auto stash = expect_variant<cli::Stash>(unwrap(cli.command), "expected Stash, got ");
  expect_eq(stash.id, "myid");
  expect_eq(stash.has_psyche, none);
}};

constexpr Check parse_stash_with_psyche{"parse_stash_with_psyche", __LINE__, [] {
  // `has_psyche` is an optional text and not a switch: the word is a second positional and is kept
  // as written.
  const auto cli = unwrap(cli::parse_args({"ivrel", "stash", "myid", "has_psyche"}));
  const auto stash = expect_variant<cli::Stash>(unwrap(cli.command), "expected Stash, got ");
  expect_eq(stash.id, "myid");
  expect_eq(stash.has_psyche, some("has_psyche"));
}};

constexpr Check parse_session_resume{"parse_session_resume", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "session-resume"}));
  const auto command = unwrap(cli.command);
  checkrun::check(std::holds_alternative<cli::SessionResume>(command),
                  "matches!(cli.command.unwrap(), Commands::SessionResume)");
}};

// --- live-agent subcommands ---

constexpr Check parse_live_start{"parse_live_start", __LINE__, [] {
  // Live subcommands sit one level deeper: `live` selects the outer command, `start` the inner
  // one, and only then does the id follow.
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "start", "waffle"}));
  const auto start = expect_live<cli::live::Start>(unwrap(cli.command), "expected Live Start, got ");
  expect_eq(start.id, "waffle");
  expect_eq(start.period, none);
}};

constexpr Check parse_live_start_period{"parse_live_start_period", __LINE__, [] {
  // The parser converts the digits, so the field is compared with the number 600 and not with
  // text.
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "start", "waffle", "--period", "600"}));
  const auto start = expect_live<cli::live::Start>(unwrap(cli.command), "expected Live Start, got ");
  expect_eq(start.id, "waffle");
  expect_eq(start.period, some(600));
}};

constexpr Check parse_live_stop{"parse_live_stop", __LINE__, [] {
  // `cli::live::Stop` is a different type from `cli::Stop`, though the arguments look alike, so it
  // has to be fetched with `expect_live`.
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "stop", "myid"}));
  const auto stop = expect_live<cli::live::Stop>(unwrap(cli.command), "expected Live Stop, got ");
  expect_eq(stop.id, some("myid"));
  checkrun::check(!stop.all, "!all");
}};

constexpr Check parse_live_stop_all{"parse_live_stop_all", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "stop", "--all"}));
  const auto stop = expect_live<cli::live::Stop>(unwrap(cli.command), "expected Live Stop, got ");
  expect_eq(stop.id, none);
  checkrun::check(stop.all, "all");
}};

constexpr Check parse_live_list{"parse_live_list", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "list"}));
  // The result is not used, as the call itself fails the check when the subcommand is not `List`.
  expect_live<cli::live::List>(unwrap(cli.command), "expected Live List, got ");
}};

constexpr Check parse_live_commune{"parse_live_commune", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "commune", "selfid"}));
  const auto commune =
      expect_live<cli::live::Commune>(unwrap(cli.command), "expected Live Commune, got ");
  expect_eq(commune.self_id, some("selfid"));
}};

constexpr Check parse_live_commune_no_id{"parse_live_commune_no_id", __LINE__, [] {
  // Unlike the id of `live start waffle`, which is compared as plain text, this one is an optional
  // field and stays empty when nothing follows the subcommand.
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "commune"}));
  const auto commune =
      expect_live<cli::live::Commune>(unwrap(cli.command), "expected Live Commune, got ");
  expect_eq(commune.self_id, none);
}};

constexpr Check parse_live_amend_signoff{"parse_live_amend_signoff", __LINE__, [] {
  // The first word after the subcommand is the id, and those that remain are gathered in order,
  // one element per argument, without being joined into one text.
  const auto cli = unwrap(
      cli::parse_args({"ivrel", "live", "amend-signoff", "doyle", "extra", "work", "done"}));
  const auto amend = expect_live<cli::live::AmendSignoff>(unwrap(cli.command),
                                                          "expected Live AmendSignoff, got ");
  expect_eq(amend.self_id, "doyle");
  expect_eq(amend.message, {"extra", "work", "done"});
}};

constexpr Check parse_live_pulse_wait{"parse_live_pulse_wait", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "pulse-wait", "120"}));
  const auto pulse_wait =
      expect_live<cli::live::PulseWait>(unwrap(cli.command), "expected Live PulseWait, got ");
  expect_eq(pulse_wait.seconds, 120);
}};

constexpr Check parse_live_list_psyches{"parse_live_list_psyches", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "list-psyches"}));
  // Keeps `list-psyches` apart from `list`: each has its own variant, and the longer name must not
  // be taken for the shorter.
  expect_live<cli::live::ListPsyches>(unwrap(cli.command), "expected Live ListPsyches, got ");
}};

constexpr Check parse_live_context_save{"parse_live_context_save", __LINE__, [] {
  // Splits its words as `amend-signoff` does: the id first, then the rest as separate elements of
  // `summary`.
  const auto cli =
      unwrap(cli::parse_args({"ivrel", "live", "context-save", "selfid", "summary", "text"}));
  const auto save = expect_live<cli::live::ContextSave>(unwrap(cli.command),
                                                        "expected Live ContextSave, got ");
  expect_eq(save.self_id, "selfid");
  expect_eq(save.summary, {"summary", "text"});
}};

constexpr Check parse_live_psyche_download{"parse_live_psyche_download", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "psyche-download", "selfid"}));
  const auto download = expect_live<cli::live::PsycheDownload>(
      unwrap(cli.command), "expected Live PsycheDownload, got ");
  expect_eq(download.self_id, some("selfid"));
}};

constexpr Check parse_live_clear_psyche{"parse_live_clear_psyche", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "clear-psyche", "selfid"}));
  const auto clear = expect_live<cli::live::ClearPsyche>(unwrap(cli.command),
                                                         "expected Live ClearPsyche, got ");
  expect_eq(clear.self_id, some("selfid"));
}};

constexpr Check parse_live_revive{"parse_live_revive", __LINE__, [] {
  // Revive has the same shape as start: an id, and a period that stays empty unless `--period` is
  // given.
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "revive", "myid"}));
  const auto revive =
      expect_live<cli::live::Revive>(unwrap(cli.command), "expected Live Revive, got ");
  expect_eq(revive.id, "myid");
  expect_eq(revive.period, none);
}};

constexpr Check parse_live_revive_period{"parse_live_revive_period", __LINE__, [] {
  const auto cli = unwrap(cli::parse_args({"ivrel", "live", "revive", "myid", "--period", "300"}));
  const auto revive =
      expect_live<cli::live::Revive>(unwrap(cli.command), "expected Live Revive, got ");
  expect_eq(revive.id, "myid");
  expect_eq(revive.period, some(300));
}};

// --- the root ---

constexpr Check reject_unknown_subcommand{"reject_unknown_subcommand", __LINE__, [] {
  // A successful parse is the failure here, so the result is tested directly; `unwrap` would end
  // the check on the very error that is wanted. Which kind of error comes back is not examined.
  if (cli::parse_args({"ivrel", "foobar"})) {
    checkrun::fail("unknown subcommand 'foobar' should fail to parse");
  }
}};

// In name order: a serial run goes through them in this order.
constexpr const checkrun::CheckDescriptor* kChecks[] = {
    &parse_ask_alias.descriptor,
    &parse_cleanup_session.descriptor,
    &parse_cleanup_session_with_id.descriptor,
    &parse_deliver_alias.descriptor,
    &parse_doctor.descriptor,
    &parse_doctor_fix.descriptor,
    &parse_gsd_setup.descriptor,
    &parse_list.descriptor,
    &parse_live_amend_signoff.descriptor,
    &parse_live_clear_psyche.descriptor,
    &parse_live_commune.descriptor,
    &parse_live_commune_no_id.descriptor,
    &parse_live_context_save.descriptor,
    &parse_live_list.descriptor,
    &parse_live_list_psyches.descriptor,
    &parse_live_psyche_download.descriptor,
    &parse_live_pulse_wait.descriptor,
    &parse_live_revive.descriptor,
    &parse_live_revive_period.descriptor,
    &parse_live_start.descriptor,
    &parse_live_start_period.descriptor,
    &parse_live_stop.descriptor,
    &parse_live_stop_all.descriptor,
    &parse_poll_all_flags.descriptor,
    &parse_poll_minimal.descriptor,
    &parse_poll_session_id.descriptor,
    &parse_reboot.descriptor,
    &parse_reboot_without_id.descriptor,
    &parse_reply_deprecated.descriptor,
    &parse_ring.descriptor,
    &parse_ring_without_from.descriptor,
    &parse_send.descriptor,
    &parse_send_deferred.descriptor,
    &parse_send_with_reply_to.descriptor,
    &parse_send_without_from.descriptor,
    &parse_session_resume.descriptor,
    &parse_setup.descriptor,
    &parse_setup_with_mode.descriptor,
    &parse_stash.descriptor,
    &parse_stash_with_psyche.descriptor,
    &parse_stop_all.descriptor,
    &parse_stop_id.descriptor,
    &reject_unknown_subcommand.descriptor,
};

// Adding a check takes a declaration, an entry in the list and a new count here. The count keeps
// an entry from being dropped or added unnoticed.
static_assert(std::size(kChecks) == 43);
// Evaluated at compile time, by character order: `parse_doctor` precedes `parse_doctor_fix`
// because it is a prefix of it, and `parse_live_commune_no_id` precedes `parse_live_context_save`
// because 'm' sorts before 'n'.
static_assert(std::is_sorted(std::begin(kChecks), std::end(kChecks),
                             [](const auto* a, const auto* b) { return a->name < b->name; }),
              "the registration list must be sorted by name");

}  // namespace

// The list is passed explicitly because a `Check` constant registers nothing by itself; a check
// declared above but absent from `kChecks` would not run. The runner's result becomes the exit
// status.
int main(int argc, char** argv) { return checkrun::run_main(argc, argv, kChecks); }

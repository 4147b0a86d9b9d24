// The command records of `ivrel`: one plain struct per command, each
// described once (variant name, command name, fields) for binding and
// rendering. `Commands` and `LiveCommands` list the variants in their fixed
// order, which is also the order of definition, lookup and help.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ivrel/cli/fields.h"

namespace cli {

namespace live {

struct Start {
  static constexpr std::string_view variant_name = "Start";
  static constexpr std::string_view command_name = "start";
  std::string id;
  std::optional<std::uint64_t> period;
  static constexpr auto fields() { return describe(field("id", &Start::id), field("period", &Start::period)); }
  friend bool operator==(const Start&, const Start&) = default;
};

struct Stop {
  static constexpr std::string_view variant_name = "Stop";
  static constexpr std::string_view command_name = "stop";
  std::optional<std::string> id;
  bool all = false;
  static constexpr auto fields() { return describe(field("id", &Stop::id), field("all", &Stop::all)); }
  friend bool operator==(const Stop&, const Stop&) = default;
};

struct List {
  static constexpr std::string_view variant_name = "List";
  static constexpr std::string_view command_name = "list";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const List&, const List&) = default;
};

struct Commune {
  static constexpr std::string_view variant_name = "Commune";
  static constexpr std::string_view command_name = "commune";
  std::optional<std::string> self_id;
  static constexpr auto fields() { return describe(field("self_id", &Commune::self_id)); }
  friend bool operator==(const Commune&, const Commune&) = default;
};

struct PulseWait {
  static constexpr std::string_view variant_name = "PulseWait";
  static constexpr std::string_view command_name = "pulse-wait";
  std::uint64_t seconds = 0;
  static constexpr auto fields() { return describe(field("seconds", &PulseWait::seconds)); }
  friend bool operator==(const PulseWait&, const PulseWait&) = default;
};

struct ListPsyches {
  static constexpr std::string_view variant_name = "ListPsyches";
  static constexpr std::string_view command_name = "list-psyches";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const ListPsyches&, const ListPsyches&) = default;
};

struct ContextSave {
  static constexpr std::string_view variant_name = "ContextSave";
  static constexpr std::string_view command_name = "context-save";
  std::string self_id;
  std::vector<std::string> summary;
  static constexpr auto fields() {
    return describe(field("self_id", &ContextSave::self_id), field("summary", &ContextSave::summary));
  }
  friend bool operator==(const ContextSave&, const ContextSave&) = default;
};

struct PsycheDownload {
  static constexpr std::string_view variant_name = "PsycheDownload";
  static constexpr std::string_view command_name = "psyche-download";
  std::optional<std::string> self_id;
  static constexpr auto fields() { return describe(field("self_id", &PsycheDownload::self_id)); }
  friend bool operator==(const PsycheDownload&, const PsycheDownload&) = default;
};

struct ClearPsyche {
  static constexpr std::string_view variant_name = "ClearPsyche";
  static constexpr std::string_view command_name = "clear-psyche";
  std::optional<std::string> self_id;
  static constexpr auto fields() { return describe(field("self_id", &ClearPsyche::self_id)); }
  friend bool operator==(const ClearPsyche&, const ClearPsyche&) = default;
};

struct Revive {
  static constexpr std::string_view variant_name = "Revive";
  static constexpr std::string_view command_name = "revive";
  std::string id;
  std::optional<std::uint64_t> period;
  static constexpr auto fields() { return describe(field("id", &Revive::id), field("period", &Revive::period)); }
  friend bool operator==(const Revive&, const Revive&) = default;
};

struct BootSpine {
  static constexpr std::string_view variant_name = "BootSpine";
  static constexpr std::string_view command_name = "boot-spine";
  std::string id;
  static constexpr auto fields() { return describe(field("id", &BootSpine::id)); }
  friend bool operator==(const BootSpine&, const BootSpine&) = default;
};

struct Signoff {
  static constexpr std::string_view variant_name = "Signoff";
  static constexpr std::string_view command_name = "signoff";
  std::string id;
  std::optional<std::string> has_psyche;
  std::optional<std::string> message;
  static constexpr auto fields() {
    return describe(field("id", &Signoff::id), field("has_psyche", &Signoff::has_psyche),
                      field("message", &Signoff::message));
  }
  friend bool operator==(const Signoff&, const Signoff&) = default;
};

struct AmendSignoff {
  static constexpr std::string_view variant_name = "AmendSignoff";
  static constexpr std::string_view command_name = "amend-signoff";
  std::string self_id;
  std::vector<std::string> message;
  static constexpr auto fields() {
    return describe(field("self_id", &AmendSignoff::self_id), field("message", &AmendSignoff::message));
  }
  friend bool operator==(const AmendSignoff&, const AmendSignoff&) = default;
};

struct Fork {
  static constexpr std::string_view variant_name = "Fork";
  static constexpr std::string_view command_name = "fork";
  std::string src;
  std::string new_id;
  std::optional<std::uint64_t> period;
  static constexpr auto fields() {
    return describe(field("src", &Fork::src), field("new_id", &Fork::new_id), field("period", &Fork::period));
  }
  friend bool operator==(const Fork&, const Fork&) = default;
};

struct PickSpec {
  static constexpr std::string_view variant_name = "PickSpec";
  static constexpr std::string_view command_name = "pick-spec";
  std::optional<std::string> resolve;
  static constexpr auto fields() { return describe(field("resolve", &PickSpec::resolve)); }
  friend bool operator==(const PickSpec&, const PickSpec&) = default;
};

}  // namespace live

/// The live-agent subcommands, in their fixed order.
using LiveCommands =
    std::variant<live::Start, live::Stop, live::List, live::Commune, live::PulseWait,
                 live::ListPsyches, live::ContextSave, live::PsycheDownload, live::ClearPsyche,
                 live::Revive, live::BootSpine, live::Signoff, live::AmendSignoff, live::Fork,
                 live::PickSpec>;

struct Setup {
  static constexpr std::string_view variant_name = "Setup";
  static constexpr std::string_view command_name = "setup";
  std::string id;
  std::string mode;
  static constexpr auto fields() { return describe(field("id", &Setup::id), field("mode", &Setup::mode)); }
  friend bool operator==(const Setup&, const Setup&) = default;
};

struct Poll {
  static constexpr std::string_view variant_name = "Poll";
  static constexpr std::string_view command_name = "poll";
  std::string id;
  std::string mode;
  bool setup = false;
  bool live = false;
  bool psyche = false;
  std::uint64_t timeout = 0;
  std::optional<std::string> session_id;
  std::optional<std::uint64_t> pulse_interval;
  bool once = false;
  static constexpr auto fields() {
    return describe(field("id", &Poll::id),         field("mode", &Poll::mode),
                      field("setup", &Poll::setup),   field("live", &Poll::live),
                      field("psyche", &Poll::psyche), field("timeout", &Poll::timeout),
                      field("session_id", &Poll::session_id),
                      field("pulse_interval", &Poll::pulse_interval),
                      field("once", &Poll::once));
  }
  friend bool operator==(const Poll&, const Poll&) = default;
};

struct Send {
  static constexpr std::string_view variant_name = "Send";
  static constexpr std::string_view command_name = "send";
  std::string target;
  std::optional<std::string> from;
  std::optional<std::string> reply_to;
  bool deferred = false;
  static constexpr auto fields() {
    return describe(field("target", &Send::target), field("from", &Send::from),
                      field("reply_to", &Send::reply_to), field("deferred", &Send::deferred));
  }
  friend bool operator==(const Send&, const Send&) = default;
};

struct Ring {
  static constexpr std::string_view variant_name = "Ring";
  static constexpr std::string_view command_name = "ring";
  std::string target;
  std::optional<std::string> from;
  static constexpr auto fields() { return describe(field("target", &Ring::target), field("from", &Ring::from)); }
  friend bool operator==(const Ring&, const Ring&) = default;
};

struct List {
  static constexpr std::string_view variant_name = "List";
  static constexpr std::string_view command_name = "list";
  bool online = false;
  static constexpr auto fields() { return describe(field("online", &List::online)); }
  friend bool operator==(const List&, const List&) = default;
};

struct Whoami {
  static constexpr std::string_view variant_name = "Whoami";
  static constexpr std::string_view command_name = "whoami";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const Whoami&, const Whoami&) = default;
};

struct Stop {
  static constexpr std::string_view variant_name = "Stop";
  static constexpr std::string_view command_name = "stop";
  std::optional<std::string> id;
  bool all = false;
  static constexpr auto fields() { return describe(field("id", &Stop::id), field("all", &Stop::all)); }
  friend bool operator==(const Stop&, const Stop&) = default;
};

struct CleanupSession {
  static constexpr std::string_view variant_name = "CleanupSession";
  static constexpr std::string_view command_name = "cleanup-session";
  std::optional<std::string> session_id;
  static constexpr auto fields() { return describe(field("session_id", &CleanupSession::session_id)); }
  friend bool operator==(const CleanupSession&, const CleanupSession&) = default;
};

struct GsdSetup {
  static constexpr std::string_view variant_name = "GsdSetup";
  static constexpr std::string_view command_name = "gsd-setup";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const GsdSetup&, const GsdSetup&) = default;
};

struct Reboot {
  static constexpr std::string_view variant_name = "Reboot";
  static constexpr std::string_view command_name = "reboot";
  std::optional<std::string> id;
  static constexpr auto fields() { return describe(field("id", &Reboot::id)); }
  friend bool operator==(const Reboot&, const Reboot&) = default;
};

struct Signoff {
  static constexpr std::string_view variant_name = "Signoff";
  static constexpr std::string_view command_name = "signoff";
  std::string id;
  std::optional<std::string> has_psyche;
  static constexpr auto fields() {
    return describe(field("id", &Signoff::id), field("has_psyche", &Signoff::has_psyche));
  }
  friend bool operator==(const Signoff&, const Signoff&) = default;
};

struct Stash {
  static constexpr std::string_view variant_name = "Stash";
  static constexpr std::string_view command_name = "stash";
  std::string id;
  std::optional<std::string> has_psyche;
  static constexpr auto fields() { return describe(field("id", &Stash::id), field("has_psyche", &Stash::has_psyche)); }
  friend bool operator==(const Stash&, const Stash&) = default;
};

struct Reply {
  static constexpr std::string_view variant_name = "Reply";
  static constexpr std::string_view command_name = "reply";
  std::string sender;
  std::optional<std::string> my_id;
  static constexpr auto fields() { return describe(field("sender", &Reply::sender), field("my_id", &Reply::my_id)); }
  friend bool operator==(const Reply&, const Reply&) = default;
};

struct SessionResume {
  static constexpr std::string_view variant_name = "SessionResume";
  static constexpr std::string_view command_name = "session-resume";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const SessionResume&, const SessionResume&) = default;
};

struct PluginSessionStart {
  static constexpr std::string_view variant_name = "PluginSessionStart";
  static constexpr std::string_view command_name = "plugin-session-start";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const PluginSessionStart&, const PluginSessionStart&) = default;
};

struct Live {
  static constexpr std::string_view variant_name = "Live";
  static constexpr std::string_view command_name = "live";
  LiveCommands command;
  static constexpr auto fields() { return describe(field("command", &Live::command)); }
  friend bool operator==(const Live&, const Live&) = default;
};

struct NewAlarm {
  static constexpr std::string_view variant_name = "NewAlarm";
  static constexpr std::string_view command_name = "new-alarm";
  std::string self_id;
  std::string time_spec;
  std::optional<Path> message_file;
  std::vector<std::string> message;
  static constexpr auto fields() {
    return describe(field("self_id", &NewAlarm::self_id), field("time_spec", &NewAlarm::time_spec),
                      field("message_file", &NewAlarm::message_file), field("message", &NewAlarm::message));
  }
  friend bool operator==(const NewAlarm&, const NewAlarm&) = default;
};

struct HookSubagentStart {
  static constexpr std::string_view variant_name = "HookSubagentStart";
  static constexpr std::string_view command_name = "hook-subagent-start";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const HookSubagentStart&, const HookSubagentStart&) = default;
};

struct HookSubagentStop {
  static constexpr std::string_view variant_name = "HookSubagentStop";
  static constexpr std::string_view command_name = "hook-subagent-stop";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const HookSubagentStop&, const HookSubagentStop&) = default;
};

struct ListWorking {
  static constexpr std::string_view variant_name = "ListWorking";
  static constexpr std::string_view command_name = "list-working";
  std::optional<std::string> self_id;
  static constexpr auto fields() { return describe(field("self_id", &ListWorking::self_id)); }
  friend bool operator==(const ListWorking&, const ListWorking&) = default;
};

struct PsycheWrapper {
  static constexpr std::string_view variant_name = "PsycheWrapper";
  static constexpr std::string_view command_name = "_psyche-wrapper";
  std::string self_id;
  std::uint64_t period = 0;
  std::uint32_t gen = 0;
  std::string session_name;
  static constexpr auto fields() {
    return describe(field("self_id", &PsycheWrapper::self_id), field("period", &PsycheWrapper::period),
                      field("gen", &PsycheWrapper::gen), field("session_name", &PsycheWrapper::session_name));
  }
  friend bool operator==(const PsycheWrapper&, const PsycheWrapper&) = default;
};

struct SpineWrapper {
  static constexpr std::string_view variant_name = "SpineWrapper";
  static constexpr std::string_view command_name = "_spine-wrapper";
  std::string spine_id;
  std::string touch_id;
  static constexpr auto fields() {
    return describe(field("spine_id", &SpineWrapper::spine_id), field("touch_id", &SpineWrapper::touch_id));
  }
  friend bool operator==(const SpineWrapper&, const SpineWrapper&) = default;
};

struct TouchWrapper {
  static constexpr std::string_view variant_name = "TouchWrapper";
  static constexpr std::string_view command_name = "_touch-wrapper";
  std::string spine_id;
  std::string touch_id;
  static constexpr auto fields() {
    return describe(field("spine_id", &TouchWrapper::spine_id), field("touch_id", &TouchWrapper::touch_id));
  }
  friend bool operator==(const TouchWrapper&, const TouchWrapper&) = default;
};

struct HookCheck {
  static constexpr std::string_view variant_name = "HookCheck";
  static constexpr std::string_view command_name = "hook-check";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const HookCheck&, const HookCheck&) = default;
};

struct HookIdle {
  static constexpr std::string_view variant_name = "HookIdle";
  static constexpr std::string_view command_name = "hook-idle";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const HookIdle&, const HookIdle&) = default;
};

struct HookPrompt {
  static constexpr std::string_view variant_name = "HookPrompt";
  static constexpr std::string_view command_name = "hook-prompt";
  static constexpr auto fields() { return describe(); }
  friend bool operator==(const HookPrompt&, const HookPrompt&) = default;
};

struct Doctor {
  static constexpr std::string_view variant_name = "Doctor";
  static constexpr std::string_view command_name = "doctor";
  bool fix = false;
  static constexpr auto fields() { return describe(field("fix", &Doctor::fix)); }
  friend bool operator==(const Doctor&, const Doctor&) = default;
};

struct EchoCommune {
  static constexpr std::string_view variant_name = "EchoCommune";
  static constexpr std::string_view command_name = "_echo-commune";
  std::string session_uuid;
  std::string self_id;
  std::string psyche_id;
  static constexpr auto fields() {
    return describe(field("session_uuid", &EchoCommune::session_uuid), field("self_id", &EchoCommune::self_id),
                      field("psyche_id", &EchoCommune::psyche_id));
  }
  friend bool operator==(const EchoCommune&, const EchoCommune&) = default;
};

/// The top-level commands, in their fixed order.
using Commands =
    std::variant<Setup, Poll, Send, Ring, List, Whoami, Stop, CleanupSession, GsdSetup, Reboot,
                 Signoff, Stash, Reply, SessionResume, PluginSessionStart, Live, NewAlarm,
                 HookSubagentStart, HookSubagentStop, ListWorking, PsycheWrapper, SpineWrapper,
                 TouchWrapper, HookCheck, HookIdle, HookPrompt, Doctor, EchoCommune>;

static_assert(std::variant_size_v<Commands> == 28);
static_assert(std::variant_size_v<LiveCommands> == 15);

}  // namespace cli

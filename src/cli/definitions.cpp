// The `ivrel` command tree as constant data. Names, order, texts, value
// names and defaults are part of the tool's interface: change none of them
// without changing the records in commands.h (a test checks they agree).
#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/cmdline/forms.h"

namespace cli {
namespace {

using cmdline::Arg;
using cmdline::ArgGroup;
using cmdline::Command;
using cmdline::flag;
using cmdline::option;
using cmdline::positional;
using cmdline::trailing_list;
using cmdline::ValueType;
using std::string_view;

// Each `*_group` names a command's record and lists its fields, the tree's described shape that
// tree_test checks; neither required nor exclusive, it constrains nothing.

// --- messaging commands ---

constexpr string_view setup_members[] = {"id", "mode"};
constexpr ArgGroup setup_group[] = {{.id = "Setup", .members = setup_members}};
constexpr Arg setup_args[] = {
    positional("id", "ID", 1).required(),
    positional("mode", "MODE", 2).default_value("listen"),
};

constexpr string_view poll_members[] = {"id", "mode", "setup", "live", "psyche",
                                        "timeout", "session_id", "pulse_interval", "once"};
constexpr ArgGroup poll_group[] = {{.id = "Poll", .members = poll_members}};
constexpr Arg poll_args[] = {
    positional("id", "ID", 1).required(),
    positional("mode", "MODE", 2).default_value("listen"),
    flag("setup").value_name("SETUP"),
    flag("live").value_name("LIVE"),
    flag("psyche").value_name("PSYCHE"),
    option<ValueType::u64>("timeout", "TIMEOUT")
        .default_value("500")
        .help("TCP accept timeout in milliseconds (default: 500)"),
    option("session_id", "SESSION_ID")
        .long_name("session-id")
        .help("Use this session ID instead of generating one (accepts Claude Code UUID)"),
    option<ValueType::u64>("pulse_interval", "PULSE_INTERVAL")
        .long_name("pulse-interval")
        .help("Pulse interval in seconds. Emit PULSE_TRIGGER and exit after this many seconds with "
              "no message"),
    flag("once")
        .value_name("ONCE")
        .help("Exit after delivering one event (legacy one-shot mode for Bash fallback callers). "
              "Default behavior is stream mode (long-running, one <EVENT> line per delivery)"),
};

constexpr string_view send_members[] = {"target", "from", "reply_to", "deferred"};
constexpr ArgGroup send_group[] = {{.id = "Send", .members = send_members}};
constexpr Arg send_args[] = {
    positional("target", "TARGET", 1).required(),
    positional("from", "FROM", 2),
    option("reply_to", "REPLY_TO")
        .long_name("reply-to")
        .help("Reply to a sender (formerly standalone reply command)"),
    flag("deferred")
        .value_name("DEFERRED")
        .help("Deferred delivery: spool only, no TCP wake. Hooks deliver on natural cadence"),
};
constexpr string_view send_aliases[] = {"deliver"};

constexpr string_view ring_members[] = {"target", "from"};
constexpr ArgGroup ring_group[] = {{.id = "Ring", .members = ring_members}};
constexpr Arg ring_args[] = {
    positional("target", "TARGET", 1).required(),
    positional("from", "FROM", 2),
};
constexpr string_view ring_aliases[] = {"ask"};

constexpr string_view list_members[] = {"online"};
constexpr ArgGroup list_group[] = {{.id = "List", .members = list_members}};
constexpr Arg list_args[] = {
    flag("online").value_name("ONLINE").help("Show only online perches"),
};

constexpr string_view stop_members[] = {"id", "all"};
constexpr ArgGroup stop_group[] = {{.id = "Stop", .members = stop_members}};
constexpr Arg stop_args[] = {
    positional("id", "ID", 1),
    flag("all").value_name("ALL"),
};

constexpr string_view reply_members[] = {"sender", "my_id"};
constexpr ArgGroup reply_group[] = {{.id = "Reply", .members = reply_members}};
constexpr Arg reply_args[] = {
    positional("sender", "SENDER", 1).required(),
    positional("my_id", "MY_ID", 2),
};

// --- lifecycle, hook and maintenance commands ---

constexpr string_view cleanup_session_members[] = {"session_id"};
constexpr ArgGroup cleanup_session_group[] = {
    {.id = "CleanupSession", .members = cleanup_session_members}};
constexpr Arg cleanup_session_args[] = {positional("session_id", "SESSION_ID", 1)};

constexpr string_view reboot_members[] = {"id"};
constexpr ArgGroup reboot_group[] = {{.id = "Reboot", .members = reboot_members}};
constexpr Arg reboot_args[] = {positional("id", "ID", 1)};

// "signoff" and "stash" take the same arguments.
constexpr string_view signoff_members[] = {"id", "has_psyche"};
constexpr ArgGroup signoff_group[] = {{.id = "Signoff", .members = signoff_members}};
constexpr ArgGroup stash_group[] = {{.id = "Stash", .members = signoff_members}};
constexpr Arg signoff_args[] = {
    positional("id", "ID", 1).required(),
    positional("has_psyche", "HAS_PSYCHE", 2),
};

constexpr string_view new_alarm_members[] = {"self_id", "time_spec", "message_file", "message"};
constexpr ArgGroup new_alarm_group[] = {{.id = "NewAlarm", .members = new_alarm_members}};
constexpr Arg new_alarm_args[] = {
    positional("self_id", "SELF_ID", 1).required(),
    positional("time_spec", "TIME_SPEC", 2).required(),
    option<ValueType::path>("message_file", "MESSAGE_FILE")
        .long_name("message-file")
        .help("Optional path to a file whose contents are used as the alarm body. Takes precedence "
              "over stdin when set. Positional message args still win over both (MSYS-safe "
              "transports, D-14)"),
    trailing_list("message", "MESSAGE", 3),
};

constexpr string_view list_working_members[] = {"self_id"};
constexpr ArgGroup list_working_group[] = {{.id = "ListWorking", .members = list_working_members}};
constexpr Arg list_working_args[] = {positional("self_id", "SELF_ID", 1)};

constexpr string_view psyche_wrapper_members[] = {"self_id", "period", "gen", "session_name"};
constexpr ArgGroup psyche_wrapper_group[] = {
    {.id = "PsycheWrapper", .members = psyche_wrapper_members}};
constexpr Arg psyche_wrapper_args[] = {
    positional("self_id", "SELF_ID", 1).required(),
    positional<ValueType::u64>("period", "PERIOD", 2).required(),
    positional<ValueType::u32>("gen", "GEN", 3).required(),
    positional("session_name", "SESSION_NAME", 4).required(),
};

// "_spine-wrapper" and "_touch-wrapper" take the same arguments.
constexpr string_view wrapper_members[] = {"spine_id", "touch_id"};
constexpr ArgGroup spine_wrapper_group[] = {{.id = "SpineWrapper", .members = wrapper_members}};
constexpr ArgGroup touch_wrapper_group[] = {{.id = "TouchWrapper", .members = wrapper_members}};
constexpr Arg wrapper_args[] = {
    positional("spine_id", "SPINE_ID", 1).required(),
    positional("touch_id", "TOUCH_ID", 2).required(),
};

constexpr string_view doctor_members[] = {"fix"};
constexpr ArgGroup doctor_group[] = {{.id = "Doctor", .members = doctor_members}};
constexpr Arg doctor_args[] = {
    flag("fix").value_name("FIX").help("Auto-fix issues (clean stale perches, registry entries)"),
};

constexpr string_view echo_commune_members[] = {"session_uuid", "self_id", "psyche_id"};
constexpr ArgGroup echo_commune_group[] = {{.id = "EchoCommune", .members = echo_commune_members}};
constexpr Arg echo_commune_args[] = {
    positional("session_uuid", "SESSION_UUID", 1).required(),
    positional("self_id", "SELF_ID", 2).required(),
    positional("psyche_id", "PSYCHE_ID", 3).required(),
};

// --- live-agent subcommands ---

constexpr string_view start_members[] = {"id", "period"};
constexpr ArgGroup start_group[] = {{.id = "Start", .members = start_members}};
constexpr ArgGroup revive_group[] = {{.id = "Revive", .members = start_members}};
constexpr Arg start_args[] = {  // also "revive"
    positional("id", "ID", 1).required(),
    option<ValueType::u64>("period", "PERIOD"),
};

constexpr ArgGroup live_stop_group[] = {{.id = "Stop", .members = stop_members}};

constexpr string_view self_id_members[] = {"self_id"};
constexpr ArgGroup commune_group[] = {{.id = "Commune", .members = self_id_members}};
constexpr ArgGroup psyche_download_group[] = {{.id = "PsycheDownload", .members = self_id_members}};
constexpr ArgGroup clear_psyche_group[] = {{.id = "ClearPsyche", .members = self_id_members}};
constexpr Arg optional_self_id_args[] = {positional("self_id", "SELF_ID", 1)};

constexpr string_view pulse_wait_members[] = {"seconds"};
constexpr ArgGroup pulse_wait_group[] = {{.id = "PulseWait", .members = pulse_wait_members}};
constexpr Arg pulse_wait_args[] = {positional<ValueType::u64>("seconds", "SECONDS", 1).required()};

constexpr string_view context_save_members[] = {"self_id", "summary"};
constexpr ArgGroup context_save_group[] = {{.id = "ContextSave", .members = context_save_members}};
constexpr Arg context_save_args[] = {
    positional("self_id", "SELF_ID", 1).required(),
    trailing_list("summary", "SUMMARY", 2),
};

constexpr string_view boot_spine_members[] = {"id"};
constexpr ArgGroup boot_spine_group[] = {{.id = "BootSpine", .members = boot_spine_members}};
constexpr Arg boot_spine_args[] = {positional("id", "ID", 1).required()};

constexpr string_view live_signoff_members[] = {"id", "has_psyche", "message"};
constexpr ArgGroup live_signoff_group[] = {{.id = "Signoff", .members = live_signoff_members}};
constexpr Arg live_signoff_args[] = {
    positional("id", "ID", 1).required(),
    positional("has_psyche", "HAS_PSYCHE", 2),
    option("message", "MESSAGE")
        .short_name('m')
        .help("Optional final commune message bundled with signoff"),
};

constexpr string_view amend_signoff_members[] = {"self_id", "message"};
constexpr ArgGroup amend_signoff_group[] = {
    {.id = "AmendSignoff", .members = amend_signoff_members}};
constexpr Arg amend_signoff_args[] = {
    positional("self_id", "SELF_ID", 1).required(),
    trailing_list("message", "MESSAGE", 2),
};

constexpr string_view fork_members[] = {"src", "new_id", "period"};
constexpr ArgGroup fork_group[] = {{.id = "Fork", .members = fork_members}};
constexpr Arg fork_args[] = {
    positional("src", "SRC", 1)
        .required()
        .help("Source agent ID \u2014 must have an existing context file in psyches/tracked/"),
    positional("new_id", "NEW_ID", 2)
        .required()
        .help("New agent ID \u2014 must not already have an ivrelery perch"),
    option<ValueType::u64>("period", "PERIOD"),
};

constexpr string_view pick_spec_members[] = {"resolve"};
constexpr ArgGroup pick_spec_group[] = {{.id = "PickSpec", .members = pick_spec_members}};
constexpr Arg pick_spec_args[] = {
    option("resolve", "RESOLVE")
        .help("Resolve a user-typed agent name against project + ivrelery state. When set, output "
              "kind is \"resolve\" instead of auto/pick/prompt-new"),
};

constexpr Command live_commands[] = {
    {.name = "start", .about = "Start a live agent", .groups = start_group, .args = start_args},
    {.name = "stop", .about = "Stop a live agent or all live agents", .groups = live_stop_group,
     .args = stop_args},
    {.name = "list", .about = "List live agents"},
    {.name = "commune", .about = "Send a communal update (reads message body from stdin)",
     .groups = commune_group, .args = optional_self_id_args},
    {.name = "pulse-wait", .about = "Wait for a pulse", .groups = pulse_wait_group,
     .args = pulse_wait_args},
    {.name = "list-psyches", .about = "List psyche processes"},
    {.name = "context-save", .about = "Save context for a live agent",
     .groups = context_save_group, .args = context_save_args},
    {.name = "psyche-download", .about = "Download psyche state", .groups = psyche_download_group,
     .args = optional_self_id_args},
    {.name = "clear-psyche", .about = "Clear psyche state", .groups = clear_psyche_group,
     .args = optional_self_id_args},
    {.name = "revive", .about = "Revive a live agent", .groups = revive_group,
     .args = start_args},
    {.name = "boot-spine", .about = "Start the Spine supervisor", .groups = boot_spine_group,
     .args = boot_spine_args},
    {.name = "signoff", .about = "Graceful signoff with INIT_SIGNOFF",
     .groups = live_signoff_group, .args = live_signoff_args},
    {.name = "amend-signoff", .about = "Amend Psyche context after signoff with additional notes",
     .groups = amend_signoff_group, .args = amend_signoff_args},
    {.name = "fork",
     .about = "Fork an existing live agent's psyche state to a new ID and start it. Copies "
              "{src}.md and {src}-memformat.xml from psyche_dir, then runs `live start "
              "<new_id>`. Both ids are validated against id_validate regex",
     .groups = fork_group, .args = fork_args},
    {.name = "pick-spec",
     .about = "Build an AskUserQuestion-ready JSON spec for /kiv:live no-arg picker. Without "
              "--resolve, emits an `auto`/`pick`/`prompt-new` spec based on project-local repo "
              "history. With --resolve <name>, emits a `resolve` spec describing cross-repo "
              "collision state for that name",
     .groups = pick_spec_group, .args = pick_spec_args},
};

constexpr ArgGroup live_group[] = {{.id = "Live"}};

constexpr Command top_level_commands[] = {
    {.name = "setup", .about = "Register a perch (listener inbox)", .groups = setup_group,
     .args = setup_args},
    {.name = "poll", .about = "Poll for incoming messages", .groups = poll_group,
     .args = poll_args},
    {.name = "send", .about = "Send a message to a target perch (fire-and-forget)",
     .aliases = send_aliases, .groups = send_group, .args = send_args},
    {.name = "ring", .about = "Send a message and wait for reply (alias: ask)",
     .aliases = ring_aliases, .groups = ring_group, .args = ring_args},
    {.name = "list", .about = "List active perches", .groups = list_group, .args = list_args},
    {.name = "whoami", .about = "Identify which active perch belongs to this session"},
    {.name = "stop", .about = "Stop a perch or all perches", .groups = stop_group,
     .args = stop_args},
    {.name = "cleanup-session", .about = "Clean up a session", .groups = cleanup_session_group,
     .args = cleanup_session_args},
    {.name = "gsd-setup", .about = "Set up GSD workflow"},
    {.name = "reboot", .about = "Reboot an agent", .groups = reboot_group, .args = reboot_args},
    {.name = "signoff", .about = "Deprecated: use `live signoff` instead", .hidden = true,
     .groups = signoff_group, .args = signoff_args},
    {.name = "stash", .about = "Deprecated: use signoff instead", .hidden = true,
     .groups = stash_group, .args = signoff_args},
    {.name = "reply", .about = "Deprecated: use `send --reply-to` instead", .hidden = true,
     .groups = reply_group, .args = reply_args},
    {.name = "session-resume", .about = "Resume a session"},
    {.name = "plugin-session-start",
     .about = "Plugin SessionStart hook handler (env var injection + session-resume)"},
    {.name = "live", .about = "Live agent subcommands", .help_on_missing_input = true,
     .subcommand_required = true, .groups = live_group, .subcommands = live_commands},
    {.name = "new-alarm",
     .about = "Schedule a one-shot timed reminder (formerly the live-scoped timed-pulse "
              "subcommand; relocated under $IVREL because the Self listener owns firing. See "
              "Phase 18.7)",
     .groups = new_alarm_group, .args = new_alarm_args},
    {.name = "hook-subagent-start",
     .about = "Hidden: SubagentStart hook handler (reads stdin JSON)", .hidden = true},
    {.name = "hook-subagent-stop", .about = "Hidden: SubagentStop hook handler (reads stdin JSON)",
     .hidden = true},
    {.name = "list-working", .about = "List active working perches",
     .groups = list_working_group, .args = list_working_args},
    {.name = "_psyche-wrapper", .about = "Hidden: Psyche wrapper loop (spawned by live start)",
     .hidden = true, .groups = psyche_wrapper_group, .args = psyche_wrapper_args},
    {.name = "_spine-wrapper", .about = "Hidden: Spine wrapper loop (spawned by boot-spine)",
     .hidden = true, .groups = spine_wrapper_group, .args = wrapper_args},
    {.name = "_touch-wrapper",
     .about = "Hidden: Touch health-check loop (spawned by Spine wrapper)", .hidden = true,
     .groups = touch_wrapper_group, .args = wrapper_args},
    {.name = "hook-check", .about = "Hidden: PreToolUse hook handler (reads stdin JSON)",
     .hidden = true},
    {.name = "hook-idle",
     .about = "Hidden: Notification|idle_prompt hook handler (reads stdin JSON)", .hidden = true},
    {.name = "hook-prompt", .about = "Hidden: UserPromptSubmit hook handler (reads stdin JSON)",
     .hidden = true},
    {.name = "doctor", .about = "Run diagnostic checks on ivrel/kiv health",
     .groups = doctor_group, .args = doctor_args},
    {.name = "_echo-commune", .about = "Hidden: Echo commune handler (spawned by Stop hook)",
     .hidden = true, .groups = echo_commune_group, .args = echo_commune_args},
};

constexpr ArgGroup root_group[] = {{.id = "Cli"}};

constexpr Command root{
    .name = "ivrel",
    .about = "Carrier ivrel messaging for Claude Code",
    .version = IVREL_VERSION,
    .help_on_missing_input = true,
    .groups = root_group,
    .subcommands = top_level_commands,
};
static_assert(cmdline::is_well_formed(root));

}  // namespace

const cmdline::Command& root_command() noexcept { return root; }

}  // namespace cli

#include "notes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <ivrel/cmdline/check.h>
#include <ivrel/cmdline/forms.h>
#include <ivrel/cmdline/matches.h>
#include <ivrel/cmdline/parse.h>

namespace notes {
namespace {

using cmdline::Command;
using cmdline::ValueType;

// Typed handles: each defines its argument and, in its type, what `get` gives back.
constexpr auto kText = cmdline::positional_list("text", "TEXT", 1).required().help("The words of the note");
constexpr auto kTag =
    cmdline::repeated_option("tag", "TAG").short_name('t').help("Files the note under TAG; may be given again");
constexpr auto kPin = cmdline::flag("pin").help("Keeps the note at the top of the list");
constexpr auto kLimit = cmdline::option<ValueType::u32>("limit", "N").short_name('n').help("Shows at most N notes");
constexpr auto kId =
    cmdline::positional<ValueType::u64>("id", "ID", 1).required().help("The number `notes list` shows for the note");

constexpr cmdline::Arg kAddArgs[] = {kText, kTag, kPin};
constexpr cmdline::Arg kListArgs[] = {kLimit};
constexpr cmdline::Arg kRmArgs[] = {kId};
constexpr Command kCommands[] = {
    {.name = "add", .about = "Adds a note", .args = kAddArgs},
    {.name = "list", .about = "Lists the notes, pinned ones first", .args = kListArgs},
    {.name = "rm", .about = "Removes a note", .args = kRmArgs},
};
constexpr Command kNotes{.name = "notes",
                         .about = "Keeps short notes",
                         .version = "0.1.0",
                         .help_on_missing_input = true,
                         .subcommand_required = true,
                         .subcommands = kCommands};
// A mistake in the tree, such as two options of one name, stops the build here.
static_assert(cmdline::is_well_formed(kNotes));
// The elements themselves, which a match is compared with.
constexpr const Command& kAdd = kCommands[0];
constexpr const Command& kList = kCommands[1];

std::string joined(const std::vector<std::string_view>& words, char separator) {
  std::string out;
  for (const std::string_view word : words) {
    if (!out.empty()) out += separator;
    out += word;
  }
  return out;
}

std::string describe_add(const cmdline::ArgMatches& matches) {
  return "add: text=\"" + joined(matches.get(kText), ' ') + "\" tags=[" + joined(matches.get(kTag), ',') +
         "] pin=" + (matches.get(kPin) ? "true" : "false");
}

std::string describe_list(const cmdline::ArgMatches& matches) {
  const std::optional<std::uint32_t> limit = matches.get(kLimit);
  return "list: limit=" + (limit ? std::to_string(*limit) : std::string("none"));
}

std::string describe_rm(const cmdline::ArgMatches& matches) { return "rm: id=" + std::to_string(matches.get(kId)); }

}  // namespace

const cmdline::Command& command() noexcept { return kNotes; }

Outcome run(std::span<const std::string_view> args) {
  auto parsed = cmdline::parse(kNotes, args);
  if (!parsed) {
    const cmdline::ParseError& error = parsed.error();
    return {.status = error.exit_code(), .to_stderr = error.use_stderr(), .text = error.render()};
  }
  // The tree requires a subcommand, so the parser never hands back a result without one.
  auto sub = parsed->root().take_subcommand();
  std::string line;
  if (sub->is(kAdd)) {
    line = describe_add(sub->matches);
  } else if (sub->is(kList)) {
    line = describe_list(sub->matches);
  } else {
    line = describe_rm(sub->matches);
  }
  return {.status = 0, .to_stderr = false, .text = line + '\n'};
}

}  // namespace notes

#include "notes.h"

#include <string>

#include <ivrel/cmdline/check.h>
#include <ivrel/cmdline/matches.h>
#include <ivrel/cmdline/parse.h>

namespace notes {
namespace {

using cmdline::Action;
using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueType;

constexpr Arg kAddArgs[] = {
    {.id = "text", .value_name = "TEXT", .index = 1, .required = true, .action = Action::append,
     .multiple = true, .help = "The words of the note"},
    {.id = "tag", .value_name = "TAG", .long_name = "tag", .short_name = 't', .action = Action::append,
     .help = "Files the note under TAG; may be given again"},
    {.id = "pin", .value_name = "PIN", .long_name = "pin", .action = Action::set_true,
     .type = ValueType::boolean, .help = "Keeps the note at the top of the list"},
};
constexpr Arg kListArgs[] = {
    {.id = "limit", .value_name = "N", .long_name = "limit", .short_name = 'n', .type = ValueType::u32,
     .help = "Shows at most N notes"},
};
constexpr Arg kRmArgs[] = {
    {.id = "id", .value_name = "ID", .index = 1, .required = true, .type = ValueType::u64,
     .help = "The number `notes list` shows for the note"},
};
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

std::string describe_add(cmdline::ArgMatches matches) {
  std::string text;
  for (const std::string_view word : matches.take_texts("text")) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  std::string tags;
  for (const std::string_view tag : matches.take_texts("tag")) {
    if (!tags.empty()) tags += ',';
    tags += tag;
  }
  const bool pin = matches.take_bool("pin").value_or(false);
  return "add: text=\"" + text + "\" tags=[" + tags + "] pin=" + (pin ? "true" : "false");
}

std::string describe_list(cmdline::ArgMatches matches) {
  const auto limit = matches.take_u32("limit");
  return "list: limit=" + (limit ? std::to_string(*limit) : std::string("none"));
}

std::string describe_rm(cmdline::ArgMatches matches) {
  return "rm: id=" + std::to_string(matches.take_u64("id").value_or(0));
}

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

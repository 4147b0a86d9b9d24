// The wording and layout of help, usage and version texts.
#include "ivrel/cmdline/help.h"

#include <algorithm>
#include <vector>

#include "ivrel/cmdline/builtins.h"
#include "internal/wording.h"
#include "ivrel/cmdline/check.h"
#include "ivrel/text/escape.h"

namespace cmdline {
namespace {

// The definition check walks declared subcommands only, so checking a command tree never covers
// this built-in entry; it is checked here at compile time.
static_assert(is_well_formed(help_command));

struct Entry {
  std::string left;     // as shown, styles included
  std::size_t width{};  // of `left` without its styles, for the column
  std::string right;
};

// Two passes: the first finds the widest left text, the second pads to it. An empty list adds
// nothing, not even the heading, so callers need not test for one.
void append_section(std::string& out, std::string_view heading, const std::vector<Entry>& entries,
                    const Styles& styles) {
  if (entries.empty()) return;
  std::size_t width = 0;
  for (const Entry& entry : entries) width = std::max(width, entry.width);
  out += '\n';
  out += internal::styled(styles.heading, styles.reset, std::string(heading) + ":");
  out += '\n';
  for (const Entry& entry : entries) {
    out += "  ";
    out += entry.left;
    if (!entry.right.empty()) {
      // With left texts of 4 and 9 columns, the first gets 9 - 4 + 2 = 7 spaces and the second 2,
      // so both descriptions start after 13 columns. Entries without a description get no trailing
      // spaces.
      out.append(width - entry.width + 2, ' ');
      out += entry.right;
    }
    out += '\n';
  }
}

}  // namespace


std::string render_usage(const Command& command, std::string_view path, std::span<const Command* const> ancestors) {
  return internal::usage_line(command, path, ancestors);
}

std::string render_help(const Command& command, std::string_view path, const Styles& styles,
                        const HelpScope& scope) {
  std::string out;
  if (!command.about.empty()) {
    out += command.about;
    out += "\n\n";
  }
  out += internal::styled(styles.heading, styles.reset, "Usage:");
  out += ' ';
  out += render_usage(command, path, scope.ancestors);
  out += '\n';

  const auto literal = [&styles](std::string text) { return internal::styled(styles.literal, styles.reset, text); };
  if (command.has_subcommands()) {
    std::vector<Entry> entries;
    for (const Command& sub : subcommands(command)) {
      if (internal::shown_subcommand(command, sub)) entries.push_back({literal(std::string(sub.name)), sub.name.size(), std::string(sub.about)});
    }
    append_section(out, "Commands", entries, styles);
  }
  if (!scope.plugins.empty()) {
    std::vector<Entry> entries;
    // The width is taken from the bare name, since `literal` may add styles that fill no column.
    for (const std::string& plugin : scope.plugins) entries.push_back({literal(plugin), plugin.size(), {}});
    append_section(out, "Plugins", entries, styles);
  }

  std::vector<Entry> positionals;
  std::vector<Entry> options;
  // Sorts each argument into one of two lists, so positionals are shown before options whatever
  // order they come in.
  const auto add = [&](const Arg& arg) {
    Entry entry;
    if (arg.is_positional()) {
      internal::append_arg_display(entry.left, arg);
      entry.width = entry.left.size();
      entry.right = internal::described(arg, scope.environment);
      positionals.push_back(std::move(entry));
      return;
    }
    const auto as_is = [](std::string text) { return text; };
    // Spelled twice: unstyled to measure, then styled to show. Both calls must pass the same
    // filler text, or the width no longer matches what is printed and the descriptions lose their
    // alignment.
    entry.width = internal::option_spelling(arg, "    ", as_is, as_is).size();
    entry.left = internal::option_spelling(arg, "    ", literal, as_is);
    entry.right = internal::described(arg, scope.environment);
    options.push_back(std::move(entry));
  };
  // Passing the ancestors lets options declared above this command be listed too; deprecated ones
  // are skipped.
  for (const Arg* arg : internal::arguments_taken(command, scope.ancestors)) {
    if (!internal::deprecated_option(*arg, command, scope.ancestors)) add(*arg);
  }
  append_section(out, "Arguments", positionals, styles);
  append_section(out, "Options", options, styles);
  return out;
}

std::string render_version(const Command& command) {
  std::string out(command.name);
  out += ' ';
  out += command.version;
  out += '\n';
  return out;
}

}  // namespace cmdline

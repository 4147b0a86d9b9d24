/*
 * Decides what becomes of a word that a command's deprecation table lists: it passes with its use
 * noted, stands for its replacement, or is refused with an error because it was removed. Both
 * option and subcommand take the match so far by reference in `found` and fill it only when it is
 * null, so a word that is still declared keeps its own meaning. Entries that were used collect in
 * `noted`, once each. Callers reach the functions through the deprecation_handling table at the
 * end.
 */
#include "internal/deprecations.h"

#include <algorithm>
#include <functional>
#include <string>

#include "internal/command_path.h"
#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"

namespace cmdline {
namespace {

const Deprecation* entry_named(const Command& command, std::string_view word) {
  if (command.deprecated == nullptr) return nullptr;
  for (const Deprecation& entry : command.deprecated->names) {
    if (entry.name == word) return &entry;
  }
  return nullptr;
}

bool declares(const Command& command, const Arg* arg) {
  const std::span<const Arg> declared = command.args;
  // std::less orders pointers into unrelated arrays too, which the built-in < leaves unspecified;
  // `arg` may well belong to another command.
  return arg != nullptr && std::less_equal<const Arg*>()(declared.data(), arg) &&
         std::less<const Arg*>()(arg, declared.data() + declared.size());
}

// The option `word` ("--color", "-c") names below `path`, as matching finds it: the command's own and built-in
// ones, then the global ones of the commands above, the nearest first.
const Arg* option_spelled(std::span<const Command* const> path, std::string_view word) {
  const auto spelled = [word](const Arg& arg) {
    return word.starts_with("--") ? !arg.long_name.empty() && arg.long_name == word.substr(2)
                                  : word.size() == 2 && arg.short_name != '\0' && arg.short_name == word[1];
  };
  for (const Arg& arg : arguments(*path.back())) {
    if (spelled(arg)) return &arg;
  }
  // The last command was searched just above, so a path of three goes on with index 1, then 0.
  for (std::size_t l = path.size() - 1; l-- > 0;) {
    for (const Arg& arg : path[l]->args) {
      if (arg.global && spelled(arg)) return &arg;
    }
  }
  return nullptr;
}

void note(const Deprecation& deprecation, std::vector<const Deprecation*>& noted) {
  if (std::find(noted.begin(), noted.end(), &deprecation) == noted.end()) noted.push_back(&deprecation);
}

const Deprecation* entry_for(std::span<const Command* const> path, std::string_view word, const Arg*& found) {
  const Deprecation* entry = nullptr;
  for (std::size_t l = path.size(); l-- > 0 && entry == nullptr;) {
    const bool own = declares(*path[l], found);
    // An argument already found is judged by the innermost command's table and by that of the
    // command declaring it; the ones between are passed over, and the walk ends at the declaring
    // one.
    if (found != nullptr && !own && l + 1 != path.size()) continue;
    entry = entry_named(*path[l], word);
    if (own) break;
  }
  // Only a word that matched nothing is replaced, and never by a removed entry. If the replacement
  // names no option on the path, `found` stays null and the entry is dropped below.
  if (entry != nullptr && found == nullptr && !entry->removed) found = option_spelled(path, entry->replacement);
  return entry != nullptr && (found != nullptr || entry->removed) ? entry : nullptr;
}

std::optional<ParseError> option(std::span<const detail::Level> levels, std::string_view word, const Arg*& found,
                                 std::vector<const Deprecation*>& noted) {
  const internal::CommandPath path{levels};
  const Deprecation* entry = entry_for(path.commands(), word, found);
  if (entry != nullptr && entry->removed && found == nullptr) {
    return ParseError(ErrorKind::unknown_argument, {.value = word, .removed = true, .replacement = entry->replacement});
  }
  if (entry != nullptr && found != nullptr) note(*entry, noted);
  return std::nullopt;
}

const Deprecation* entry_for(const Command& parent, std::string_view word, const Command*& found) {
  const Deprecation* entry = entry_named(parent, word);
  // A removed entry is returned even with `found` null, which is how the caller knows to refuse
  // the word.
  if (entry == nullptr || found != nullptr || entry->removed) return entry;
  found = find_subcommand(parent, entry->replacement);
  return found != nullptr ? entry : nullptr;
}

std::optional<ParseError> subcommand(const Command& parent, std::string_view word, const Command*& found,
                                     std::vector<const Deprecation*>& noted) {
  const Deprecation* entry = entry_for(parent, word, found);
  if (entry != nullptr && entry->removed && found == nullptr) {
    return ParseError(ErrorKind::invalid_subcommand, {.value = word, .removed = true, .replacement = entry->replacement});
  }
  if (entry != nullptr && found != nullptr) note(*entry, noted);
  return std::nullopt;
}

bool listed(const Command& command, std::string_view word) {
  const Deprecation* entry = entry_named(command, word);
  return entry != nullptr && !entry->removed;
}

bool hidden(const Arg& arg, const Command& command, std::span<const Command* const> ancestors) {
  if (arg.is_positional()) return false;
  const auto anywhere = [&](std::string_view word) {
    return listed(command, word) ||
           std::any_of(ancestors.begin(), ancestors.end(), [word](const Command* above) { return listed(*above, word); });
  };
  // Every name the option has must be listed: with "--color" and "-c", listing "--color" alone
  // leaves it shown. Removed entries do not count.
  return (arg.long_name.empty() || anywhere(internal::long_option(arg.long_name))) &&
         (arg.short_name == '\0' || anywhere(internal::short_option(arg.short_name)));
}

}  // namespace

const DeprecationHandling deprecation_handling{
    .option = &option, .subcommand = &subcommand, .listed = &listed, .hidden = &hidden};

}  // namespace cmdline

// What a start of a name stands for: an object of its own, linked only by a program whose tree asks.
#include "ivrel/cmdline/prefixes.h"

#include <string>
#include <vector>

#include "ivrel/cmdline/builtins.h"
#include "internal/command_path.h"
#include "internal/wording.h"

namespace cmdline {
namespace {

// Three outcomes: an empty result with `found` set means one match, an empty result with `found`
// null means no match, and an error means several. With subcommands "build" and "bundle", "bui"
// finds the first, while "bu" is refused with both names as candidates. An empty word matches
// nothing.
std::optional<ParseError> inferred_subcommand(const Command& parent, std::string_view word, const Command*& found) {
  found = nullptr;
  std::vector<std::string> several;
  for (const Command& sub : subcommands(parent)) {
    if (!internal::shown_subcommand(parent, sub) || word.empty() || !sub.name.starts_with(word)) continue;
    // The first match is listed only when a second turns up, so `several` is either empty or holds
    // at least two names.
    if (found != nullptr && several.empty()) several.emplace_back(found->name);
    if (found != nullptr) several.emplace_back(sub.name);
    found = &sub;
  }
  if (several.empty()) return std::nullopt;
  found = nullptr;
  return ParseError(ErrorKind::invalid_subcommand, {.value = word, .candidates = several});
}

// Whether `name` starts "no-" and the flag's name: a negatable flag's other name.
bool starts_negation(const Arg& option, std::string_view name) noexcept {
  constexpr std::string_view no = "no-";
  if (!option.negatable) return false;
  // A name no longer than "no-" may stop inside it, so "n" fits any negatable flag; "no-co" fits a
  // flag "color".
  return name.size() <= no.size() ? no.starts_with(name)
                                  : name.starts_with(no) && option.long_name.starts_with(name.substr(no.size()));
}

std::optional<ParseError> inferred_option(std::span<const detail::Level> levels, std::string_view word, const Arg*& found,
                                          bool& negated) {
  const internal::CommandPath path{levels};
  const std::span<const Command* const> commands = path.commands();
  // `word` must still carry its two leading dashes: `substr` throws on anything shorter than two
  // characters.
  const std::string_view name = word.substr(2);
  std::vector<std::string> several;
  std::string first;
  found = nullptr;
  negated = false;
  const auto take = [&](const Arg& option, bool negation) {
    std::string spelled = internal::long_option(negation ? "no-" + std::string(option.long_name) : std::string(option.long_name));
    // One flag can be taken twice: for "--no", a negatable "notify" matches both as itself and as
    // "--no-notify", which makes the word ambiguous.
    if (found != nullptr && several.empty()) several.push_back(std::move(first));
    if (found != nullptr) several.push_back(spelled);
    first = std::move(spelled);
    found = &option;
    negated = negation;
  };
  for (const Arg* option : internal::arguments_taken(*commands.back(), commands.first(commands.size() - 1))) {
    if (name.empty() || option->long_name.empty()) continue;
    if (option->long_name.starts_with(name)) take(*option, false);
    if (starts_negation(*option, name)) take(*option, true);
  }
  if (several.empty()) return std::nullopt;
  found = nullptr;
  return ParseError(ErrorKind::unknown_argument, {.value = word, .candidates = several});
}

}  // namespace

const PrefixInference prefixes{inferred_subcommand, inferred_option};

}  // namespace cmdline

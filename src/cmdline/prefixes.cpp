// What a start of a name stands for: an object of its own, linked only by a program whose tree asks.
#include "ivrel/cmdline/prefixes.h"

#include "ivrel/cmdline/builtins.h"
#include "internal/wording.h"

namespace cmdline {
namespace {

const Command* inferred_subcommand(const Command& parent, std::string_view word, std::vector<std::string>& several) {
  const Command* found = nullptr;
  for (const Command& sub : subcommands(parent)) {
    if (!internal::shown_subcommand(parent, sub) || word.empty() || !sub.name.starts_with(word)) continue;
    if (found != nullptr && several.empty()) several.emplace_back(found->name);
    if (found != nullptr) several.emplace_back(sub.name);
    found = &sub;
  }
  return several.empty() ? found : nullptr;
}

// Whether `name` starts "no-" and the flag's name: a negatable flag's other name.
bool starts_negation(const Arg& option, std::string_view name) noexcept {
  constexpr std::string_view no = "no-";
  if (!option.negatable) return false;
  return name.size() <= no.size() ? no.starts_with(name)
                                  : name.starts_with(no) && option.long_name.starts_with(name.substr(no.size()));
}

const Arg* inferred_option(const Command& command, std::span<const Command* const> above, std::string_view name,
                           bool& negated, std::vector<std::string>& several) {
  const Arg* found = nullptr;
  std::string first;
  const auto take = [&](const Arg& option, bool negation) {
    std::string spelled = internal::long_option(negation ? "no-" + std::string(option.long_name) : std::string(option.long_name));
    if (found != nullptr && several.empty()) several.push_back(std::move(first));
    if (found != nullptr) several.push_back(spelled);
    first = std::move(spelled);
    found = &option;
    negated = negation;
  };
  for (const Arg* option : internal::arguments_taken(command, above)) {
    if (name.empty() || option->long_name.empty()) continue;
    if (option->long_name.starts_with(name)) take(*option, false);
    if (starts_negation(*option, name)) take(*option, true);
  }
  return several.empty() ? found : nullptr;
}

}  // namespace

const PrefixInference prefixes{inferred_subcommand, inferred_option};

}  // namespace cmdline

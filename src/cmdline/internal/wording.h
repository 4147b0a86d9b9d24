// The words the parser's texts share: how arguments, options and value types are named, what a default adds to a
// description, why a word does not convert, and the usage line. Errors, help and manual pages take them from here
// and not from each other, so that each is spelled one way.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"

namespace cmdline::internal {

/// "--name", or "-n" for a one-character `name` given as a short name.
[[nodiscard]] std::string long_option(std::string_view name);
[[nodiscard]] std::string short_option(char name);

/// How an option is named in one word: its long form, or its short form where it has no long name.
[[nodiscard]] std::string option_name(const Arg& arg);

/// How an argument is named in messages and usage lines: "--timeout <TIMEOUT>", "<ID>", "[MESSAGE]...".
void append_arg_display(std::string& out, const Arg& arg);

/// An option as help and manual pages list it, "-s, --long <VALUE>...": `name` and `value` wrap the option's
/// names and its value's placeholder (a manual page's bold and italic), and `no_short` stands where there is no
/// short name.
template <class Name, class Value>
std::string option_spelling(const Arg& arg, std::string_view no_short, Name name, Value value) {
  std::string out;
  if (arg.short_name != '\0') {
    out += name(short_option(arg.short_name));
    if (!arg.long_name.empty()) out += ", ";
  } else {
    out += no_short;
  }
  if (!arg.long_name.empty()) {
    std::string long_form = long_option(arg.long_name);
    if (arg.negatable) long_form.insert(2, "[no-]");
    out += name(long_form);
  }
  if (arg.takes_value()) {
    out += ' ';
    out += value("<" + std::string(arg.value_name) + ">");
    if (arg.multiple) out += "...";
  }
  return out;
}

/// An argument's line in help and manual pages: its help text, then its variable, default, possible values
/// and range. The variable's value is shown where `environment` is given: "[env: ROOT=/srv]", "[env: ROOT=]".
[[nodiscard]] std::string described(const Arg& arg, const Environment* environment = nullptr);

/// Why `text` does not convert under `arg`'s type: "only decimal digits are allowed", "0 is not in 1..=64".
[[nodiscard]] std::string conversion_reason(detail::ConversionFault fault, const Arg& arg, std::string_view text);

/// "1..=64": an argument's range as help and messages show it.
[[nodiscard]] std::string range_text(const Arg& arg);

/// "auto, always, never": a choice argument's possible values.
[[nodiscard]] std::string choice_list(const Arg& arg);

/// A value type as definitions spell it: "u64".
[[nodiscard]] std::string_view type_name(ValueType type) noexcept;
/// A value type in a sentence: "an unsigned 64-bit integer".
[[nodiscard]] std::string_view type_phrase(ValueType type) noexcept;

/// `text` between `style` and `reset`; as it is where there are no styles.
[[nodiscard]] std::string styled(std::string_view style, std::string_view reset, std::string_view text);

/// Whether `command` declares a global argument, which the commands below it take too.
[[nodiscard]] bool has_global_arguments(const Command* command) noexcept;

/// Every argument `command` takes, in the order help lists them: its own, the global arguments of
/// `ancestors` (the commands above it, the root first), then the built-in ones.
[[nodiscard]] std::vector<const Arg*> arguments_taken(const Command& command,
                                                      std::span<const Command* const> ancestors);

/// "PATH [OPTIONS] <ID> [COMMAND]": the command's usage line after its path as messages show it. The global
/// arguments of `ancestors`, the commands above it, are options it takes too.
[[nodiscard]] std::string usage_line(const Command& command, std::string_view path,
                                     std::span<const Command* const> ancestors = {});

/// `text` on one line, as a description beside a name is shown: each control character a space.
[[nodiscard]] std::string one_line(std::string_view text);
/// How the deprecated names of `command` or of one of `ancestors` are treated; null where none lists any.
[[nodiscard]] const DeprecationHandling* deprecations_of(const Command& command,
                                                         std::span<const Command* const> ancestors) noexcept;
/// Whether `command` lists `word` as deprecated (`Deprecation`, not removed).
[[nodiscard]] bool deprecated_word(const Command& command, std::string_view word);
/// Whether `arg`, an option of `command` or a global one of `ancestors`, has deprecated names only, so that
/// help, manual pages and completion leave it out.
[[nodiscard]] bool deprecated_option(const Arg& arg, const Command& command, std::span<const Command* const> ancestors);
/// The one of `candidates` that `word` is close enough to to be a typo of it; empty for none.
[[nodiscard]] std::string_view closest_word(std::string_view word, std::span<const std::string_view> candidates);
/// The shown subcommand of `command` whose name `word` is close enough to to be a typo of it; empty for none.
[[nodiscard]] std::string_view closest_subcommand(const Command& command, std::string_view word);
/// Whether help, manual pages and completion show `sub`, a subcommand of `parent`: neither hidden nor deprecated.
[[nodiscard]] bool shown_subcommand(const Command& parent, const Command& sub);

}  // namespace cmdline::internal

/*
 * Builds the pieces of text that help, usage lines and errors are made of, and decides which
 * arguments and subcommands a command has to show. Small spellings feed larger ones: option names
 * go into argument displays, those into usage lines, and ranges and choices into both descriptions
 * and conversion errors. Questions about deprecation go through a handling object that a command
 * may point to, and without one nothing counts as deprecated. Nothing here keeps state between
 * calls.
 */
#include "internal/wording.h"

#include <algorithm>
#include <vector>

#include "internal/deprecations.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/text/escape.h"

namespace cmdline::internal {

namespace {

// Help and version requests never lengthen a usage line.
bool has_options(const Command& command) {
  const auto entries = arguments(command);
  return std::any_of(entries.begin(), entries.end(),
                     [](const Arg& arg) { return !arg.is_positional() && !arg.is_request(); });
}

}  // namespace

std::string long_option(std::string_view name) {
  // Appended: g++ 12 warns falsely on `"--" + std::string`.
  std::string out = "--";
  out += name;
  return out;
}

std::string short_option(char name) { return std::string{'-', name}; }

// The long name wins; the short one is used only when there is no long name.
std::string option_name(const Arg& arg) {
  return arg.long_name.empty() ? short_option(arg.short_name) : long_option(arg.long_name);
}

// A required positional FILE that may repeat shows as "<FILE>...", an optional single one as
// "[FILE]", and an option that takes a value as "--out <FILE>". The text is appended, so the
// caller places any space before it.
void append_arg_display(std::string& out, const Arg& arg) {
  if (arg.is_positional()) {
    out += arg.required ? '<' : '[';
    out += arg.value_name;
    out += arg.required ? '>' : ']';
    if (arg.multiple) out += "...";
    return;
  }
  out += option_name(arg);
  if (arg.takes_value()) {
    out += " <";
    out += arg.value_name;
    out += '>';
    if (arg.multiple) out += "...";
  }
}

// Adds bracketed notes after the help text in a fixed order, such as "Port to use [env: PORT=80]
// [default: 8080] [range: 1..=65535]". With a null `environment` the variable's name appears
// without "=" or a value.
std::string described(const Arg& arg, const Environment* environment) {
  std::string text(arg.help);
  const auto bracket = [&text](std::string_view label, std::string_view value) {
    // The space is added only after existing text, so an argument without help starts directly
    // with its bracket.
    if (!text.empty()) text += ' ';
    text += '[';
    text += label;
    text += ": ";
    text += value;
    text += ']';
  };
  if (!arg.env.empty()) {
    // The value only where an environment was read and it is no secret; shown safely, whatever it holds.
    std::string variable(arg.env);
    if (environment != nullptr && !arg.hide_env_value) {
      variable += '=';
      // A variable that was looked up but not found leaves "PORT=" with nothing after it, which
      // tells the reader that it is unset.
      if (const auto value = environment->find(arg.env)) text::append_shown(variable, *value);
    }
    if (!text.empty()) text += ' ';
    text += "[env: " + variable + "]";
  }
  if (arg.has_default) bracket("default", arg.default_value);
  if (arg.value_type() == ValueType::choice) bracket("possible values", choice_list(arg));
  if (arg.has_range) bracket("range", range_text(arg));
  return text;
}

// Both ends belong to the range: limits 1 and 10 give "1..=10".
std::string range_text(const Arg& arg) {
  std::string out(detail::decimal_min(arg).view());
  out += "..=";
  out += detail::decimal_max(arg).view();
  return out;
}

std::string choice_list(const Arg& arg) {
  std::string out;
  for (const Choice& choice : arg.choices) {
    if (!out.empty()) out += ", ";
    out += choice.name;
  }
  return out;
}

// `text` is used only for `out_of_range`, which quotes the refused value. `none` gives an empty
// string.
std::string conversion_reason(detail::ConversionFault fault, const Arg& arg, std::string_view text) {
  const ValueType type = arg.value_type();
  switch (fault) {
    case detail::ConversionFault::none: break;
    case detail::ConversionFault::empty: return "an empty text is not a number";
    case detail::ConversionFault::no_digits: return "no digits";
    case detail::ConversionFault::not_decimal: return "only decimal digits are allowed";
    case detail::ConversionFault::too_large:
      // These two limits are those of the value's type; the argument's own, possibly narrower,
      // range is reported by `out_of_range`.
      return "the number is larger than " + std::to_string(detail::largest(type));
    case detail::ConversionFault::too_small:
      return "the number is smaller than " + std::to_string(detail::smallest(type));
    case detail::ConversionFault::not_boolean: return "expected true or false";
    case detail::ConversionFault::not_a_number: return "expected a decimal number, such as 0.75 or -2.5e3";
    case detail::ConversionFault::not_finite: return "the number is too large to hold";
    case detail::ConversionFault::not_a_choice: return "possible values are " + choice_list(arg);
    case detail::ConversionFault::out_of_range: return text::shown(text) + " is not in " + range_text(arg);
    case detail::ConversionFault::not_utf8: return "invalid UTF-8";
  }
  return {};
}

std::string_view type_name(ValueType type) noexcept {
  switch (type) {
    case ValueType::text: return "text";
    case ValueType::boolean: return "boolean";
    case ValueType::u64: return "u64";
    case ValueType::u32: return "u32";
    case ValueType::path: return "path";
    case ValueType::i64: return "i64";
    case ValueType::i32: return "i32";
    case ValueType::f64: return "f64";
    case ValueType::choice: return "choice";
  }
  // Reached only by a value outside the enumerators listed above; the switch has no `default`, so
  // compilers can warn when a new type lacks a case.
  return "unknown";
}

// Unlike `type_name`, this carries its article, so that it fits inside a sentence.
std::string_view type_phrase(ValueType type) noexcept {
  switch (type) {
    case ValueType::text: return "text";
    case ValueType::boolean: return "a boolean";
    case ValueType::u64: return "an unsigned 64-bit integer";
    case ValueType::u32: return "an unsigned 32-bit integer";
    case ValueType::path: return "a path";
    case ValueType::i64: return "a signed 64-bit integer";
    case ValueType::i32: return "a signed 32-bit integer";
    case ValueType::f64: return "a decimal number";
    case ValueType::choice: return "one of a set of values";
  }
  return "an unknown type";
}

std::string styled(std::string_view style, std::string_view reset, std::string_view text) {
  std::string out;
  // An empty `reset` means that styling is off: the text comes back plain even if `style` is not
  // empty, since a style could not be ended.
  if (reset.empty()) {
    out = text;
    return out;
  }
  out.reserve(style.size() + text.size() + reset.size());
  out += style;
  out += text;
  out += reset;
  return out;
}

bool has_global_arguments(const Command* command) noexcept {
  return std::any_of(command->args.begin(), command->args.end(), [](const Arg& arg) { return arg.global; });
}

// The order matters: the command's own arguments, then the globals of each ancestor in the order
// given, then the built-in ones. Run-time completion picks an argument by its place here, so with
// two own arguments and one global above, place 2 is the global and the built-ins start at 3. The
// command's own and inherited pointers refer into the commands themselves, which must outlive the
// list.
std::vector<const Arg*> arguments_taken(const Command& command, std::span<const Command* const> ancestors) {
  std::vector<const Arg*> out;
  for (const Arg& arg : command.args) out.push_back(&arg);
  for (const Command* above : ancestors) {
    for (const Arg& arg : above->args) {
      if (arg.global) out.push_back(&arg);
    }
  }
  for (const Arg& arg : builtin_arguments(command)) out.push_back(&arg);
  return out;
}

std::string one_line(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Without the cast, a platform with signed `char` would see bytes from 0x80 up as negative and
    // blank them, breaking UTF-8 text. Each control byte becomes one space, so the length stays
    // the same.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = ' ';
  }
  return out;
}

// The command's own handling wins over its ancestors', and among those the first in the span that
// has one is used. Null means that neither the command nor an ancestor has any.
const DeprecationHandling* deprecations_of(const Command& command, std::span<const Command* const> ancestors) noexcept {
  if (command.deprecated != nullptr) return command.deprecated->handling;
  for (const Command* above : ancestors) {
    if (above->deprecated != nullptr) return above->deprecated->handling;
  }
  return nullptr;
}

// Only the command's own list is asked; ancestors are not searched, unlike for options.
bool deprecated_word(const Command& command, std::string_view word) {
  return command.deprecated != nullptr && command.deprecated->handling->listed(command, word);
}

bool deprecated_option(const Arg& arg, const Command& command, std::span<const Command* const> ancestors) {
  const DeprecationHandling* handling = deprecations_of(command, ancestors);
  return handling != nullptr && handling->hidden(arg, command, ancestors);
}

// The parent is asked about the word, because a subcommand's name is a word of its parent.
bool shown_subcommand(const Command& parent, const Command& sub) { return !sub.hidden && !deprecated_word(parent, sub.name); }

std::string usage_line(const Command& command, std::string_view path, std::span<const Command* const> ancestors) {
  // The path starts with the program's name, which is whatever item 0 was.
  std::string out = text::shown(path);
  // A command with no options of its own still shows "[OPTIONS]" when an ancestor has a global
  // argument, because that is accepted here too.
  const bool takes_global = std::any_of(ancestors.begin(), ancestors.end(), has_global_arguments);
  if (has_options(command) || takes_global) out += " [OPTIONS]";
  std::vector<const Arg*> positionals;
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) positionals.push_back(&arg);
  }
  // Positionals are shown by `index`, the order in which they are filled, whatever order the
  // command declares them in.
  std::sort(positionals.begin(), positionals.end(),
            [](const Arg* a, const Arg* b) { return a->index < b->index; });
  for (const Arg* arg : positionals) {
    out += ' ';
    append_arg_display(out, *arg);
  }
  // The command's place comes last: angle brackets when one must be given, square ones when it may
  // be left out, as in "prog [OPTIONS] <FILE> [COMMAND]".
  if (command.has_subcommands()) out += command.subcommand_required ? " <COMMAND>" : " [COMMAND]";
  return out;
}

}  // namespace cmdline::internal

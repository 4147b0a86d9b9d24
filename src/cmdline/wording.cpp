#include "internal/wording.h"

#include <algorithm>
#include <vector>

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

std::string option_name(const Arg& arg) {
  return arg.long_name.empty() ? short_option(arg.short_name) : long_option(arg.long_name);
}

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

std::string described(const Arg& arg) {
  std::string text(arg.help);
  if (arg.has_default) {
    if (!text.empty()) text += ' ';
    text += "[default: ";
    text += arg.default_value;
    text += ']';
  }
  return text;
}

std::string conversion_reason(detail::ConversionFault fault, ValueType type) {
  switch (fault) {
    case detail::ConversionFault::none: break;
    case detail::ConversionFault::empty: return "an empty text is not a number";
    case detail::ConversionFault::no_digits: return "no digits";
    case detail::ConversionFault::not_decimal: return "only decimal digits are allowed";
    case detail::ConversionFault::too_large:
      return "the number is larger than " + std::to_string(detail::largest(type));
    case detail::ConversionFault::not_boolean: return "expected true or false";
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
  }
  return "unknown";
}

std::string_view type_phrase(ValueType type) noexcept {
  switch (type) {
    case ValueType::text: return "text";
    case ValueType::boolean: return "a boolean";
    case ValueType::u64: return "an unsigned 64-bit integer";
    case ValueType::u32: return "an unsigned 32-bit integer";
    case ValueType::path: return "a path";
  }
  return "an unknown type";
}

std::string usage_line(const Command& command, std::string_view path) {
  // The path starts with the program's name, which is whatever item 0 was.
  std::string out = text::shown(path);
  if (has_options(command)) out += " [OPTIONS]";
  std::vector<const Arg*> positionals;
  for (const Arg& arg : command.args) {
    if (arg.is_positional()) positionals.push_back(&arg);
  }
  std::sort(positionals.begin(), positionals.end(),
            [](const Arg* a, const Arg* b) { return a->index < b->index; });
  for (const Arg* arg : positionals) {
    out += ' ';
    append_arg_display(out, *arg);
  }
  if (command.has_subcommands()) out += command.subcommand_required ? " <COMMAND>" : " [COMMAND]";
  return out;
}

}  // namespace cmdline::internal

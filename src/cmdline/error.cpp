// The wording of every parse error, and their rendering for a person.
#include <algorithm>
#include <array>
#include <vector>

#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/help.h"
#include "internal/errors.h"
#include "ivrel/text/escape.h"

namespace cmdline {

std::string_view kind_name(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::display_help: return "display_help";
    case ErrorKind::display_version: return "display_version";
    case ErrorKind::display_help_on_missing_input: return "display_help_on_missing_input";
    case ErrorKind::missing_required_argument: return "missing_required_argument";
    case ErrorKind::missing_subcommand: return "missing_subcommand";
    case ErrorKind::invalid_subcommand: return "invalid_subcommand";
    case ErrorKind::unknown_argument: return "unknown_argument";
    case ErrorKind::invalid_value: return "invalid_value";
    case ErrorKind::missing_value: return "missing_value";
    case ErrorKind::unexpected_value: return "unexpected_value";
    case ErrorKind::argument_conflict: return "argument_conflict";
    case ErrorKind::invalid_utf8: return "invalid_utf8";
  }
  return "unknown";
}

ParseError& ParseError::with_context(const Command& command, std::string path) & {
  context_ = {&command, std::move(path)};
  return *this;
}

ParseError&& ParseError::with_context(const Command& command, std::string path) && {
  context_ = {&command, std::move(path)};
  return std::move(*this);
}

ParseError&& ParseError::with_subject(std::string subject) && {
  subject_ = std::move(subject);
  return std::move(*this);
}

ParseError&& ParseError::with_argument(const Arg& argument) && {
  argument_ = &argument;
  return std::move(*this);
}

namespace internal {

void append_arg_display(std::string& out, const Arg& arg) {
  if (arg.is_positional()) {
    out += arg.required ? '<' : '[';
    out += arg.value_name;
    out += arg.required ? '>' : ']';
    if (arg.multiple) out += "...";
    return;
  }
  if (!arg.long_name.empty()) {
    out += "--";
    out += arg.long_name;
  } else {
    out += '-';
    out += arg.short_name;
  }
  if (!arg.is_flag()) {
    out += " <";
    out += arg.value_name;
    out += '>';
    if (arg.multiple) out += "...";
  }
}

namespace {
std::string arg_shown(const Arg& arg) {
  std::string out = "'";
  append_arg_display(out, arg);
  out += '\'';
  return out;
}
}  // namespace

ParseError unknown_argument(std::string_view word) {
  return {ErrorKind::unknown_argument, "unexpected argument " + text::quoted(word) + " found"};
}

ParseError unrecognized_subcommand(std::string_view word) {
  return {ErrorKind::invalid_subcommand, "unrecognized subcommand " + text::quoted(word)};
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

ParseError invalid_value(std::string_view value, const Arg& arg, std::string_view reason) {
  return {ErrorKind::invalid_value, "invalid value " + text::quoted(value) + " for " + arg_shown(arg) +
                                        ": " + std::string(reason)};
}

ParseError missing_value(const Arg& arg) {
  return ParseError(ErrorKind::missing_value,
                    "a value is required for " + arg_shown(arg) + " but none was supplied")
      .with_argument(arg);
}

ParseError unexpected_value(std::string_view value, const Arg& arg) {
  return {ErrorKind::unexpected_value, "unexpected value " + text::quoted(value) + " for " +
                                           arg_shown(arg) + " found; no more were expected"};
}

ParseError given_twice(const Arg& arg) {
  return {ErrorKind::argument_conflict,
          "the argument " + arg_shown(arg) + " cannot be used multiple times"};
}

ParseError group_conflict(const Arg& first, const Arg& second) {
  return {ErrorKind::argument_conflict,
          "the argument " + arg_shown(first) + " cannot be used with " + arg_shown(second)};
}

ParseError missing_required(std::span<const Arg* const> args) {
  std::string message = args.size() == 1 ? "the following required argument was not provided:"
                                         : "the following required arguments were not provided:";
  for (const Arg* arg : args) {
    message += "\n  ";
    append_arg_display(message, *arg);
  }
  return {ErrorKind::missing_required_argument, std::move(message)};
}

ParseError missing_group(const Command& command, const ArgGroup& group) {
  std::string message = "one of the following arguments must be provided:";
  for (const std::string_view member : group.members) {
    for (const Arg& arg : command.args) {
      if (arg.id != member) continue;
      message += "\n  ";
      append_arg_display(message, arg);
    }
  }
  return {ErrorKind::missing_required_argument, std::move(message)};
}

ParseError missing_subcommand(const Command& command, std::string_view path) {
  std::string message;
  text::append_quoted(message, path);
  message += " requires a subcommand but one was not provided\n  [subcommands:";
  bool first = true;
  for (const Command& sub : command.subcommands) {
    if (sub.hidden) continue;
    message += first ? " " : ", ";
    message += sub.name;
    first = false;
  }
  message += first ? " help]" : ", help]";
  return {ErrorKind::missing_subcommand, std::move(message)};
}

ParseError invalid_utf8(std::size_t position) {
  return {ErrorKind::invalid_utf8,
          "invalid UTF-8 was detected in argument " + std::to_string(position)};
}

}  // namespace internal

namespace {

// Jaro-Winkler similarity: forgiving of transpositions and dropped letters,
// which are the usual typos in command names.
double similarity(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return 0.0;
  const std::size_t window = std::max(a.size(), b.size()) / 2;
  const std::size_t reach = window == 0 ? 0 : window - 1;
  std::array<bool, 64> a_hit{}, b_hit{};
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t lo = i > reach ? i - reach : 0;
    const std::size_t hi = std::min(i + reach + 1, b.size());
    for (std::size_t j = lo; j < hi; ++j) {
      if (b_hit[j] || a[i] != b[j]) continue;
      a_hit[i] = b_hit[j] = true;
      ++matches;
      break;
    }
  }
  if (matches == 0) return 0.0;
  std::size_t transpositions = 0;
  for (std::size_t i = 0, j = 0; i < a.size(); ++i) {
    if (!a_hit[i]) continue;
    while (!b_hit[j]) ++j;
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  const double m = static_cast<double>(matches);
  const double jaro = (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
                       (m - static_cast<double>(transpositions) / 2.0) / m) /
                      3.0;
  std::size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  return jaro + static_cast<double>(prefix) * 0.1 * (1.0 - jaro);
}

// The closest candidate to `word`, if close enough to be worth a tip.
std::string_view closest(std::string_view word, const std::vector<std::string_view>& candidates) {
  constexpr std::size_t kLongest = 64;  // longer words are no typos; keeps this cheap
  if (word.size() > kLongest) return {};
  std::string_view best;
  double best_score = 0.8;
  for (const std::string_view candidate : candidates) {
    if (candidate.size() > kLongest) continue;
    const double score = similarity(word, candidate);
    if (score > best_score) {
      best_score = score;
      best = candidate;
    }
  }
  return best;
}

std::string tip(const ParseError& error) {
  const Command* command = error.context().command;
  const std::string& subject = error.subject();
  if (!command || subject.empty()) return {};
  std::vector<std::string_view> candidates;
  if (error.kind() == ErrorKind::invalid_subcommand && command->has_subcommands()) {
    for (const Command& sub : command->subcommands) {
      if (!sub.hidden) candidates.push_back(sub.name);
    }
    candidates.push_back("help");
    const auto best = closest(subject, candidates);
    if (!best.empty()) return "  tip: a similar subcommand exists: '" + std::string(best) + "'\n";
  } else if (error.kind() == ErrorKind::unknown_argument && subject.starts_with("--")) {
    std::vector<std::string> longs;
    for (const Arg& arg : command->args) {
      if (!arg.long_name.empty()) longs.push_back("--" + std::string(arg.long_name));
    }
    longs.emplace_back("--help");
    if (!command->version.empty()) longs.emplace_back("--version");
    for (const auto& name : longs) candidates.push_back(name);
    const auto best = closest(subject, candidates);
    if (!best.empty()) return "  tip: a similar argument exists: '" + std::string(best) + "'\n";
  }
  if (error.kind() == ErrorKind::missing_value && error.argument() != nullptr) {
    const Arg& arg = *error.argument();
    std::string form = arg.long_name.empty() ? std::string{'-', arg.short_name}
                                             : "--" + std::string(arg.long_name);
    form += '=';
    form += subject;
    std::string out = "  tip: to pass ";
    text::append_quoted(out, subject);
    out += " as the value, use ";
    text::append_quoted(out, form);
    return out + "\n";
  }
  if (error.kind() == ErrorKind::unknown_argument && subject.starts_with('-')) {
    for (const Arg& arg : command->args) {
      if (!arg.is_positional()) continue;
      std::string out = "  tip: to pass ";
      text::append_quoted(out, subject);
      out += " as a value, use ";
      text::append_quoted(out, "-- " + subject);
      return out + "\n";
    }
  }
  return {};
}

}  // namespace

std::string ParseError::render() const {
  if (kind_ == ErrorKind::display_help || kind_ == ErrorKind::display_version ||
      kind_ == ErrorKind::display_help_on_missing_input) {
    return message_;
  }
  std::string out = "error: " + message_ + "\n";
  if (const std::string hint = tip(*this); !hint.empty()) out += "\n" + hint;
  if (context_.command) {
    out += "\nUsage: " + render_usage(*context_.command, context_.path) + "\n";
    out += "\nFor more information, try '--help'.\n";
  }
  return out;
}

}  // namespace cmdline

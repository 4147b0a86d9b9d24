// The wording of every parse error, and their rendering for a person.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/help.h"
#include "internal/wording.h"
#include "ivrel/text/escape.h"

namespace cmdline {

std::string_view source_name(ValueSource source) noexcept {
  switch (source) {
    case ValueSource::default_value: return "default";
    case ValueSource::command_line: return "command line";
    case ValueSource::environment: return "environment";
    case ValueSource::config_file: return "config file";
  }
  // The switch has no default, so compilers can warn about an enumerator without a name; only a
  // value outside the enumerators gets here.
  return {};
}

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
    case ErrorKind::program_check: return "program_check";
    case ErrorKind::response_file: return "response_file";
    case ErrorKind::config_file: return "config_file";
  }
  return "unknown";
}

// Replaces the whole context, including what with_help_scope stored, so this must be called before
// it. The command is kept by address and has to outlive the error, since render reads it.
ParseError& ParseError::with_context(const Command& command, std::string path) & {
  context_ = {&command, std::move(path), {}, {}};
  return *this;
}

// For chaining on a temporary: the result refers to that same object, so it must be moved into a
// ParseError before the full expression ends.
ParseError&& ParseError::with_context(const Command& command, std::string path) && {
  context_ = {&command, std::move(path), {}, {}};
  return std::move(*this);
}

// Adds to the context without touching its command and path. The ancestors are pointers that
// render follows later for the usage line and the help.
ParseError&& ParseError::with_help_scope(std::vector<const Command*> ancestors, Environment environment,
                                         std::vector<std::string> plugins) && {
  context_.ancestors = std::move(ancestors);
  context_.environment = std::move(environment);
  context_.plugins = std::move(plugins);
  return std::move(*this);
}

// The subject is the word that tip compares with the known names; left empty, it turns the
// "similar" tips off.
ParseError&& ParseError::with_subject(std::string subject) && {
  subject_ = std::move(subject);
  return std::move(*this);
}

// The word that tip shows how to pass as a value; left empty, there is no such tip.
ParseError&& ParseError::with_value_form(std::string word) && {
  value_form_ = std::move(word);
  return std::move(*this);
}

namespace {

void append_arg_quoted(std::string& out, const Arg* arg) {
  out += '\'';
  // A null argument leaves an empty pair of quotes rather than being followed.
  if (arg != nullptr) internal::append_arg_display(out, *arg);
  out += '\'';
}

void append_listed(std::string& out, const Arg& arg) {
  out += "\n  ";
  internal::append_arg_display(out, arg);
}

void append_subcommand_list(std::string& out, const Command& command) {
  out += "\n  [subcommands:";
  bool first = true;
  for (const Command& sub : subcommands(command)) {
    if (!internal::shown_subcommand(command, sub)) continue;
    out += first ? " " : ", ";
    out += sub.name;
    // Cleared only by a subcommand that is shown, so hidden ones at the front leave no stray
    // comma.
    first = false;
  }
  out += ']';
}

// The wording of every failure kind, from its facts.
// Why a value was refused: the fault of its conversion, worded from the argument's type, possible values
// or range, or the program's own reason.
std::string reason_of(const ErrorFacts& facts) {
  // Without a fault or an argument there is nothing to derive the wording from, so the reason
  // given with the facts is used as it stands.
  if (facts.fault == ConversionFault::none || facts.argument == nullptr) return std::string(facts.reason);
  return internal::conversion_reason(facts.fault, *facts.argument, facts.value);
}

// "'in' is the start of more than one subcommand: 'info', 'install'".
std::string ambiguous(std::string_view word, std::string_view what, std::span<const std::string> candidates) {
  std::string out;
  text::append_quoted(out, word);
  out += " is the start of more than one ";
  out += what;
  out += ':';
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    out += i == 0 ? " " : ", ";
    text::append_quoted(out, candidates[i]);
  }
  return out;
}

std::string word(ErrorKind kind, const ErrorFacts& facts, std::string_view reason) {
  const bool typed = facts.origin == ErrorOrigin::input;
  std::string out;
  if (facts.removed) {
    // "'--colour' was removed; use '--color' instead"
    text::append_quoted(out, facts.value);
    out += " was removed";
    if (!facts.replacement.empty()) {
      out += "; use ";
      text::append_quoted(out, facts.replacement);
      out += " instead";
    }
    return out;
  }
  if (!facts.candidates.empty() && (kind == ErrorKind::invalid_subcommand || kind == ErrorKind::unknown_argument)) {
    return ambiguous(facts.value, kind == ErrorKind::invalid_subcommand ? "subcommand" : "argument", facts.candidates);
  }
  switch (kind) {
    case ErrorKind::display_help:
    case ErrorKind::display_version:
    case ErrorKind::display_help_on_missing_input:
      break;  // their text is the help or version itself
    case ErrorKind::program_check:
      break;  // worded by the program
    case ErrorKind::missing_required_argument:
      // An error that did not come from the input is worded from the value alone, without the
      // group or the list of missing arguments.
      if (!typed) {
        out = "the following required argument was not provided: ";
        out += facts.value;
      } else if (facts.group != nullptr && facts.command != nullptr) {
        out = "one of the following arguments must be provided:";
        // Members are ids, looked up among the command's own arguments: the list keeps the group's
        // order, and an id that matches none adds no line.
        for (const std::string_view member : facts.group->members) {
          for (const Arg& arg : facts.command->args) {
            if (arg.id == member) append_listed(out, arg);
          }
        }
      } else {
        out = facts.missing.size() == 1 ? "the following required argument was not provided:"
                                        : "the following required arguments were not provided:";
        for (const Arg* arg : facts.missing) append_listed(out, *arg);
      }
      break;
    case ErrorKind::missing_subcommand:
      // The longer wording lists the subcommands, so it needs the command as well.
      if (!typed || facts.command == nullptr) {
        out = "a subcommand is required but one was not provided";
      } else {
        text::append_quoted(out, facts.value);
        out += " requires a subcommand but one was not provided";
        append_subcommand_list(out, *facts.command);
      }
      break;
    case ErrorKind::invalid_subcommand:
      if (typed) {
        out = "unrecognized subcommand ";
        text::append_quoted(out, facts.value);
      } else {
        out = "the subcommand ";
        text::append_quoted(out, facts.value);
        out += " wasn't recognized";
      }
      break;
    case ErrorKind::unknown_argument:
      out = "unexpected argument ";
      text::append_quoted(out, facts.value);
      out += " found";
      break;
    case ErrorKind::invalid_value:
      out = "invalid value ";
      text::append_quoted(out, facts.value);
      out += " for ";
      append_arg_quoted(out, facts.argument);
      if (facts.source == ValueSource::config_file) out += " from the config file";
      // The variable's name is read from the argument, hence the null check that the config file
      // case can do without.
      if (facts.source == ValueSource::environment && facts.argument != nullptr) {
        out += " from the environment variable ";
        text::append_quoted(out, facts.argument->env);
      }
      out += ": ";
      out += reason;
      break;
    case ErrorKind::missing_value:
      out = "a value is required for ";
      append_arg_quoted(out, facts.argument);
      out += " but none was supplied";
      break;
    case ErrorKind::unexpected_value:
      out = "unexpected value ";
      text::append_quoted(out, facts.value);
      out += " for ";
      append_arg_quoted(out, facts.argument);
      out += " found; no more were expected";
      break;
    case ErrorKind::argument_conflict:
      out = "the argument ";
      append_arg_quoted(out, facts.argument);
      // With no other argument to name, the conflict is worded as the argument being repeated.
      if (facts.other != nullptr) {
        out += " cannot be used with ";
        append_arg_quoted(out, facts.other);
      } else {
        out += " cannot be used multiple times";
      }
      break;
    case ErrorKind::invalid_utf8:
      out = "invalid UTF-8 was detected in argument ";
      out += std::to_string(facts.position);
      break;
    case ErrorKind::response_file:
      out = "response file ";
      text::append_quoted(out, facts.value);
      out += ": ";
      out += facts.reason;
      break;
    case ErrorKind::config_file:
      // "config file 'pkg.toml', line 3, column 1: ...": the place is in the value, as its reader words it.
      out = "config file ";
      out += facts.value;
      out += ": ";
      out += facts.reason;
      break;
  }
  return out;
}

}  // namespace

// The reason is worked out for invalid_value only, and the message is built in the body, once
// reason_ is ready to be put into it. The argument is kept as a pointer that tip follows later, so
// the Arg must outlive the error.
ParseError::ParseError(ErrorKind kind, const ErrorFacts& facts)
    : kind_(kind),
      value_(facts.value),
      reason_(kind == ErrorKind::invalid_value ? reason_of(facts) : std::string()),
      argument_(facts.argument),
      fault_(facts.fault),
      source_(facts.source) {
  message_ = word(kind, facts, reason_);
}

namespace {

// Jaro-Winkler similarity: forgiving of transpositions and dropped letters,
// which are the usual typos in command names.
double similarity(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return 0.0;
  // Equal characters match only if their positions differ by at most `reach`: lengths 6 and 7 give
  // a window of 3 and a reach of 2.
  const std::size_t window = std::max(a.size(), b.size()) / 2;
  const std::size_t reach = window == 0 ? 0 : window - 1;
  // One flag per character, so neither word may be longer than 64. Nothing here checks that;
  // closest filters both words before it calls.
  std::array<bool, 64> a_hit{}, b_hit{};
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t lo = i > reach ? i - reach : 0;
    const std::size_t hi = std::min(i + reach + 1, b.size());
    for (std::size_t j = lo; j < hi; ++j) {
      // Each character of `b` is used up by one match, so a doubled letter in `a` needs two in
      // `b`.
      if (b_hit[j] || a[i] != b[j]) continue;
      a_hit[i] = b_hit[j] = true;
      ++matches;
      break;
    }
  }
  // The formula below divides by the number of matches.
  if (matches == 0) return 0.0;
  std::size_t transpositions = 0;
  // Pairs the matched characters of both words in order. Each match set one flag on either side,
  // so the inner loop finds a flag before `b` ends.
  for (std::size_t i = 0, j = 0; i < a.size(); ++i) {
    if (!a_hit[i]) continue;
    while (!b_hit[j]) ++j;
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  const double m = static_cast<double>(matches);
  // Mismatched pairs count half. "isntall" against "install" has 7 matches and 2 pairs out of
  // order, which makes (1 + 1 + 6/7) / 3, about 0.952.
  const double jaro = (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) +
                       (m - static_cast<double>(transpositions) / 2.0) / m) /
                      3.0;
  // A shared start of up to four characters closes a tenth of the remaining gap to 1 for each, so
  // the score cannot pass 1. "isntall" and "install" share one: 0.952 becomes about 0.957.
  std::size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  return jaro + static_cast<double>(prefix) * 0.1 * (1.0 - jaro);
}

// The closest candidate to `word`, if close enough to be worth a tip.
std::string_view closest(std::string_view word, std::span<const std::string_view> candidates) {
  constexpr std::size_t kLongest = 64;  // longer words are no typos; keeps this cheap
  if (word.size() > kLongest) return {};
  std::string_view best;
  // A score must be above 0.8, not equal to it. The comparison below is strict too, so of equal
  // candidates the first one wins.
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

}  // namespace

std::string_view internal::closest_word(std::string_view word, std::span<const std::string_view> candidates) {
  return closest(word, candidates);
}

std::string_view internal::closest_subcommand(const Command& command, std::string_view word) {
  std::vector<std::string_view> candidates;
  for (const Command& sub : subcommands(command)) {
    // Leaves out the same subcommands as the list in the messages does, so a tip does not reveal a
    // hidden one.
    if (internal::shown_subcommand(command, sub)) candidates.push_back(sub.name);
  }
  return closest(word, candidates);
}

namespace {

// Gives one tip or an empty string. A similar name is tried first; when none is close enough,
// control falls through to the advice on passing value_form. Every tip starts with "  tip:" and
// ends with a line break, and render counts on both.
std::string tip(const ParseError& error) {
  const Command* command = error.context().command;
  const std::string& subject = error.subject();
  if (!command) return {};
  std::vector<std::string_view> candidates;
  if (subject.empty()) {
    // Nothing near-missed.
  } else if (error.kind() == ErrorKind::invalid_subcommand && command->has_subcommands()) {
    const auto best = internal::closest_subcommand(*command, subject);
    if (!best.empty()) return "  tip: a similar subcommand exists: '" + std::string(best) + "'\n";
  } else if (error.kind() == ErrorKind::unknown_argument && subject.starts_with("--")) {
    std::vector<std::string> longs;
    for (const Arg& arg : arguments(*command)) {
      if (arg.long_name.empty()) continue;
      std::string spelled = internal::long_option(arg.long_name);
      // A deprecated spelling is not worth suggesting, so it never becomes a candidate.
      if (!internal::deprecated_word(*command, spelled)) longs.push_back(std::move(spelled));
    }
    // The candidates are views into `longs`, so they are taken only once it has stopped growing: a
    // reallocation moves the strings and would leave earlier views dangling. The best one is
    // copied into the tip before `longs` goes away.
    for (const auto& name : longs) candidates.push_back(name);
    const auto best = closest(subject, candidates);
    if (!best.empty()) return "  tip: a similar argument exists: '" + std::string(best) + "'\n";
  }
  if (!subject.empty() && error.kind() == ErrorKind::invalid_value && error.argument() != nullptr &&
      error.argument()->value_type() == ValueType::choice) {
    for (const Choice& choice : error.argument()->choices) candidates.push_back(choice.name);
    const auto best = closest(subject, candidates);
    if (!best.empty()) return "  tip: a similar value exists: '" + std::string(best) + "'\n";
  }
  const std::string& word = error.value_form();
  if (word.empty()) return {};
  std::string out = "  tip: to pass ";
  text::append_quoted(out, word);
  // A missing value is joined to its option, as in '--level=-1'; in other cases the word goes
  // after the "--" separator, as in '-- -1'.
  if (error.kind() == ErrorKind::missing_value && error.argument() != nullptr) {
    out += " as the value, use ";
    text::append_quoted(out, internal::option_name(*error.argument()) + '=' + word);
  } else {
    out += " as a value, use ";
    text::append_quoted(out, "-- " + word);
  }
  return out + "\n";
}

}  // namespace

namespace {

// The spans of `line` between single quotes, styled: a quote opens after a blank or at the start, and
// closes before a blank, a colon, a semicolon, a comma, a full stop, a line break or the end, so that
// an apostrophe inside a quoted word stays inside it.
std::string with_quotes_styled(std::string_view line, std::string_view style, std::string_view reset) {
  std::string out;
  std::size_t at = 0;
  while (at < line.size()) {
    // An apostrophe within a word, as in "wasn't", follows a letter and so opens nothing.
    const bool opens = line[at] == '\'' && (at == 0 || line[at - 1] == ' ');
    std::size_t close = std::string_view::npos;
    for (std::size_t end = at + 1; opens && end < line.size(); ++end) {
      const bool last = end + 1 == line.size();
      // In "'it's' found" the quote at index 3 is followed by 's' and passed over; the one at
      // index 5 is followed by a blank and closes the span.
      if (line[end] == '\'' && (last || std::string_view(" :;,.\n").find(line[end + 1]) != std::string_view::npos)) {
        close = end;
        break;
      }
    }
    // No span starts here, or its quote is never closed: one character is copied as it is and the
    // scan moves on.
    if (close == std::string_view::npos) {
      out += line[at++];
      continue;
    }
    out += internal::styled(style, reset, line.substr(at, close + 1 - at));
    at = close + 1;
  }
  return out;
}

}  // namespace

// Puts together the "error:" line, the tip if there is one, and the usage when a command is known.
// Each part brings its own line breaks, so one that is left out leaves no gap.
std::string ParseError::render(const Styles& styles) const {
  if (presentation(kind_).whole_text) {
    const bool help = kind_ == ErrorKind::display_help || kind_ == ErrorKind::display_help_on_missing_input;
    // Styled help is rendered afresh from the context. Version text, plain output and an error
    // without a command use the stored message.
    if (help && !styles.plain() && context_.command != nullptr) {
      return render_help(*context_.command, context_.path, styles,
                         {.ancestors = context_.ancestors, .environment = &context_.environment,
                          .plugins = context_.plugins});
    }
    return message_;
  }
  std::string out = internal::styled(styles.error, styles.reset, "error:") + " ";
  if (styles.plain()) {
    out += message_;
  } else {
    // A message of one line has no break to find, and the minimum turns npos into its size. Quotes
    // are styled on the first line only; the lists below it are copied unchanged.
    const std::size_t first_line = std::min(message_.find('\n'), message_.size());
    out += with_quotes_styled(std::string_view(message_).substr(0, first_line), styles.value, styles.reset);
    out += std::string_view(message_).substr(first_line);
  }
  out += '\n';
  if (const std::string hint = tip(*this); !hint.empty()) {
    // "  tip: ...\n", its suggestion quoted.
    out += '\n';
    if (styles.plain()) {
      out += hint;
    } else {
      out += "  " + internal::styled(styles.tip, styles.reset, "tip:");
      // Skips the six characters of "  tip:", written just above in their styled form. The blank
      // after them stays.
      out += with_quotes_styled(std::string_view(hint).substr(6), styles.tip, styles.reset);
    }
  }
  // Both the usage line and the pointer to '--help' need a command, so an error without context
  // ends after its tip.
  if (context_.command) {
    out += "\n" + internal::styled(styles.heading, styles.reset, "Usage:") + " " +
           internal::usage_line(*context_.command, context_.path, context_.ancestors) + "\n";
    out += "\nFor more information, try " + internal::styled(styles.literal, styles.reset, "'--help'") + ".\n";
  }
  return out;
}

}  // namespace cmdline

// Parse failures as values.
//
// Every outcome of a parse that is not a result is a `ParseError`: a kind from
// a closed set, what it is about (the argument, the value, the reason), the
// message worded from those in one place, and the command it concerns. Help and
// version requests are errors too, so that parsing never prints or exits; the
// caller decides where the text goes by the kind (`presentation`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/style.h"

namespace cmdline {

/// The closed set of parse failure kinds.
enum class ErrorKind : std::uint8_t {
  display_help,                   ///< help asked for; the message is the help
  display_version,                ///< version asked for; the message is the version line
  display_help_on_missing_input,  ///< nothing given to a command that shows help then
  missing_required_argument,
  missing_subcommand,
  invalid_subcommand,
  unknown_argument,   ///< an option the command lacks, or a surplus positional word
  invalid_value,      ///< a value that does not convert to the argument's type
  missing_value,      ///< an option given without its value
  unexpected_value,   ///< a flag given a value (`--flag=x`)
  argument_conflict,  ///< given more than once, or together with an exclusive one
  invalid_utf8,
  program_check,  ///< a program's own check of what was matched; the message is the program's
  response_file,  ///< a response file that cannot be read or split into words (response_files.h)
  config_file,    ///< a configuration file that cannot be read, or holds what the tree does not take (config_file.h)
};

/// The stable name of a kind, e.g. "invalid_subcommand".
[[nodiscard]] std::string_view kind_name(ErrorKind kind) noexcept;

/// How a kind reaches a person.
struct Presentation {
  bool whole_text;  ///< the message is a text shown as it is (help, version), not a failure to word
  bool requested;   ///< asked for: standard output and status 0, not standard error and status 2
};

/// The one place that decides, for every kind, how it is shown.
[[nodiscard]] constexpr Presentation presentation(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::display_help:
    case ErrorKind::display_version:
      return {.whole_text = true, .requested = true};
    case ErrorKind::display_help_on_missing_input:
      return {.whole_text = true, .requested = false};
    default:
      return {.whole_text = false, .requested = false};
  }
}

/// Why a value does not convert under its argument's type.
using ConversionFault = detail::ConversionFault;

/// Where a held value came from.
enum class ValueSource : std::uint8_t { default_value, command_line, environment, config_file };

/// Where a value came from, as a person reads it: "default", "command line", "environment", "config file".
[[nodiscard]] std::string_view source_name(ValueSource source) noexcept;

/// Where a failure was found.
enum class ErrorOrigin : std::uint8_t {
  input,   ///< in the words typed
  result,  ///< in a parse result a program reads into its own values; nobody typed it
};

/// What a failure is about; its message is worded from these, for every kind in one place.
/// The views are read only while the error is made.
struct ErrorFacts {
  ErrorOrigin origin = ErrorOrigin::input;
  const Arg* argument = nullptr;  ///< the argument concerned; points into constant definitions
  const Arg* other = nullptr;     ///< the argument it cannot be used with
  std::span<const Arg* const> missing{};  ///< required arguments not given
  const Command* command = nullptr;       ///< whose subcommands or group members are listed
  const ArgGroup* group = nullptr;        ///< a required group none of whose members was given
  std::string_view value{};   ///< the word or value typed; for a result, the name or identifier
  ConversionFault fault = ConversionFault::none;  ///< why the value does not convert under its type
  std::string_view reason{};  ///< a program's own reason for refusing the value, without a fault
  ValueSource source = ValueSource::command_line;  ///< where the value came from
  std::size_t position = 0;   ///< the index of the word that is not valid UTF-8
  /// What an abbreviation could stand for, where more than one name starts with it.
  std::span<const std::string> candidates{};
  /// A name that was removed (`Deprecation::removed`), with what to use instead; may be empty.
  bool removed = false;
  std::string_view replacement{};
};

/// The command an error is attached to, for rendering its usage line.
struct ErrorContext {
  const Command* command = nullptr;  ///< points into constant definitions
  std::string path;                  ///< program name and command names, e.g. "ivrel live"
  /// The commands above `command`, the root first, whose global arguments it takes: its usage line
  /// and help show them. Set by matching.
  std::vector<const Command*> ancestors{};
  /// A help request only: the variables its help shows, copied.
  Environment environment{};
  /// A help request only: the plugins its help lists.
  std::vector<std::string> plugins{};
};

/// A parse failure.
class ParseError {
 public:
  /// An error of `kind` about `facts`, worded as every error of its kind is; attached to nothing yet.
  ParseError(ErrorKind kind, const ErrorFacts& facts);
  /// An error of `kind` with a text of the caller's: the help or version text of the display kinds,
  /// or a program's own message.
  ParseError(ErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  [[nodiscard]] ErrorKind kind() const noexcept { return kind_; }
  /// The failure text; for the display kinds, the help or version text.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  /// The word or value concerned, as typed; for a result, the name or identifier. Empty when none.
  [[nodiscard]] const std::string& value() const noexcept { return value_; }
  /// Why the value was refused, as worded in the message; empty for other kinds.
  [[nodiscard]] const std::string& reason() const noexcept { return reason_; }
  /// Why the value does not convert: its possible values (`argument()->choices`) or its range are the
  /// argument's. `none` for other kinds and for a program's own refusal.
  [[nodiscard]] ConversionFault fault() const noexcept { return fault_; }
  /// Where the refused value came from: the command line, or the argument's environment variable.
  [[nodiscard]] ValueSource source() const noexcept { return source_; }
  [[nodiscard]] const ErrorContext& context() const noexcept { return context_; }

  /// Attaches the command the error concerns (replacing any earlier one).
  ParseError& with_context(const Command& command, std::string path) &;
  ParseError&& with_context(const Command& command, std::string path) &&;
  /// What the command's usage and help show beyond its own definition (help.h's `HelpScope`).
  ParseError&& with_help_scope(std::vector<const Command*> ancestors, Environment environment = {},
                               std::vector<std::string> plugins = {}) &&;
  /// Records the word the user typed, from which a tip may be offered.
  ParseError&& with_subject(std::string subject) &&;
  [[nodiscard]] const std::string& subject() const noexcept { return subject_; }
  /// Records a word that was read as an option but that the command would take as a value, given so:
  /// the tip shows how. Set only when the value would be accepted, so that no tip leads to a refusal.
  ParseError&& with_value_form(std::string word) &&;
  [[nodiscard]] const std::string& value_form() const noexcept { return value_form_; }
  /// The argument the error concerns, if any; it points into constant definitions.
  [[nodiscard]] const Arg* argument() const noexcept { return argument_; }

  /// Help and version requests: not failures of the input.
  [[nodiscard]] bool is_display() const noexcept { return presentation(kind_).requested; }
  /// Where a command-line program writes the rendering.
  [[nodiscard]] bool use_stderr() const noexcept { return !is_display(); }
  /// The status a command-line program exits with.
  [[nodiscard]] int exit_code() const noexcept { return is_display() ? 0 : 2; }

  /// The full text for a person: the message, or "error: " + message, tip,
  /// usage line and help hint. Ends with a line break. With styles, "error:",
  /// the arguments and values quoted in the message's first line, the tip,
  /// headings and names are styled; the text is otherwise the same.
  [[nodiscard]] std::string render(const Styles& styles = plain_styles) const;

 private:
  ErrorKind kind_;
  std::string message_;
  ErrorContext context_;
  std::string subject_;
  std::string value_form_;
  std::string value_;
  std::string reason_;
  const Arg* argument_ = nullptr;
  ConversionFault fault_ = ConversionFault::none;
  ValueSource source_ = ValueSource::command_line;
};

}  // namespace cmdline

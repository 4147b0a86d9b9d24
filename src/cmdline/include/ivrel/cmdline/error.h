// Parse failures as values.
//
// Every outcome of a parse that is not a result is a `ParseError`: a kind from
// a closed set, the message, and the command it concerns. Help and version
// requests are errors too, so that parsing never prints or exits; the caller
// decides where the text goes by the kind (`is_display`, `use_stderr`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ivrel/cmdline/definition.h"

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
};

/// The stable name of a kind, e.g. "invalid_subcommand".
[[nodiscard]] std::string_view kind_name(ErrorKind kind) noexcept;

/// The command an error is attached to, for rendering its usage line.
struct ErrorContext {
  const Command* command = nullptr;  ///< points into constant definitions
  std::string path;                  ///< program name and command names, e.g. "ivrel live"
};

/// A parse failure.
class ParseError {
 public:
  /// An error of `kind` with `message`, attached to nothing yet.
  ParseError(ErrorKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  [[nodiscard]] ErrorKind kind() const noexcept { return kind_; }
  /// The failure text; for the display kinds, the help or version text.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  [[nodiscard]] const ErrorContext& context() const noexcept { return context_; }

  /// Attaches the command the error concerns (replacing any earlier one).
  ParseError& with_context(const Command& command, std::string path) &;
  ParseError&& with_context(const Command& command, std::string path) &&;
  /// Records the word the user typed, from which a tip may be offered.
  ParseError&& with_subject(std::string subject) &&;
  [[nodiscard]] const std::string& subject() const noexcept { return subject_; }
  /// Records the argument the error concerns; it points into constant definitions.
  ParseError&& with_argument(const Arg& argument) &&;
  /// The argument the error concerns, if one was recorded.
  [[nodiscard]] const Arg* argument() const noexcept { return argument_; }

  /// Help and version requests: not failures of the input.
  [[nodiscard]] bool is_display() const noexcept {
    return kind_ == ErrorKind::display_help || kind_ == ErrorKind::display_version;
  }
  /// Where a command-line program writes the rendering.
  [[nodiscard]] bool use_stderr() const noexcept { return !is_display(); }
  /// The status a command-line program exits with.
  [[nodiscard]] int exit_code() const noexcept { return is_display() ? 0 : 2; }

  /// The full text for a person: the message, or "error: " + message, tip,
  /// usage line and help hint. Ends with a line break.
  [[nodiscard]] std::string render() const;

 private:
  ErrorKind kind_;
  std::string message_;
  ErrorContext context_;
  std::string subject_;
  const Arg* argument_ = nullptr;
};

}  // namespace cmdline

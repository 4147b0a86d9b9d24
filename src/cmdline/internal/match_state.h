// What a parse holds while it runs, shared by its two stages: matching, which
// reads the words, and validation, which settles each command level matching
// leaves (validate.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/cmdline/matches.h"
#include "ivrel/cmdline/small_vector.h"

namespace cmdline::internal {

/// How an argument got its value so far.
enum class Given : std::uint8_t { not_given, typed, from_environment, from_config };

/// The result being built, and how each argument of the levels entered got its value.
class MatchState {
 public:
  ParseResult result;
  detail::SmallVector<Given, 32> given;  // per slot: every argument of the levels entered
  bool any_given = false;                // whether the current level was given anything

  /// The slot of `arg`, a declared argument of a level on the path: the key of `given` and of held values.
  [[nodiscard]] std::uint16_t slot_of(const Arg& arg) const noexcept;
  /// The argument of level `level` with `id`, if it was given on the command line.
  [[nodiscard]] const Arg* given_on_command_line(std::size_t level, std::string_view id) const noexcept;

  /// `text` held as a value of `arg` from `source`, converted under its type; the fault when it does not
  /// convert, and nothing held then.
  [[nodiscard]] ConversionFault hold(const Arg& arg, std::string_view text, ValueSource source);
  /// A flag or count not given, whose slot is `slot`, held as unset or zero, as its default.
  void hold_unset(const Arg& arg, std::uint16_t slot);
};

/// The refusal of `text` as a value of `arg` from `source`, for `fault`; a near miss of a choice is the
/// subject of a tip.
[[nodiscard]] ParseError refused_value(const Arg& arg, std::string_view text, ConversionFault fault,
                                       ValueSource source);

}  // namespace cmdline::internal

// Validation: the stage of a parse that settles a command level once matching
// has read its words. It gives arguments not typed their environment values,
// checks required arguments, relations and groups, and gives the rest their
// defaults. Matching runs it for a level as it leaves it, so that a level's
// failure comes before any of a subcommand's; a level's global arguments may
// still be given below it, so what concerns them is settled at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "internal/match_state.h"
#include "ivrel/cmdline/config.h"
#include "ivrel/cmdline/environment.h"
#include "ivrel/cmdline/error.h"

namespace cmdline::internal {

class Validator {
 public:
  /// Which of a level's arguments a settling concerns.
  enum class Part : std::uint8_t { all, locals, globals };

  Validator(MatchState& state, const Environment& environment, const ConfigValues* config) noexcept
      : state_(state), environment_(environment), config_(config) {}

  /// Settles the arguments of level `level` that `part` names; the failure, not yet attached to a
  /// command, if any.
  [[nodiscard]] std::optional<ParseError> settle(std::size_t level, Part part);

 private:
  std::optional<ParseError> check_relations(std::size_t level);
  std::optional<ParseError> check_group(std::size_t level, const ArgGroup& group);

  std::optional<ParseError> from_config(const Arg& arg);

  MatchState& state_;
  const Environment& environment_;
  const ConfigValues* config_;  // null: no configuration
};

}  // namespace cmdline::internal

#include "internal/match_state.h"

#include <functional>
#include <span>
#include <string>

namespace cmdline::internal {

// Searches by address, not by id, so `arg` must be an element of a level's own `args`, never a
// copy. With `first_arg` 4, the third argument of that level gets slot 4 + 2 = 6.
std::uint16_t MatchState::slot_of(const Arg& arg) const noexcept {
  for (std::size_t l = result.levels_.size(); l-- > 0;) {
    const auto& level = result.levels_[l];
    const std::span<const Arg> declared = level.command->args;
    // std::less orders pointers into different arrays too, which the built-in < leaves unspecified.
    const std::less<const Arg*> before;
    if (!before(&arg, declared.data()) && before(&arg, declared.data() + declared.size())) {
      return static_cast<std::uint16_t>(level.first_arg + (&arg - declared.data()));
    }
  }
  return 0;  // unreachable: matching only finds declared arguments of the path
}

// Values from the environment or the configuration do not count here: only a slot marked `typed`
// matches.
const Arg* MatchState::given_on_command_line(std::size_t level, std::string_view id) const noexcept {
  const auto& at = result.levels_[level];
  for (std::size_t a = 0; a < at.command->args.size(); ++a) {
    if (at.command->args[a].id == id && given[at.first_arg + a] == Given::typed) return &at.command->args[a];
  }
  return nullptr;
}

ConversionFault MatchState::hold(const Arg& arg, std::string_view text, ValueSource source) {
  const auto slot = slot_of(arg);
  detail::HeldValue value{};
  value.arg = slot;
  value.source = source;
  value.text = text;
  detail::Converted converted;
  // Converting comes before any change to the state, so a refused text leaves neither a mark nor a
  // value behind.
  if (const auto fault = detail::convert(arg, text, converted); fault != ConversionFault::none) return fault;
  switch (arg.value_type()) {
    case ValueType::text:
    case ValueType::path: break;
    case ValueType::boolean: value.flag = converted.flag; break;
    case ValueType::u64:
    case ValueType::u32:
    case ValueType::choice: value.number = converted.number; break;
    case ValueType::i64:
    case ValueType::i32: value.signed_number = converted.signed_number; break;
    case ValueType::f64: break;  // read from its text when asked for
  }
  // A default marks nothing, so the argument still counts as not given. Only typed words set
  // `any_given`, which decides whether a command shows its help for missing input.
  if (source == ValueSource::command_line) {
    given[slot] = Given::typed;
    any_given = true;
  } else if (source == ValueSource::environment) {
    given[slot] = Given::from_environment;
  } else if (source == ValueSource::config_file) {
    given[slot] = Given::from_config;
  }
  result.values_.push_back(value);
  return ConversionFault::none;
}

// A count reads as 0 and a flag as false, labelled as defaults; `given` stays untouched.
void MatchState::hold_unset(const Arg& arg, std::uint16_t slot) {
  detail::HeldValue value{};
  value.arg = slot;
  value.source = ValueSource::default_value;
  if (arg.is_count()) {
    value.number = 0;
  } else {
    value.flag = false;
  }
  result.values_.push_back(value);
}

ParseError refused_value(const Arg& arg, std::string_view text, ConversionFault fault, ValueSource source) {
  ParseError error(ErrorKind::invalid_value, {.argument = &arg, .value = text, .fault = fault, .source = source});
  // A value that is no choice may be a near miss of one, which the tip names.
  if (fault == ConversionFault::not_a_choice) return std::move(error).with_subject(std::string(text));
  return error;
}

}  // namespace cmdline::internal

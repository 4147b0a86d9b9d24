/*
 * Completes and checks one level of a parsed command line at a time. `settle` drives the work:
 * arguments not typed are sought in the environment, then in the configuration; required ones
 * still absent are reported; relations and groups are checked; only then are defaults filled in.
 * The steps share `state_`, whose `given` marks tell each one what the steps before it left open.
 * The first failure ends the pass and is returned, and an empty result means that the level
 * passed.
 */
#include "internal/validate.h"

#include <algorithm>

#include "internal/wording.h"
#include "ivrel/text/utf8.h"

namespace cmdline::internal {
namespace {

// `all` takes every argument, `globals` those marked global, and `locals` the rest, so a pass over
// the locals and one over the globals together cover each argument once.
bool in(const Arg& arg, Validator::Part part) noexcept {
  return part == Validator::Part::all || arg.global == (part == Validator::Part::globals);
}

}  // namespace

std::optional<ParseError> Validator::settle(std::size_t level, Part part) {
  // `given` is one array for all levels: argument `a` of this level has its mark at `first + a`.
  // With `first` 5, the third argument is at 7.
  const Command& cmd = *state_.result.levels_[level].command;
  const std::uint16_t first = state_.result.levels_[level].first_arg;
  const auto given = [&](std::size_t a) { return state_.given[first + a]; };
  for (std::size_t a = 0; a < cmd.args.size(); ++a) {
    const Arg& arg = cmd.args[a];
    if (!in(arg, part) || given(a) != Given::not_given) continue;
    // The configuration is asked only when the argument names no variable or the variable is not
    // found; a variable that is found but refused is an error, not a reason to look further.
    if (const std::optional<std::string_view> value = arg.env.empty() ? std::nullopt : environment_.find(arg.env)) {
      // The encoding is checked before `hold`, so bytes that are not UTF-8 are refused without a
      // conversion being tried.
      const ConversionFault fault = text::is_valid_utf8(*value) ? state_.hold(arg, *value, ValueSource::environment)
                                                                : ConversionFault::not_utf8;
      if (fault != ConversionFault::none) return refused_value(arg, *value, fault, ValueSource::environment);
    } else if (config_ != nullptr) {
      if (auto failure = from_config(arg)) return failure;
    }
  }
  // The missing arguments are gathered first, so that one error names them all. Defaults are not
  // filled in yet, so a required argument that has a default is still reported when nothing gave
  // it.
  detail::SmallVector<const Arg*, 8> missing;
  for (std::size_t a = 0; a < cmd.args.size(); ++a) {
    if (in(cmd.args[a], part) && cmd.args[a].required && given(a) == Given::not_given) missing.push_back(&cmd.args[a]);
  }
  if (!missing.empty()) {
    return ParseError(ErrorKind::missing_required_argument, ErrorFacts{.missing = {missing.data(), missing.size()}});
  }
  // Relations and groups may involve global arguments, so a level that has some checks them at the end.
  if (part != Part::locals || !has_global_arguments(&cmd)) {
    if (auto failure = check_relations(level)) return failure;
    for (const ArgGroup& group : cmd.groups) {
      if (auto failure = check_group(level, group)) return failure;
    }
  }
  // Defaults come last, so that the checks above see only what was really given. Requests get no
  // value here.
  for (std::size_t a = 0; a < cmd.args.size(); ++a) {
    const Arg& arg = cmd.args[a];
    if (!in(arg, part) || given(a) != Given::not_given || arg.is_request()) continue;
    if (arg.is_flag() || arg.is_count()) {
      state_.hold_unset(arg, static_cast<std::uint16_t>(first + a));
    } else if (arg.has_default) {
      // The definition check has converted every default, so this one converts too.
      if (const auto fault = state_.hold(arg, arg.default_value, ValueSource::default_value); fault != ConversionFault::none) {
        return refused_value(arg, arg.default_value, fault, ValueSource::default_value);
      }
    }
  }
  return std::nullopt;
}

// What the configuration gives `arg`, which neither the command line nor the environment gave.
std::optional<ParseError> Validator::from_config(const Arg& arg) {
  const std::vector<std::string>* texts = config_->find(arg);
  // Null means that the configuration says nothing about the argument, which is no failure: a
  // default may still follow.
  if (texts == nullptr) return std::nullopt;
  // An argument may have several texts; each is held in order, and the first one refused ends the
  // loop.
  for (const std::string& text : *texts) {
    if (const ConversionFault fault = state_.hold(arg, text, ValueSource::config_file); fault != ConversionFault::none) {
      return refused_value(arg, text, fault, ValueSource::config_file);
    }
  }
  return std::nullopt;
}

// conflicts_with and needs, between the arguments of a level given on the command line.
std::optional<ParseError> Validator::check_relations(std::size_t level) {
  const Command& cmd = *state_.result.levels_[level].command;
  const std::uint16_t first = state_.result.levels_[level].first_arg;
  // A conflict is returned at once, but unmet needs are collected over the whole level. If one
  // typed argument needs "user" and "key" and another needs "key", the error lists each once,
  // thanks to the `listed` test.
  detail::SmallVector<const Arg*, 8> missing;
  for (std::size_t a = 0; a < cmd.args.size(); ++a) {
    const Arg& arg = cmd.args[a];
    // Most arguments have no relations: those cost no look-up.
    if ((arg.conflicts_with.empty() && arg.needs.empty()) || state_.given[first + a] != Given::typed) continue;
    for (const std::string_view id : arg.conflicts_with) {
      if (const Arg* other = state_.given_on_command_line(level, id)) {
        return ParseError(ErrorKind::argument_conflict, ErrorFacts{.argument = &arg, .other = other});
      }
    }
    for (const std::string_view id : arg.needs) {
      if (state_.given_on_command_line(level, id)) continue;
      for (const Arg& needed : cmd.args) {
        const bool listed = std::find(missing.begin(), missing.end(), &needed) != missing.end();
        if (needed.id == id && !listed) missing.push_back(&needed);
      }
    }
  }
  if (!missing.empty()) {
    return ParseError(ErrorKind::missing_required_argument, ErrorFacts{.missing = {missing.data(), missing.size()}});
  }
  return std::nullopt;
}

// `first` remembers the first member given, for two uses: a second member conflicts with it unless
// the group allows several, and its absence at the end means that a required group went
// unanswered. With members a, b and c, giving a and c to an exclusive group reports a against c.
std::optional<ParseError> Validator::check_group(std::size_t level, const ArgGroup& group) {
  const Command& cmd = *state_.result.levels_[level].command;
  const Arg* first = nullptr;
  for (const std::string_view member : group.members) {
    const Arg* given = state_.given_on_command_line(level, member);
    if (!given) continue;
    if (first && !group.multiple) return ParseError(ErrorKind::argument_conflict, ErrorFacts{.argument = first, .other = given});
    if (!first) first = given;
  }
  if (group.required && !first) {
    return ParseError(ErrorKind::missing_required_argument, ErrorFacts{.command = &cmd, .group = &group});
  }
  return std::nullopt;
}

}  // namespace cmdline::internal

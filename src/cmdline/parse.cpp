// Matching: a left-to-right state machine over the words, one command level
// at a time. Validation (validate.h) settles a level when matching leaves it,
// for a subcommand or at the end.
#include "ivrel/cmdline/parse.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/config.h"
#include "ivrel/cmdline/external.h"
#include "ivrel/cmdline/help.h"
#include "ivrel/cmdline/prefixes.h"
#include "internal/deprecations.h"
#include "internal/match_state.h"
#include "internal/validate.h"
#include "internal/wording.h"
#include "ivrel/platform/path.h"
#include "ivrel/text/utf8.h"

namespace cmdline {

class Matcher {
 public:
  Matcher(const Command& root, std::span<const std::string_view> args, const Environment& environment,
          const ConfigValues* config = nullptr, bool lenient = false)
      : args_(args), environment_(environment), config_(config), lenient_(lenient) {
    state_.result.program_ = program_name(args, root.name);
    enter(root);
  }

  // The first value typed for `option`, an option declared by a level of `result` (by its id, as handles are read).
  static std::optional<std::string_view> typed_value(const ParseResult& result, const Arg& option) {
    for (const detail::Level& level : result.levels_) {
      const std::span<const Arg> declared = level.command->args;
      for (std::size_t a = 0; a < declared.size(); ++a) {
        if (declared[a].id != option.id || declared[a].is_positional()) continue;
        for (const detail::HeldValue& value : result.values_) {
          if (value.arg == level.first_arg + a && value.source == ValueSource::command_line) return value.text;
        }
      }
    }
    return std::nullopt;
  }

  Result<ParseResult> run() {
    for (std::size_t i = 1; i < args_.size() && !state_.result.external_; ++i) {
      if (!step(i)) return fail();
    }
    // A plugin takes the words after its name; its command was settled as matching left it.
    if ((!state_.result.external_ && !leave(/*descending=*/false)) || !settle_globals()) return fail();
    return std::move(state_.result);
  }

 private:
  using Given = internal::Given;
  using Part = internal::Validator::Part;

  const Command& command() const noexcept { return *levels().back().command; }
  using Levels = detail::SmallVector<detail::Level, 4>;
  Levels& levels() noexcept { return state_.result.levels_; }
  const Levels& levels() const noexcept { return state_.result.levels_; }
  detail::SmallVector<detail::HeldValue, 24>& values() noexcept { return state_.result.values_; }
  std::span<const Arg> args() const noexcept { return command().args; }

  void enter(const Command& command) {
    if (command.infer_prefixes != nullptr) inference_ = command.infer_prefixes;
    if (command.deprecated != nullptr) deprecations_ = command.deprecated->handling;
    const auto first_arg = static_cast<std::uint16_t>(state_.given.size());
    levels().push_back({.command = &command,
                        .first_value = static_cast<std::uint32_t>(values().size()),
                        .first_arg = first_arg});
    state_.given.resize(first_arg + command.args.size());  // the new slots `not_given`
    next_position_ = 1;
    trailing_ = nullptr;
    passed_on_ = nullptr;
    for (const Arg& arg : command.args) {
      if (arg.passed_on && arg.is_positional()) passed_on_ = &arg;
    }
    state_.any_given = false;
  }

  // One word; may consume the next one as an option's value.
  bool step(std::size_t& i) {
    const std::string_view word = args_[i];
    if (!text::is_valid_utf8(word)) return fail_with(ErrorKind::invalid_utf8, {.position = i});
    if (trailing_) return store(*trailing_, word);
    if (passed_on_ != nullptr && next_position_ == passed_on_->index) {
      trailing_ = passed_on_;
      return store(*passed_on_, word);
    }
    if (!options_ended_ && is_negative_number(word)) {
      // A negative number where a number is expected next is that number, not options.
      if (const Arg* next = expected_positional(); next && next->takes_negative_numbers()) {
        return positional(word);
      }
    }
    if (!options_ended_) {
      if (word == "--") {
        options_ended_ = true;
        return true;
      }
      if (word.starts_with("--")) return long_option(word, i);
      if (word.size() > 1 && word.front() == '-') return short_options(word, i);
    }
    if (command().has_subcommands() && !options_ended_ && next_position_ == 1) {
      const Command* sub = find_subcommand(command(), word);
      if (command().deprecated != nullptr &&
          !passes(command().deprecated->handling->subcommand(command(), word, sub, state_.result.deprecated_))) {
        return false;
      }
      if (!sub && inference_ != nullptr && !passes(inference_->subcommand(command(), word, sub))) return false;
      if (sub) {
        if (sub == &help_command) return help_subcommand(i + 1);
        if (!leave(/*descending=*/true)) return false;
        enter(*sub);
        return true;
      }
      if (!has_positionals()) {
        if (command().external_subcommands != nullptr) return external_subcommand(i);
        return fail_with(ErrorKind::invalid_subcommand, {.value = word}, std::string(word));
      }
    }
    return positional(word);
  }

  bool long_option(std::string_view word, std::size_t& i) {
    std::string_view name = word.substr(2);
    std::optional<std::string_view> inline_value;
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const auto named = [this](std::string_view long_name) {
      return find_argument([long_name](const Arg& candidate) { return candidate.long_name == long_name; });
    };
    const Arg* arg = name.empty() ? nullptr : named(name);
    const std::string_view typed = word.substr(0, 2 + name.size());
    if (deprecations_ != nullptr && !name.empty() &&
        !passes(deprecations_->option(levels(), typed, arg, state_.result.deprecated_))) {
      return false;
    }
    if (!arg && name.starts_with("no-")) {
      if (const Arg* negated = named(name.substr(3)); negated != nullptr && negated->negatable) {
        if (inline_value) return fail_with(ErrorKind::unexpected_value, {.argument = negated, .value = *inline_value});
        return flag(*negated, false);
      }
    }
    if (!arg && inference_ != nullptr && !name.empty()) {
      bool negated = false;
      if (!passes(inference_->option(levels(), typed, arg, negated))) return false;
      if (arg && negated) {
        if (inline_value) return fail_with(ErrorKind::unexpected_value, {.argument = arg, .value = *inline_value});
        return flag(*arg, false);
      }
    }
    if (!arg) {
      return set_error(ParseError(ErrorKind::unknown_argument, {.value = word}), std::string(typed),
                       as_positional(word));
    }
    if (arg->takes_value()) return option(*arg, inline_value, i);
    if (inline_value) return fail_with(ErrorKind::unexpected_value, {.argument = arg, .value = *inline_value});
    return arg->is_request() ? request(*arg) : flag(*arg);
  }

  bool short_options(std::string_view word, std::size_t& i) {
    for (std::size_t pos = 1; pos < word.size(); ++pos) {
      const char c = word[pos];
      const Arg* arg = find_argument([c](const Arg& candidate) {
        return candidate.short_name != '\0' && candidate.short_name == c;
      });
      const char typed[] = {'-', c};
      if (deprecations_ != nullptr &&
          !passes(deprecations_->option(levels(), {typed, 2}, arg, state_.result.deprecated_))) {
        return false;
      }
      if (!arg) {
        std::size_t len = 1;  // show a whole character, not a piece of one
        while (pos + len < word.size() && (static_cast<unsigned char>(word[pos + len]) & 0xC0) == 0x80) {
          ++len;
        }
        std::string shown = "-";
        shown += word.substr(pos, len);
        return set_error(ParseError(ErrorKind::unknown_argument, ErrorFacts{.value = shown}), {}, as_positional(word));
      }
      // Whatever follows in the cluster, as "-hx" has always shown the help.
      if (arg->is_request()) return request(*arg);
      if (arg->is_flag() || arg->is_count()) {
        // "-v=1" gives a flag a value, the same mistake as "--verbose=1".
        if (pos + 1 < word.size() && word[pos + 1] == '=') {
          return fail_with(ErrorKind::unexpected_value, {.argument = arg, .value = word.substr(pos + 2)});
        }
        if (!flag(*arg)) return false;
        continue;
      }
      std::string_view rest = word.substr(pos + 1);
      if (rest.starts_with('=')) rest.remove_prefix(1);
      std::optional<std::string_view> inline_value;
      if (pos + 1 < word.size()) inline_value = rest;
      return option(*arg, inline_value, i);
    }
    return true;
  }

  // A flag given, true; false as `--no-NAME` for a negatable one.
  bool flag(const Arg& arg, bool set = true) {
    const auto index = state_.slot_of(arg);
    const bool again = state_.given[index] != Given::not_given;
    if (again && !arg.is_count() && !arg.negatable) return fail_with(ErrorKind::argument_conflict, {.argument = &arg});
    state_.any_given = true;
    if (again) {
      // One value holds the count so far, or what the last of a negatable flag's forms said; a global one's may
      // be in an earlier level.
      for (detail::HeldValue& value : values()) {
        if (value.arg == index) {
          if (arg.is_count()) {
            ++value.number;
          } else {
            value.flag = set;
          }
          break;
        }
      }
      return true;
    }
    state_.given[index] = Given::typed;
    detail::HeldValue value{};
    value.arg = index;
    if (arg.is_count()) {
      value.number = 1;
    } else {
      value.flag = set;
    }
    values().push_back(value);
    return true;
  }

  bool option(const Arg& arg, std::optional<std::string_view> inline_value, std::size_t& i) {
    if (state_.given[state_.slot_of(arg)] != Given::not_given && arg.action != Action::append) {
      return fail_with(ErrorKind::argument_conflict, {.argument = &arg});
    }
    std::string_view value;
    if (inline_value) {
      value = *inline_value;
    } else {
      const bool next_is_value =
          i + 1 < args_.size() && (args_[i + 1] == "-" || !args_[i + 1].starts_with('-') ||
                                   (arg.takes_negative_numbers() && is_negative_number(args_[i + 1])));
      if (!next_is_value) {
        // A word such as "-1" is read as an option, as mature parsers do; the tip says how to pass it.
        std::string word;
        if (i + 1 < args_.size() && accepts(arg, args_[i + 1])) word = args_[i + 1];
        return set_error(ParseError(ErrorKind::missing_value, {.argument = &arg}), {}, std::move(word));
      }
      value = args_[++i];
      if (!text::is_valid_utf8(value)) return fail_with(ErrorKind::invalid_utf8, {.position = i});
    }
    return store(arg, value);
  }

  // The positional the next positional word goes to, if any.
  const Arg* expected_positional() const noexcept {
    for (const Arg& candidate : args()) {
      if (candidate.index == next_position_) return &candidate;
    }
    return nullptr;
  }

  static bool accepts(const Arg& arg, std::string_view word) noexcept {
    detail::Converted converted;
    return detail::convert(arg, word, converted) == detail::ConversionFault::none;
  }

  // `word`, read as an option, if the positional it would go to after "--" takes it; else nothing.
  std::string as_positional(std::string_view word) const {
    const Arg* next = expected_positional();
    return next != nullptr && accepts(*next, word) ? std::string(word) : std::string();
  }

  // "-5", "-0.5", "-.5": a word that reads as a negative number rather than as options.
  static bool is_negative_number(std::string_view word) noexcept {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return word.size() >= 2 && word[0] == '-' &&
           (digit(word[1]) || (word[1] == '.' && word.size() >= 3 && digit(word[2])));
  }

  bool positional(std::string_view word) {
    const Arg* arg = expected_positional();
    if (!arg) return fail_with(ErrorKind::unknown_argument, {.value = word});
    if (!arg->multiple) {
      ++next_position_;
    } else if (arg->trailing) {
      trailing_ = arg;
    }
    return store(*arg, word);
  }

  bool store(const Arg& arg, std::string_view text) {
    const ConversionFault fault = state_.hold(arg, text, ValueSource::command_line);
    return fault == ConversionFault::none ||
           set_error(internal::refused_value(arg, text, fault, ValueSource::command_line));
  }

  // Validation of the current level as matching leaves it. Going down to a subcommand, what concerns
  // global arguments waits for the end (`settle_globals`).
  bool leave(bool descending) {
    const Command& cmd = command();
    if (!descending) {
      if (cmd.help_on_missing_input && !state_.any_given) {
        return help(ErrorKind::display_help_on_missing_input, cmd, path(), ancestors());
      }
      if (cmd.subcommand_required) {
        const std::string shown = path();
        return fail_with(ErrorKind::missing_subcommand, {.command = &cmd, .value = shown});
      }
    }
    if (!settle(levels().size() - 1, descending ? Part::locals : Part::all)) return false;
    levels().back().end_value = static_cast<std::uint32_t>(values().size());
    return true;
  }

  // The global arguments of the levels above the last, once no later word can give them. Their
  // values join the last level's, where readers of a global argument look too.
  bool settle_globals() {
    for (std::size_t l = 0; l + 1 < levels().size(); ++l) {
      if (internal::has_global_arguments(levels()[l].command) && !settle(l, Part::globals)) return false;
    }
    levels().back().end_value = static_cast<std::uint32_t>(values().size());
    return true;
  }

  bool settle(std::size_t level, Part part) {
    // Leniently, nothing is required yet, and nothing is given but what was typed.
    if (lenient_) return true;
    auto failure = internal::Validator(state_, environment_, config_).settle(level, part);
    return !failure || set_error(std::move(*failure));
  }

  bool help_subcommand(std::size_t from) {
    const Command* target = &command();
    std::string shown_path = path();
    std::vector<const Command*> above = ancestors();
    for (std::size_t j = from; j < args_.size(); ++j) {
      if (!text::is_valid_utf8(args_[j])) return fail_with(ErrorKind::invalid_utf8, {.position = j});
      const Command* sub = find_subcommand(*target, args_[j]);
      if (!sub && inference_ != nullptr && !passes(inference_->subcommand(*target, args_[j], sub))) return false;
      if (!sub) {
        error_ = ParseError(ErrorKind::invalid_subcommand, ErrorFacts{.value = args_[j]})
                     .with_context(*target, shown_path)
                     .with_help_scope(std::move(above))
                     .with_subject(std::string(args_[j]));
        return false;
      }
      above.push_back(target);
      target = sub;
      shown_path += ' ';
      shown_path += sub->name;
    }
    return help(ErrorKind::display_help, *target, std::move(shown_path), std::move(above));
  }

  // The commands above the current one, the root first.
  std::vector<const Command*> ancestors() const {
    std::vector<const Command*> out;
    for (std::size_t l = 0; l + 1 < levels().size(); ++l) out.push_back(levels()[l].command);
    return out;
  }

  // The help of `target` shown under `shown`, below the commands `above`, the root first.
  bool help(ErrorKind kind, const Command& target, std::string shown, std::vector<const Command*> above) {
    // The values its help shows, copied, so that the error needs neither the parse nor its environment.
    std::vector<std::string> values;
    for (const Arg* arg : internal::arguments_taken(target, above)) {
      if (arg->env.empty() || arg->hide_env_value) continue;
      if (const auto value = environment_.find(arg->env)) values.push_back(std::string(arg->env) + "=" + std::string(*value));
    }
    Environment variables(std::move(values));
    std::vector<std::string> found;
    if (target.external_subcommands != nullptr) {
      std::vector<const Command*> path = above;
      path.push_back(&target);
      found = target.external_subcommands->list(path, environment_);
    }
    std::string text = render_help(target, shown, plain_styles,
                                   {.ancestors = above, .environment = &variables, .plugins = found});
    error_ = ParseError(kind, std::move(text))
                 .with_context(target, std::move(shown))
                 .with_help_scope(std::move(above), std::move(variables), std::move(found));
    return false;
  }

  bool request(const Arg& arg) {
    if (arg.action == Action::version) {
      return set_error(ParseError(ErrorKind::display_version, render_version(command())));
    }
    return help(ErrorKind::display_help, command(), path(), ancestors());
  }

  // The first match: declared entries, built-in ones, then the global arguments of the commands
  // above, the nearest first.
  template <class Matches>
  const Arg* find_argument(Matches matches) const {
    for (const Arg& candidate : arguments(command())) {
      if (matches(candidate)) return &candidate;
    }
    for (std::size_t l = levels().size() - 1; l-- > 0;) {
      for (const Arg& candidate : levels()[l].command->args) {
        if (candidate.global && matches(candidate)) return &candidate;
      }
    }
    return nullptr;
  }

  // `args_[i]`, which names no subcommand, as the program PATH-NAME where one is found; refused as any unknown
  // subcommand where none is, or where it is close to a subcommand's name, whose tip then wins.
  [[gnu::cold]] bool external_subcommand(std::size_t i) {
    const std::string_view word = args_[i];
    std::string program;
    // A look before the configuration is read has no PATH to search: what follows is the plugin's, whichever it is.
    if (!lenient_ && !passes(command().external_subcommands->find(levels(), word, environment_, program))) {
      return false;
    }
    if (!settle(levels().size() - 1, Part::all)) return false;
    levels().back().end_value = static_cast<std::uint32_t>(values().size());
    state_.result.external_ = ExternalSubcommand{.name = word, .program = std::move(program), .args = args_.subspan(i + 1)};
    return true;
  }

  // What an opt-in feature's object says of a word: nothing, or why it is refused, which is then the error.
  bool passes(std::optional<ParseError> refusal) { return !refusal || set_error(std::move(*refusal)); }

  bool has_positionals() const noexcept {
    for (const Arg& arg : args()) {
      if (arg.is_positional()) return true;
    }
    return false;
  }

  std::string path() const { return state_.result.path(levels().size() - 1); }

  bool fail_with(ErrorKind kind, const ErrorFacts& facts, std::string subject = {}) {
    return set_error(ParseError(kind, facts), std::move(subject));
  }

  // `error` attached to the current command; a subject or value form given replaces the error's own.
  bool set_error(ParseError error, std::string subject = {}, std::string value_form = {}) {
    // Each of these changes the error in place.
    if (!subject.empty()) static_cast<void>(std::move(error).with_subject(std::move(subject)));
    if (!value_form.empty()) static_cast<void>(std::move(error).with_value_form(std::move(value_form)));
    error_ = std::move(error).with_context(command(), path()).with_help_scope(ancestors());
    return false;
  }

  ParseError fail() { return std::move(*error_); }

  std::span<const std::string_view> args_;
  const Environment& environment_;
  const ConfigValues* config_;  // null: no configuration
  bool lenient_;          // for a look at what was typed before the configuration is read
  internal::MatchState state_;
  std::uint16_t next_position_ = 1;
  const Arg* trailing_ = nullptr;  // the trailing list once it has started
  const Arg* passed_on_ = nullptr;  // the level's list that takes a command line to pass on
  bool options_ended_ = false;
  // Where a command on the way here takes a start of a name for the name, how.
  const PrefixInference* inference_ = nullptr;
  const DeprecationHandling* deprecations_ = nullptr;  // where a command on the way lists deprecated names
  std::optional<ParseError> error_;
};

Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args) {
  const Environment none;
  return Matcher(tree.root(), args, none).run();
}

Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args,
                          const Environment& environment) {
  return Matcher(tree.root(), args, environment).run();
}

Result<ParseResult> parse(const CheckedTree& tree, const CommandLine& line) {
  return parse(tree, line.args(), line.environment());
}

Result<ParseResult> parse(const CheckedTree& tree, std::span<const std::string_view> args,
                          const Environment& environment, const ConfigValues& config) {
  return Matcher(tree.root(), args, environment, &config).run();
}

Result<ParseResult> parse(const CheckedTree& tree, const CommandLine& line, const ConfigValues& config) {
  return parse(tree, line.args(), line.environment(), config);
}

std::optional<std::string_view> value_before_config(const CheckedTree& tree, std::span<const std::string_view> args,
                                                    const Arg& option) {
  const Environment none;
  auto parsed = Matcher(tree.root(), args, none, nullptr, /*lenient=*/true).run();
  return parsed ? Matcher::typed_value(parsed.value(), option) : std::nullopt;
}

std::string_view program_name(std::span<const std::string_view> args,
                              std::string_view fallback) noexcept {
  if (args.empty() || args.front().empty() || !text::is_valid_utf8(args.front())) {
    return fallback;
  }
  const std::string_view name = platform::last_component(args.front());
  return name.empty() ? fallback : name;
}

}  // namespace cmdline

// Matching: a left-to-right state machine over the words, one command level
// at a time. A level is validated (required arguments, groups) and given its
// environment values and defaults when matching leaves it, for a subcommand or
// at the end. A level's global arguments may still be given in a later one, so
// what concerns them waits for the end.
#include "ivrel/cmdline/parse.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/help.h"
#include "internal/wording.h"
#include "ivrel/platform/path.h"
#include "ivrel/text/utf8.h"

namespace cmdline {

class Matcher {
 public:
  Matcher(const Command& root, std::span<const std::string_view> args, const Environment& environment)
      : args_(args), environment_(environment) {
    result_.program_ = program_name(args, root.name);
    enter(root);
  }

  Result<ParseResult> run() {
    for (std::size_t i = 1; i < args_.size(); ++i) {
      if (!step(i)) return fail();
    }
    if (!leave(/*descending=*/false) || !settle_globals()) return fail();
    return std::move(result_);
  }

 private:
  const Command& command() const noexcept { return *result_.levels_.back().command; }
  std::span<const Arg> args() const noexcept { return command().args; }

  // How an argument got its value so far.
  enum Given : std::uint8_t { not_given, typed, from_environment };

  void enter(const Command& command) {
    const auto first_arg = static_cast<std::uint16_t>(given_.size());
    result_.levels_.push_back({.command = &command,
                               .first_value = static_cast<std::uint32_t>(result_.values_.size()),
                               .first_arg = first_arg});
    given_.resize(first_arg + command.args.size());  // the new slots `not_given`
    next_position_ = 1;
    trailing_ = nullptr;
    passed_on_ = nullptr;
    for (const Arg& arg : command.args) {
      if (arg.passed_on && arg.is_positional()) passed_on_ = &arg;
    }
    any_given_ = false;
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
      if (const Command* sub = find_subcommand(command(), word)) {
        if (sub == &help_command) return help_subcommand(i + 1);
        if (!leave(/*descending=*/true)) return false;
        enter(*sub);
        return true;
      }
      if (!has_positionals()) {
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
    const Arg* arg = name.empty() ? nullptr : find_argument([name](const Arg& candidate) {
      return candidate.long_name == name;
    });
    if (!arg) {
      return set_error(ParseError(ErrorKind::unknown_argument, {.value = word}),
                       std::string(word.substr(0, 2 + name.size())), as_positional(word));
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

  bool flag(const Arg& arg) {
    const auto index = slot_of(arg);
    if (given_[index] && !arg.is_count()) return fail_with(ErrorKind::argument_conflict, {.argument = &arg});
    any_given_ = true;
    if (given_[index]) {
      // A count holds one value, the number of times given so far; a global one's may be in an earlier level.
      for (std::size_t v = 0; v < result_.values_.size(); ++v) {
        if (result_.values_[v].arg == index) {
          ++result_.values_[v].number;
          break;
        }
      }
      return true;
    }
    given_[index] = typed;
    detail::HeldValue value{};
    value.arg = index;
    if (arg.is_count()) {
      value.number = 1;
    } else {
      value.flag = true;
    }
    result_.values_.push_back(value);
    return true;
  }

  bool option(const Arg& arg, std::optional<std::string_view> inline_value, std::size_t& i) {
    const auto index = slot_of(arg);
    if (given_[index] && arg.action != Action::append) {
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

  bool store(const Arg& arg, std::string_view text,
             ValueSource source = ValueSource::command_line) {
    const auto index = slot_of(arg);
    detail::HeldValue value{};
    value.arg = index;
    value.source = source;
    value.text = text;
    detail::Converted converted;
    if (const auto fault = detail::convert(arg, text, converted); fault != detail::ConversionFault::none) {
      // A value that is no choice may be a near miss of one, which the tip names.
      std::string subject = fault == detail::ConversionFault::not_a_choice ? std::string(text) : std::string();
      return fail_with(ErrorKind::invalid_value, {.argument = &arg, .value = text, .fault = fault, .source = source},
                       std::move(subject));
    }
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
    if (source == ValueSource::command_line) {
      given_[index] = typed;
      any_given_ = true;
    } else if (source == ValueSource::environment) {
      given_[index] = from_environment;
    }
    result_.values_.push_back(value);
    return true;
  }

  // Which of a level's arguments a step of settling it concerns.
  enum class Part : std::uint8_t { all, locals, globals };
  static bool in(const Arg& arg, Part part) noexcept {
    return part == Part::all || arg.global == (part == Part::globals);
  }

  // Validation, environment values and defaults of the current level, as matching leaves it. Going
  // down to a subcommand, what concerns global arguments waits for the end (`settle_globals`).
  bool leave(bool descending) {
    const Command& cmd = command();
    if (!descending) {
      if (cmd.help_on_missing_input && !any_given_) {
        return help(ErrorKind::display_help_on_missing_input, cmd, path(), ancestors());
      }
      if (cmd.subcommand_required) {
        const std::string shown = path();
        return fail_with(ErrorKind::missing_subcommand, {.command = &cmd, .value = shown});
      }
    }
    if (!settle(result_.levels_.size() - 1, descending ? Part::locals : Part::all)) return false;
    result_.levels_.back().end_value = static_cast<std::uint32_t>(result_.values_.size());
    return true;
  }

  // The global arguments of the levels above the last, once no later word can give them. Their
  // values join the last level's, where readers of a global argument look too.
  bool settle_globals() {
    for (std::size_t l = 0; l + 1 < result_.levels_.size(); ++l) {
      if (internal::has_global_arguments(result_.levels_[l].command) && !settle(l, Part::globals)) return false;
    }
    result_.levels_.back().end_value = static_cast<std::uint32_t>(result_.values_.size());
    return true;
  }

  bool settle(std::size_t level, Part part) {
    const Command& cmd = *result_.levels_[level].command;
    const std::uint16_t first = result_.levels_[level].first_arg;
    for (std::size_t a = 0; a < cmd.args.size(); ++a) {
      const Arg& arg = cmd.args[a];
      if (!in(arg, part) || given_[first + a] != not_given || arg.env.empty()) continue;
      const std::optional<std::string_view> value = environment_.find(arg.env);
      if (!value) continue;
      if (!text::is_valid_utf8(*value)) {
        return fail_with(ErrorKind::invalid_value,
                         {.argument = &arg,
                          .value = *value,
                          .fault = ConversionFault::not_utf8,
                          .source = ValueSource::environment});
      }
      if (!store(arg, *value, ValueSource::environment)) return false;
    }
    detail::SmallVector<const Arg*, 8> missing;
    for (std::size_t a = 0; a < cmd.args.size(); ++a) {
      if (in(cmd.args[a], part) && cmd.args[a].required && given_[first + a] == not_given) {
        missing.push_back(&cmd.args[a]);
      }
    }
    if (!missing.empty()) {
      return fail_with(ErrorKind::missing_required_argument,
                       {.missing = {missing.data(), missing.size()}});
    }
    // Relations and groups may involve global arguments, so a level that has some checks them at the end.
    if (part != Part::locals || !internal::has_global_arguments(&cmd)) {
      if (!check_relations(level)) return false;
      for (const ArgGroup& group : cmd.groups) {
        if (!check_group(level, group)) return false;
      }
    }
    for (std::size_t a = 0; a < cmd.args.size(); ++a) {
      const Arg& arg = cmd.args[a];
      if (!in(arg, part) || given_[first + a] != not_given || arg.is_request()) continue;
      if (arg.is_flag() || arg.is_count()) {
        detail::HeldValue value{};
        value.arg = static_cast<std::uint16_t>(first + a);
        value.source = ValueSource::default_value;
        if (arg.is_count()) {
          value.number = 0;
        } else {
          value.flag = false;
        }
        result_.values_.push_back(value);
      } else if (arg.has_default && !store(arg, arg.default_value, ValueSource::default_value)) {
        return false;
      }
    }
    return true;
  }

  // The argument of level `level` with `id` if it was given on the command line.
  const Arg* given_argument(std::size_t level, std::string_view id) const noexcept {
    const auto& at = result_.levels_[level];
    for (std::size_t a = 0; a < at.command->args.size(); ++a) {
      if (at.command->args[a].id == id && given_[at.first_arg + a] == typed) return &at.command->args[a];
    }
    return nullptr;
  }

  // conflicts_with and needs, between the arguments of a level given on the command line.
  bool check_relations(std::size_t level) {
    const Command& cmd = *result_.levels_[level].command;
    const std::uint16_t first = result_.levels_[level].first_arg;
    detail::SmallVector<const Arg*, 8> missing;
    for (std::size_t a = 0; a < cmd.args.size(); ++a) {
      const Arg& arg = cmd.args[a];
      // Most arguments have no relations: those cost no look-up.
      if ((arg.conflicts_with.empty() && arg.needs.empty()) || given_[first + a] != typed) continue;
      for (const std::string_view id : arg.conflicts_with) {
        if (const Arg* other = given_argument(level, id)) {
          return fail_with(ErrorKind::argument_conflict, {.argument = &arg, .other = other});
        }
      }
      for (const std::string_view id : arg.needs) {
        if (given_argument(level, id)) continue;
        for (const Arg& needed : cmd.args) {
          const bool listed = std::find(missing.begin(), missing.end(), &needed) != missing.end();
          if (needed.id == id && !listed) missing.push_back(&needed);
        }
      }
    }
    if (!missing.empty()) {
      return fail_with(ErrorKind::missing_required_argument, {.missing = {missing.data(), missing.size()}});
    }
    return true;
  }

  bool check_group(std::size_t level, const ArgGroup& group) {
    const Command& cmd = *result_.levels_[level].command;
    const Arg* first = nullptr;
    for (const std::string_view member : group.members) {
      const Arg* given = given_argument(level, member);
      if (!given) continue;
      if (first && !group.multiple) {
        return fail_with(ErrorKind::argument_conflict, {.argument = first, .other = given});
      }
      if (!first) first = given;
    }
    if (group.required && !first) {
      return fail_with(ErrorKind::missing_required_argument, {.command = &cmd, .group = &group});
    }
    return true;
  }

  bool help_subcommand(std::size_t from) {
    const Command* target = &command();
    std::string shown_path = path();
    std::vector<const Command*> above = ancestors();
    for (std::size_t j = from; j < args_.size(); ++j) {
      if (!text::is_valid_utf8(args_[j])) return fail_with(ErrorKind::invalid_utf8, {.position = j});
      const Command* sub = find_subcommand(*target, args_[j]);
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
    for (std::size_t l = 0; l + 1 < result_.levels_.size(); ++l) out.push_back(result_.levels_[l].command);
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
    std::string text = render_help(target, shown, plain_styles, {.ancestors = above, .environment = &variables});
    error_ = ParseError(kind, std::move(text))
                 .with_context(target, std::move(shown))
                 .with_help_scope(std::move(above), std::move(variables));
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
    for (std::size_t l = result_.levels_.size() - 1; l-- > 0;) {
      for (const Arg& candidate : result_.levels_[l].command->args) {
        if (candidate.global && matches(candidate)) return &candidate;
      }
    }
    return nullptr;
  }

  static const Command* find_subcommand(const Command& parent, std::string_view word) {
    for (const Command& sub : subcommands(parent)) {
      if (sub.name == word) return &sub;
      for (const std::string_view alias : sub.aliases) {
        if (alias == word) return &sub;
      }
    }
    return nullptr;
  }

  bool has_positionals() const noexcept {
    for (const Arg& arg : args()) {
      if (arg.is_positional()) return true;
    }
    return false;
  }

  // The slot of a declared argument of a level on the path: the key of `given_` and of held values.
  std::uint16_t slot_of(const Arg& arg) const noexcept {
    for (std::size_t l = result_.levels_.size(); l-- > 0;) {
      const auto& level = result_.levels_[l];
      const std::span<const Arg> declared = level.command->args;
      // std::less orders pointers into different arrays too, which the built-in < leaves unspecified.
      const std::less<const Arg*> before;
      if (!before(&arg, declared.data()) && before(&arg, declared.data() + declared.size())) {
        return static_cast<std::uint16_t>(level.first_arg + (&arg - declared.data()));
      }
    }
    return 0;  // unreachable: matching only finds declared arguments of the path
  }

  std::string path() const { return result_.path(result_.levels_.size() - 1); }

  bool fail_with(ErrorKind kind, const ErrorFacts& facts, std::string subject = {}) {
    return set_error(ParseError(kind, facts), std::move(subject));
  }

  bool set_error(ParseError error, std::string subject = {}, std::string value_form = {}) {
    error_ = std::move(error)
                 .with_context(command(), path())
                 .with_help_scope(ancestors())
                 .with_subject(std::move(subject))
                 .with_value_form(std::move(value_form));
    return false;
  }

  ParseError fail() { return std::move(*error_); }

  std::span<const std::string_view> args_;
  const Environment& environment_;
  ParseResult result_;
  detail::SmallVector<std::uint8_t, 32> given_;  // a `Given` per slot: every argument of the levels entered
  std::uint16_t next_position_ = 1;
  const Arg* trailing_ = nullptr;  // the trailing list once it has started
  const Arg* passed_on_ = nullptr;  // the level's list that takes a command line to pass on
  bool any_given_ = false;
  bool options_ended_ = false;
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

std::string_view program_name(std::span<const std::string_view> args,
                              std::string_view fallback) noexcept {
  if (args.empty() || args.front().empty() || !text::is_valid_utf8(args.front())) {
    return fallback;
  }
  const std::string_view name = platform::last_component(args.front());
  return name.empty() ? fallback : name;
}

}  // namespace cmdline

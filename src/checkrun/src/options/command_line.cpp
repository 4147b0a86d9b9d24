/*
 * Splits raw arguments into option occurrences and free arguments, then answers lookups on the
 * result. A Scanner walks the arguments once, left to right, with one shared index that moves on
 * both for each argument and for a value taken from the next one. The option table decides which
 * names exist and which take a value; the values themselves are not checked here. The first error
 * ends the scan, and repeats are looked for once the walk is complete.
 */
#include "options/command_line.h"

#include <algorithm>
#include <cstddef>

#include "ivrel/text/escape.h"
#include "ivrel/text/utf8.h"

namespace checkrun::detail {

namespace {

// Names come as typed, so a message shows them escaped; those of known options are plain already.
Error unrecognized(std::string_view name) { return Error{"Unrecognized option: " + text::quoted(name)}; }

Error missing_argument(std::string_view name) {
  return Error{"Argument to option " + text::quoted(name) + " missing"};
}

// Good for a single scan: `scan` moves the collected line out, and the index is not reset.
class Scanner {
 public:
  explicit Scanner(std::span<const std::string_view> args) : args_{args} {}

  Result<CommandLine> scan() {
    while (next_ < args_.size()) {
      const std::string_view arg = args_[next_++];
      // The size test keeps `front` off an empty argument and makes a lone "-" a free argument.
      // After "--", even "--name" is free.
      if (options_ended_ || arg.size() < 2 || arg.front() != '-') {
        line_.free.emplace_back(arg);
      } else if (arg == "--") {
        options_ended_ = true;
      } else if (arg.starts_with("--")) {
        if (auto error = long_option(arg.substr(2))) {
          return *error;
        }
      } else if (auto error = short_options(arg.substr(1))) {
        return *error;
      }
    }
    // Done after the loop, so an unknown option or a missing value anywhere on the line is
    // reported ahead of a repeat.
    if (auto error = repeated()) {
      return *error;
    }
    return std::move(line_);
  }

 private:
  std::optional<Error> long_option(std::string_view body) {
    // The first '=' divides name and value, so `--name=a=b` gives "a=b", and `--name=` gives an
    // empty value instead of taking the next argument. Without '=', `equals` is npos and `substr`
    // yields the whole body.
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const auto spec = find_long_option(name);
    if (!spec) {
      return unrecognized(name);
    }
    OptionUse use{spec->id, std::string{name}};
    if (spec->value_name.empty()) {
      if (equals != std::string_view::npos) {
        return Error{"Option " + text::quoted(name) + " does not take an argument"};
      }
    } else if (equals != std::string_view::npos) {
      use.value = std::string{body.substr(equals + 1)};
    } else if (next_ < args_.size()) {
      // The next argument is taken whatever it looks like, even "--" or one starting with a dash;
      // advancing the index keeps the main loop from reading it again.
      use.value = std::string{args_[next_++]};
    } else {
      return missing_argument(name);
    }
    line_.options.push_back(std::move(use));
    return std::nullopt;
  }

  std::optional<Error> short_options(std::string_view group) {
    std::size_t at = 0;
    while (at < group.size()) {
      // A whole character, so that an unknown one is named whole; a byte that starts none stands alone.
      const std::string_view name = group.substr(at, text::decode(group, at).length);
      // Moves past the name, so that `at` now marks where an attached value would begin.
      at += name.size();
      const auto spec = find_short_option(name);
      if (!spec) {
        return unrecognized(name);
      }
      OptionUse use{spec->id, std::string{name}};
      // An option with a value swallows the rest of the group. In `-qZvalue`, 'q' is recorded
      // first, then 'Z' takes "value"; in `-qZ value` the group is used up and the next argument
      // serves. An '=' is not skipped: `-Z=x` gives "=x".
      if (!spec->value_name.empty()) {
        if (at < group.size()) {
          use.value = std::string{group.substr(at)};
        } else if (next_ < args_.size()) {
          use.value = std::string{args_[next_++]};
        } else {
          return missing_argument(name);
        }
        // The remaining characters belonged to the value and must not be read as further options.
        at = group.size();
      }
      line_.options.push_back(std::move(use));
    }
    return std::nullopt;
  }

  [[nodiscard]] std::optional<Error> repeated() const {
    for (std::size_t i = 0; i < line_.options.size(); ++i) {
      const OptionUse& use = line_.options[i];
      // Compares ids, not spellings, so two ways of writing one option count as a repeat. For ids
      // A, B, A the third is reported, worded as it was typed there.
      const bool seen_before = std::any_of(line_.options.begin(), line_.options.begin() + static_cast<std::ptrdiff_t>(i),
                                           [&use](const OptionUse& earlier) { return earlier.id == use.id; });
      if (seen_before && !option_spec(use.id).repeatable) {
        return Error{"Option " + text::quoted(use.written) + " given more than once"};
      }
    }
    return std::nullopt;
  }

  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  bool options_ended_ = false;
  CommandLine line_;
};

}  // namespace

bool CommandLine::has(OptionId id) const {
  return std::any_of(options.begin(), options.end(), [id](const OptionUse& use) { return use.id == id; });
}

// Empty both when the option is absent and when it occurs without a value; `has` tells the two
// apart. If it occurs several times, the first one counts.
std::optional<std::string> CommandLine::value(OptionId id) const {
  const auto found = std::find_if(options.begin(), options.end(), [id](const OptionUse& use) { return use.id == id; });
  return found == options.end() ? std::nullopt : found->value;
}

std::vector<std::string> CommandLine::values(OptionId id) const {
  std::vector<std::string> found;
  for (const OptionUse& use : options) {
    // Occurrences without a value are skipped, so the result can be shorter than the number of
    // occurrences.
    if (use.id == id && use.value) {
      found.push_back(*use.value);
    }
  }
  return found;
}

Result<CommandLine> scan_command_line(std::span<const std::string_view> args) { return Scanner{args}.scan(); }

}  // namespace checkrun::detail

// The entries every command has without declaring them: `-h`/`--help`, `-V`/`--version` where the
// command has a version, and a `help` subcommand beside declared subcommands.
//
// They are ordinary constant entries, so matching, help, usage, tips and anything generated from a
// tree see one list: `arguments(command)` and `subcommands(command)` give the declared entries,
// then the built-in ones. A declared entry with a built-in's name comes first and so wins.
#pragma once

#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>

#include "ivrel/cmdline/definition.h"

namespace cmdline {

/// The built-in arguments, help first; a command has the version entry only if it has a version.
inline constexpr Arg builtin_args[] = {
    {.id = "help", .long_name = "help", .short_name = 'h', .action = Action::help,
     .type = ValueType::boolean, .help = "Print help"},
    {.id = "version", .long_name = "version", .short_name = 'V', .action = Action::version,
     .type = ValueType::boolean, .help = "Print version"},
};

inline constexpr Arg help_command_args[] = {
    {.id = "command", .value_name = "COMMAND", .index = 1, .multiple = true,
     .help = "Print help for the subcommand(s)"},
};

/// The `help` subcommand: the words after it name the command whose help is shown.
inline constexpr Command help_command{
    .name = "help",
    .about = "Print this message or the help of the given subcommand(s)",
    .args = help_command_args,
};

/// Whether `command` is the built-in `help` subcommand. In a constant evaluation it is told by its
/// contents: g++ with sanitizers cannot compare the address of a tree held in a template's constant (a
/// tree made from records) with the built-in's, and no declared command may be named `help`.
[[nodiscard]] constexpr bool is_help_command(const Command& command) noexcept {
  if (!std::is_constant_evaluated()) return &command == &help_command;
  return command.name == help_command.name && command.about == help_command.about &&
         command.args.size() == 1 && command.args[0] == help_command_args[0] && command.subcommands.empty();
}

/// The built-in arguments of `command`. The `help` subcommand has none: every word after it names a command.
[[nodiscard]] constexpr std::span<const Arg> builtin_arguments(const Command& command) noexcept {
  if (is_help_command(command)) return {};
  return std::span{builtin_args}.first(command.version.empty() ? 1 : 2);
}

/// The built-in subcommands of `command`: `help`, where it has declared subcommands.
[[nodiscard]] constexpr std::span<const Command> builtin_subcommands(const Command& command) noexcept {
  if (!command.has_subcommands()) return {};
  return {&help_command, 1};
}

/// Two spans read as one, without copying: the declared entries, then the built-in ones.
template <class T>
class Entries {
 public:
  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using reference = const T&;
    using pointer = const T*;
    using iterator_category = std::forward_iterator_tag;

    constexpr iterator() = default;
    constexpr iterator(std::span<const T> declared, std::span<const T> builtin, std::size_t at)
        : declared_(declared), builtin_(builtin), at_(at) {}
    constexpr const T& operator*() const {
      return at_ < declared_.size() ? declared_[at_] : builtin_[at_ - declared_.size()];
    }
    constexpr const T* operator->() const { return &**this; }
    constexpr iterator& operator++() {
      ++at_;
      return *this;
    }
    constexpr iterator operator++(int) {
      iterator old = *this;
      ++at_;
      return old;
    }
    constexpr bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    // Copies of the spans, so that an iterator outlives the range it came from.
    std::span<const T> declared_;
    std::span<const T> builtin_;
    std::size_t at_ = 0;
  };

  constexpr Entries(std::span<const T> declared, std::span<const T> builtin) noexcept
      : declared_(declared), builtin_(builtin) {}

  [[nodiscard]] constexpr std::size_t size() const noexcept { return declared_.size() + builtin_.size(); }
  [[nodiscard]] constexpr bool empty() const noexcept { return size() == 0; }
  [[nodiscard]] constexpr const T& operator[](std::size_t i) const { return *iterator(declared_, builtin_, i); }
  [[nodiscard]] constexpr iterator begin() const noexcept { return {declared_, builtin_, 0}; }
  [[nodiscard]] constexpr iterator end() const noexcept { return {declared_, builtin_, size()}; }

 private:
  std::span<const T> declared_;
  std::span<const T> builtin_;
};

/// Every argument of `command`: the declared ones, then the built-in ones.
[[nodiscard]] constexpr Entries<Arg> arguments(const Command& command) noexcept {
  return {command.args, builtin_arguments(command)};
}

/// Every subcommand of `command`: the declared ones, then the built-in ones.
[[nodiscard]] constexpr Entries<Command> subcommands(const Command& command) noexcept {
  return {command.subcommands, builtin_subcommands(command)};
}

/// The subcommand of `parent` that `word` names, by its name or an alias, built-ins too; null where none does.
[[nodiscard]] constexpr const Command* find_subcommand(const Command& parent, std::string_view word) noexcept {
  for (const Command& sub : subcommands(parent)) {
    if (sub.name == word) return &sub;
    for (const std::string_view alias : sub.aliases) {
      if (alias == word) return &sub;
    }
  }
  return nullptr;
}

}  // namespace cmdline

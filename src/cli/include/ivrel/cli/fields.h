// How a command record describes itself, once (cmdline/records.h): the
// command it is, and for each field the typed handle that defines the argument
// filling it. The command tree, binding and rendering all follow that one
// description; ivrel's variants are named after their commands.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "ivrel/cmdline/records.h"

namespace cli {

// The record mechanism is the parser library's; ivrel's records use it as their own.
using cmdline::describe;
using cmdline::description_of;
using cmdline::field;
using cmdline::field_count;
using cmdline::for_each_field;
using cmdline::subcommands;
using cmdline::ArgField;
using cmdline::SubcommandField;
using Path = cmdline::Path;

namespace detail {

// The variant's name, by the naming convention read backwards: "cleanup-session" is
// `CleanupSession`, and the underscore of a command the tool spawns for itself is dropped.
constexpr std::size_t variant_name_size(std::string_view command_name) {
  std::size_t size = 0;
  for (const char c : command_name) size += (c != '-' && c != '_') ? 1 : 0;
  return size;
}

template <class Record>
inline constexpr auto variant_name_text = [] {
  constexpr std::string_view command_name = description_of<Record>.command.name;
  std::array<char, variant_name_size(command_name)> out{};
  std::size_t size = 0;
  bool word_start = true;
  for (const char c : command_name) {
    if (c == '-' || c == '_') {
      word_start = true;
      continue;
    }
    out[size++] = word_start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    word_start = false;
  }
  return out;
}();

}  // namespace detail

/// The name of `Record`'s variant, as rendering and its argument group spell it.
template <class Record>
inline constexpr std::string_view variant_name{detail::variant_name_text<Record>.data(),
                                               detail::variant_name_text<Record>.size()};

}  // namespace cli

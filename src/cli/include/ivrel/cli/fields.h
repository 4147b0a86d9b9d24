// How a command record describes itself, once: the command it is, and for
// each field the typed handle that defines the argument filling it. The
// command tree, binding and rendering all follow that one description.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/forms.h"

namespace cli {

/// A file-system path exactly as typed, in UTF-8; the file system is never consulted.
/// `to_filesystem` (path.h) gives it in the platform's own form.
struct Path {
  std::string text;

  friend bool operator==(const Path&, const Path&) = default;
};

namespace detail {

// Which member type a handle reading as `R` fills: the field types a record may have.
template <class R, class T>
inline constexpr bool fills = false;
template <>
inline constexpr bool fills<std::string_view, std::string> = true;
template <>
inline constexpr bool fills<std::optional<std::string_view>, std::optional<std::string>> = true;
template <>
inline constexpr bool fills<std::optional<std::string_view>, std::optional<Path>> = true;
template <>
inline constexpr bool fills<bool, bool> = true;
template <>
inline constexpr bool fills<std::uint64_t, std::uint64_t> = true;
template <>
inline constexpr bool fills<std::uint32_t, std::uint32_t> = true;
template <>
inline constexpr bool fills<std::optional<std::uint64_t>, std::optional<std::uint64_t>> = true;
template <>
inline constexpr bool fills<std::vector<std::string_view>, std::vector<std::string>> = true;

}  // namespace detail

/// A field filled by an argument: the handle defining the argument, whose id names the field.
template <class Record, class R, class T>
struct ArgField {
  cmdline::TypedArg<R> form;
  T Record::*member;

  [[nodiscard]] constexpr std::string_view name() const noexcept { return form.arg().id; }
};

/// A field holding the command's matched subcommand, as one variant of the set `T`.
template <class Record, class T>
struct SubcommandField {
  std::string_view field_name;
  T Record::*member;

  [[nodiscard]] constexpr std::string_view name() const noexcept { return field_name; }
};

/// The field `member`, filled by the argument `form` defines.
template <class Record, class R, class T>
constexpr ArgField<Record, R, T> field(cmdline::TypedArg<R> form, T Record::*member) {
  static_assert(detail::fills<R, T>, "the handle does not read as the member's type");
  // Text and path read alike; the member says which one the argument must be.
  if ((form.arg().type == cmdline::ValueType::path) != std::is_same_v<T, std::optional<Path>>) {
    throw std::logic_error("a path member needs a path argument, and only it");
  }
  return {form, member};
}

/// The field `member`, named `name`, holding the subcommand matched under the command.
template <class Record, class T>
constexpr SubcommandField<Record, T> subcommands(std::string_view name, T Record::*member) {
  return {name, member};
}

/// A record's description: its command (name, about text, aliases, visibility, settings; the
/// arguments, group and subcommands come from the fields) and its fields in order, as a
/// callable that hands each to `visit` until a call returns false. A lambda, not a tuple:
/// every record has one, and a tuple costs each file that sees the records far more to compile.
template <class Fields>
struct Description {
  cmdline::Command command;
  Fields fields;
};

/// Describes a record as `command` with `fields` in declaration order.
template <class... F>
constexpr auto describe(const cmdline::Command& command, F... fields) {
  const auto visit_fields = [=](auto&& visit) { return (true && ... && visit(fields)); };
  return Description<decltype(visit_fields)>{command, visit_fields};
}

/// The description of `Record`, as constant data.
template <class Record>
inline constexpr auto description_of = Record::description();

/// Calls `visit(name, value)` for each described field of `record`, in order, until a call
/// returns false; returns whether every call returned true.
template <class Record, class Visit>
constexpr bool for_each_field(Record& record, Visit&& visit) {
  return description_of<std::remove_const_t<Record>>.fields(
      [&](const auto& f) { return visit(f.name(), record.*(f.member)); });
}

/// How many fields `Record` describes.
template <class Record>
constexpr std::size_t field_count() {
  std::size_t count = 0;
  description_of<Record>.fields([&](const auto&) { return ++count != 0; });
  return count;
}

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

// Records: a command line read into the program's own structs. A record
// describes itself once, as the command it is and, for each member, the typed
// handle (forms.h) that defines the argument filling it; the tree, the reading
// and any rendering follow that one description.
//
//   struct Add {
//     std::vector<std::string> text;
//     std::optional<std::string> tag;
//     bool pin = false;
//     static constexpr auto description() {
//       return cmdline::describe({.name = "add", .about = "Adds a note"},
//                                cmdline::field(cmdline::positional_list("text", "TEXT", 1), &Add::text),
//                                cmdline::field(cmdline::option("tag", "TAG"), &Add::tag),
//                                cmdline::field(cmdline::flag("pin"), &Add::pin));
//     }
//   };
//
// A member holds what its handle reads (`fills`): the same type, or owned text
// where the handle reads a view. A member the handle cannot fill does not
// compile, and the message quotes the `field` that names the member.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/forms.h"

namespace cmdline {

/// A file-system path exactly as typed, in UTF-8; the file system is never consulted.
struct Path {
  std::string text;

  friend bool operator==(const Path&, const Path&) = default;
};

/// Whether a member of type `T` holds a path: only a path argument fills one, and a path argument
/// fills nothing else.
template <class T>
inline constexpr bool holds_path = false;
template <>
inline constexpr bool holds_path<Path> = true;
template <class T>
inline constexpr bool holds_path<std::optional<T>> = holds_path<T>;
template <class T>
inline constexpr bool holds_path<std::vector<T>> = holds_path<T>;

/// Whether a handle reading as `R` fills a member of type `T`: the type it reads, or where it reads
/// a view of the command line, a text or path of the member's own.
template <class R, class T>
inline constexpr bool fills = std::is_same_v<R, T>;
template <>
inline constexpr bool fills<std::string_view, std::string> = true;
template <>
inline constexpr bool fills<std::string_view, Path> = true;
template <class T>
inline constexpr bool fills<std::optional<std::string_view>, std::optional<T>> = fills<std::string_view, T>;
template <class T>
inline constexpr bool fills<std::vector<std::string_view>, std::vector<T>> = fills<std::string_view, T>;

/// A member filled by an argument: the handle defining the argument, whose id names the member.
template <class Record, class R, class T>
struct ArgField {
  TypedArg<R> form;
  T Record::*member;

  [[nodiscard]] constexpr std::string_view name() const noexcept { return form.arg().id; }
};

/// A member holding the command's matched subcommand, as one alternative of the variant `T`.
template <class Record, class T>
struct SubcommandField {
  std::string_view field_name;
  T Record::*member;

  [[nodiscard]] constexpr std::string_view name() const noexcept { return field_name; }
};

/// The member `member`, filled by the argument `form` defines.
template <class Record, class R, class T>
constexpr ArgField<Record, R, T> field(TypedArg<R> form, T Record::*member) {
  static_assert(fills<R, T>, "the handle does not read as the member's type");
  // Text and path read alike; the member says which one the argument must be.
  if ((form.arg().type == ValueType::path) != holds_path<T>) {
    throw std::logic_error("a path member needs a path argument, and only it");
  }
  return {form, member};
}

/// The member `member`, named `name`, holding the subcommand matched under the command.
template <class Record, class T>
constexpr SubcommandField<Record, T> subcommands(std::string_view name, T Record::*member) {
  return {name, member};
}

/// A record's description: its command (name, about text, aliases, visibility, settings; the
/// arguments and subcommands come from the fields) and its fields in order, as a callable that
/// hands each to `visit` until a call returns false. A lambda, not a tuple: every record has one,
/// and a tuple costs each file that sees the records far more to compile.
template <class Fields>
struct Description {
  Command command;
  Fields fields;
};

/// Describes a record as `command` with `fields` in declaration order.
template <class... F>
constexpr auto describe(const Command& command, F... fields) {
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

}  // namespace cmdline

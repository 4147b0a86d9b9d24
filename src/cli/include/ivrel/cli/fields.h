// The field types of command records and the description that binding and
// rendering both follow.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

/// A file-system path exactly as typed, in UTF-8; the file system is never consulted.
/// `to_filesystem` (path.h) gives it in the platform's own form.
struct Path {
  std::string text;

  friend bool operator==(const Path&, const Path&) = default;
};

/// One described field: its name (the argument identifier) and its member.
template <class Record, class T>
struct Field {
  std::string_view name;
  T Record::*member;
};

/// Describes a field of `Record` named `name`.
template <class Record, class T>
constexpr Field<Record, T> field(std::string_view name, T Record::*member) {
  return {name, member};
}

/// A record's description: its fields in order, as a callable that hands each to
/// `visit` until a call returns false. A lambda, not a tuple: every record has
/// one, and a tuple costs each file that sees the records far more to compile.
template <class... F>
constexpr auto describe(F... fields) {
  return [=](auto&& visit) { return (true && ... && visit(fields)); };
}

/// Calls `visit(name, value)` for each described field of `record`, in
/// order, until a call returns false; returns whether every call returned true.
template <class Record, class Visit>
constexpr bool for_each_field(Record& record, Visit&& visit) {
  return std::remove_const_t<Record>::fields()(
      [&](const auto& f) { return visit(f.name, record.*(f.member)); });
}

/// How many fields `Record` describes.
template <class Record>
constexpr std::size_t field_count() {
  std::size_t count = 0;
  Record::fields()([&](const auto&) { return ++count != 0; });
  return count;
}

}  // namespace cli

// The field types of command records and the description that binding and
// rendering both follow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>

namespace cli {

/// A file-system path exactly as typed, in UTF-8; the file system is never consulted.
struct Path {
  std::string text;

  /// The path in the platform's own form.
  [[nodiscard]] std::filesystem::path to_filesystem() const;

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

/// Calls `visit(name, value)` for each described field of `record`, in
/// order, until a call returns false; returns whether every call returned true.
template <class Record, class Visit>
constexpr bool for_each_field(Record& record, Visit&& visit) {
  return std::apply(
      [&](const auto&... f) { return (true && ... && visit(f.name, record.*(f.member))); },
      std::remove_const_t<Record>::fields());
}

}  // namespace cli

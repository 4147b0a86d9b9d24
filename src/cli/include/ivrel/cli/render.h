// The one-line debug rendering of records and of their field values:
// `Ring { target: "t", from: None }`, `Some(300)`, `["a", "b"]`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cli/commands.h"

namespace cli {

/// Appends the debug rendering of a value.
void append_debug(std::string& out, std::string_view value);
inline void append_debug(std::string& out, const std::string& value) {
  append_debug(out, std::string_view(value));
}
inline void append_debug(std::string& out, const char* value) {
  append_debug(out, std::string_view(value));
}
void append_debug(std::string& out, const Path& value);
void append_debug(std::string& out, bool value);
void append_debug(std::string& out, std::uint64_t value);
void append_debug(std::string& out, std::uint32_t value);
void append_debug(std::string& out, const std::vector<std::string>& values);
void append_debug(std::string& out, const Commands& command);
void append_debug(std::string& out, const LiveCommands& command);

template <class T>
void append_debug(std::string& out, const std::optional<T>& value) {
  if (!value) {
    out += "None";
    return;
  }
  out += "Some(";
  append_debug(out, *value);
  out += ')';
}

/// The debug rendering of a value or record, on one line.
template <class T>
[[nodiscard]] std::string debug_string(const T& value) {
  std::string out;
  append_debug(out, value);
  return out;
}

/// The debug rendering of a command record.
[[nodiscard]] inline std::string render(const Commands& command) { return debug_string(command); }
[[nodiscard]] inline std::string render(const LiveCommands& command) { return debug_string(command); }

}  // namespace cli

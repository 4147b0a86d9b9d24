/*
 * Writes parsed commands as debug text by appending to the caller's string. The overloads for
 * Commands and LiveCommands visit the variant and hand its record to append_record, which calls
 * append_debug again for the value of each field, so nested values go through the same overloads.
 */
#include "ivrel/cli/render.h"

#include <charconv>
#include <variant>

#include "ivrel/cli/debug_text.h"

namespace cli {
namespace {

// A record without fields is its bare name; one with fields reads like Name { depth: 2, force:
// true }.
template <class Record>
void append_record(std::string& out, const Record& record) {
  out += variant_name<Record>;
  if constexpr (field_count<Record>() != 0) {
    out += " { ";
    bool first = true;
    for_each_field(record, [&](std::string_view name, const auto& value) {
      if (!first) out += ", ";
      first = false;
      out += name;
      out += ": ";
      append_debug(out, value);
      return true;
    });
    out += " }";
  }
}

template <class T>
void append_number(std::string& out, T value) {
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so to_chars cannot run out of
  // room here.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating NUL; result.ptr marks the end of the digits.
  out.append(buffer, result.ptr);
}

}  // namespace

void append_debug(std::string& out, std::string_view value) { append_quoted(out, value); }
void append_debug(std::string& out, const Path& value) { append_quoted(out, value.text); }
void append_debug(std::string& out, bool value) { out += value ? "true" : "false"; }
void append_debug(std::string& out, std::uint64_t value) { append_number(out, value); }
void append_debug(std::string& out, std::uint32_t value) { append_number(out, value); }

void append_debug(std::string& out, const std::vector<std::string>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ", ";
    append_quoted(out, values[i]);
  }
  out += ']';
}

void append_debug(std::string& out, const Commands& command) {
  std::visit([&](const auto& record) { append_record(out, record); }, command);
}

void append_debug(std::string& out, const LiveCommands& command) {
  std::visit([&](const auto& record) { append_record(out, record); }, command);
}

}  // namespace cli

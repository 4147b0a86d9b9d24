#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ivrel/text/json.h"

namespace checkrun::detail {

/// One line of the JSON event stream, fields in the order added, spaced as the standard Rust test harness spaces
/// them: `{ "type": "test", "name": "x", "event": "ok" }`.
class JsonEvent {
 public:
  explicit JsonEvent(std::string_view type) {
    text_ = R"({ "type": )";
    text::append_json_string(text_, type);
  }

  /// A string field; the value is escaped.
  JsonEvent& string(std::string_view key, std::string_view value) {
    begin_field(key);
    text::append_json_string(text_, value);
    return *this;
  }

  JsonEvent& number(std::string_view key, std::uint64_t value) { return literal(key, std::to_string(value)); }

  JsonEvent& boolean(std::string_view key, bool value) { return literal(key, value ? "true" : "false"); }

  /// A field whose value is already JSON, such as a number written elsewhere.
  JsonEvent& literal(std::string_view key, std::string_view json) {
    begin_field(key);
    text_ += json;
    return *this;
  }

  /// The finished line, line break included.
  [[nodiscard]] std::string line() const {
    std::string finished = text_;
    finished += " }\n";
    return finished;
  }

 private:
  void begin_field(std::string_view key) {
    text_ += ", \"";
    text_ += key;
    text_ += "\": ";
  }

  std::string text_;
};

}  // namespace checkrun::detail

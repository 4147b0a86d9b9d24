// TOML read with toml++, compiled into this library alone (header-only, without exceptions), walked along the
// command tree so that every key and value is checked as the command line's words would be.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include "ivrel/cmdline/config_file.h"

#include <toml++/toml.h>

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "internal/wording.h"
#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/conversion.h"
#include "ivrel/cmdline/error.h"
#include "ivrel/platform/filesystem.h"
#include "ivrel/text/escape.h"
#include "ivrel/text/utf8.h"

namespace cmdline {
namespace {

// "config file 'pkg.toml', line 3, column 1: why".
ParseError refused(std::string_view file, const toml::source_position& at, std::string_view why) {
  std::string place;
  text::append_quoted(place, file);
  if (at.line != 0) place += ", line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
  return ParseError(ErrorKind::config_file, ErrorFacts{.value = place, .reason = why});
}

// The place of the first character past ASCII outside a string or a comment, where TOML allows none, or first
// after a backslash that ends a line of a multi-line string; of an escape TOML does not know; of a control
// character, which TOML takes nowhere. toml++ 3.3 asks whether such a character is
// whitespace through a function that reaches __builtin_unreachable for many of them (U+00A1..U+0499 among
// them), so they are refused before it reads the text. A quote opens a string only where TOML's can open one
// (a key's part, or a value), so that text toml++ reads as no string is never taken for one here; what is
// left of a broken file may be refused a little early, never late.
std::optional<toml::source_position> stray_character(std::string_view text) {
  toml::source_position at{1, 1};
  enum class In { code, comment, basic, literal, multiline_basic, multiline_literal } in = In::code;
  bool at_start = true;   // whether a key's part or a value may start here
  bool value = false;     // whether a value comes next (after '='), not a key
  std::string nesting;    // '[' an array, '{' an inline table, 'h' a table's header
  bool trimming = false;  // in a multi-line string, after a backslash that ends a line
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const std::string_view rest = text.substr(i);
    const std::size_t first = i;
    // TOML takes no control character but a tab and a line's end, in a string or a comment either.
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == '\x7f') return at;
    switch (in) {
      case In::code:
        if (c == '#') {
          in = In::comment;
        } else if ((c == '"' || c == '\'') && at_start) {
          const bool three = rest.starts_with(c == '"' ? R"(""")" : "'''");
          in = c == '"' ? (three ? In::multiline_basic : In::basic) : (three ? In::multiline_literal : In::literal);
          if (three) i += 2;
        } else if ((static_cast<unsigned char>(c) & 0x80) != 0) {
          return at;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
          const bool starts = at_start;
          at_start = false;
          if (c == '=' && !value) value = true, at_start = true;  // a second one is part of a broken value
          if (c == '.' && !value) at_start = true;  // a dotted key's next part
          if ((c == '[' || c == '{') && (starts || !value)) {
            // An array or an inline table where a value starts; a table's header where a key would.
            nesting += c == '{' ? '{' : value ? '[' : 'h';
            value = c == '[' && value;
            at_start = true;
          }
          if (c == ',' && !nesting.empty()) value = nesting.back() != '{', at_start = true;
          if ((c == ']' || c == '}') && !nesting.empty()) {
            const bool header = nesting.back() == 'h';
            nesting.pop_back();
            value = !header;  // what follows an array or an inline table ends a value; a header, nothing
          }
        }
        break;
      case In::comment: break;
      case In::basic:
      case In::multiline_basic:
        if (trimming && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
          // After a backslash that ends a line, toml++ asks of each character whether it is whitespace.
          if ((static_cast<unsigned char>(c) & 0x80) != 0) return at;
          trimming = false;
        }
        if (const std::size_t after = rest.find_first_not_of(" \t\r", 1);
            c == '\\' && in == In::multiline_basic && after != std::string_view::npos && rest[after] == '\n') {
          trimming = true;  // a backslash that ends the line: what follows is trimmed up to the next character
        } else if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          // An escaped character, which ends nothing. One TOML does not know is refused here: past such a
          // mistake toml++ may ask of any character whether it is whitespace.
          if (std::string_view("btnfr\"\\uU").find(text[i + 1]) == std::string_view::npos) return at;
          ++i;
        } else if (in == In::basic ? c == '"' : rest.starts_with(R"(""")")) {
          if (in == In::multiline_basic) i += 2;
          in = In::code;
          at_start = false;
        }
        break;
      case In::literal:
      case In::multiline_literal:
        if (in == In::literal ? c == '\'' : rest.starts_with("'''")) {
          if (in == In::multiline_literal) i += 2;
          in = In::code;
          at_start = false;
        }
        break;
    }
    for (std::size_t j = first; j <= i; ++j) {
      if (text[j] == '\n') {
        ++at.line, at.column = 1;
        // A comment and a one-line string end with their line; so do a key's and a value's, but in an array,
        // whose values go on over lines.
        if (in == In::comment || in == In::basic || in == In::literal) in = In::code;
        const bool in_array = !nesting.empty() && nesting.back() == '[';
        if (in == In::code && !in_array) at_start = true, value = false, nesting.clear();
      } else if ((static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ++at.column;  // a character's first byte
      }
    }
  }
  return std::nullopt;
}

class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  // The table for `command`, whose path down from the root is `path` ("[remote.add]" as "remote.add").
  std::optional<ParseError> table(const toml::table& table, const Command& command, const std::string& path) {
    for (auto&& [key, node] : table) {
      const std::string_view name = key.str();
      if (const Arg* option = option_named(command, name)) {
        if (auto failure = value(*option, node)) return failure;
        continue;
      }
      if (const Command* sub = subcommand_named(command, name)) {
        const toml::table* inner = node.as_table();
        if (inner == nullptr) return refused(file_, node.source().begin, text::quoted(name) + " is a subcommand: its options go in its table [" + join(path, name) + "]");
        if (auto failure = this->table(*inner, *sub, join(path, name))) return failure;
        continue;
      }
      return refused(file_, key.source().begin, unknown(command, name, path));
    }
    return std::nullopt;
  }

  ConfigValues values;

 private:
  static const Arg* option_named(const Command& command, std::string_view name) {
    for (const Arg& arg : command.args) {
      if (!arg.is_positional() && !arg.long_name.empty() && arg.long_name == name) return &arg;
    }
    return nullptr;
  }
  static const Command* subcommand_named(const Command& command, std::string_view name) {
    for (const Command& sub : command.subcommands) {
      if (sub.name == name) return &sub;
    }
    return nullptr;
  }
  static std::string join(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : path + '.' + std::string(name);
  }

  // "unknown key 'verbos' in [install]; a similar key exists: 'verbose'".
  static std::string unknown(const Command& command, std::string_view name, const std::string& path) {
    std::string out = "unknown key " + text::quoted(name);
    if (!path.empty()) out += " in [" + path + "]";
    std::vector<std::string_view> known;
    for (const Arg& arg : command.args) {
      if (!arg.is_positional() && !arg.long_name.empty()) known.push_back(arg.long_name);
    }
    for (const Command& sub : command.subcommands) known.push_back(sub.name);
    const std::string_view similar = internal::closest_word(name, known);
    if (!similar.empty()) out += "; a similar key exists: " + text::quoted(similar);
    return out;
  }

  std::optional<ParseError> value(const Arg& option, const toml::node& node) {
    std::vector<std::string> texts;
    if (const toml::array* list = node.as_array()) {
      if (option.action != Action::append) {
        return refused(file_, node.source().begin, text::quoted(internal::long_option(option.long_name)) + " takes one value, not a list");
      }
      for (const toml::node& element : *list) {
        if (auto failure = scalar(option, element, texts)) return failure;
      }
    } else if (auto failure = scalar(option, node, texts)) {
      return failure;
    }
    values.set(option, std::move(texts));
    return std::nullopt;
  }

  // One value, as the text the command line would give it; refused as the command line would refuse it.
  std::optional<ParseError> scalar(const Arg& option, const toml::node& node, std::vector<std::string>& texts) {
    const std::string spelled = internal::long_option(option.long_name);
    std::string text;
    const ValueType type = option.value_type();
    const bool number = detail::is_number(type);
    if (const auto* flag = node.as_boolean(); flag != nullptr && type == ValueType::boolean) {
      text = flag->get() ? "true" : "false";
    } else if (const auto* integer = node.as_integer(); integer != nullptr && number) {
      text = std::to_string(integer->get());
    } else if (const auto* decimal = node.as_floating_point(); decimal != nullptr && type == ValueType::f64) {
      char buffer[64];
      const auto written = std::to_chars(buffer, buffer + sizeof buffer, decimal->get());
      text.assign(buffer, written.ptr);
    } else if (const auto* string = node.as_string();
               string != nullptr && type != ValueType::boolean && !number && option.takes_value()) {
      text = string->get();
    } else {
      const std::string_view wanted = option.is_flag()   ? "true or false"
                                      : option.is_count() ? "an integer"
                                      : type == ValueType::f64 ? "a number"
                                      : number               ? "an integer"
                                                             : "a string";
      return refused(file_, node.source().begin, text::quoted(spelled) + " takes " + std::string(wanted));
    }
    // A count too: one below zero is refused as "-3" would be.
    detail::Converted converted;
    if (const auto fault = detail::convert(option, text, converted); fault != ConversionFault::none) {
      return refused(file_, node.source().begin,
                     ParseError(ErrorKind::invalid_value, {.argument = &option, .value = text, .fault = fault}).message());
    }
    texts.push_back(std::move(text));
    return std::nullopt;
  }

  std::string_view file_;
};

}  // namespace

Result<ConfigValues> read_config(const CheckedTree& tree, std::string_view text, std::string_view file) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!text::is_valid_utf8(text)) return refused(file, {}, "it is not valid UTF-8");
  if (const auto at = stray_character(text)) {
    return refused(file, *at,
                   "a character past ASCII outside a string or a comment, or first after a backslash that ends a "
                   "line, or an escape or control character TOML does not take, where this reader takes none");
  }
  const toml::parse_result parsed = toml::parse(text, file);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    return refused(file, error.source().begin, std::string(error.description()));
  }
  Reader reader(file);
  if (auto failure = reader.table(parsed.table(), tree.root(), {})) return std::move(*failure);
  return std::move(reader.values);
}

Result<ConfigValues> load_config(const CheckedTree& tree, std::string_view path, bool required) {
  std::string text;
  if (const std::error_code error = platform::read_file(path, text)) {
    if (!required && error == std::errc::no_such_file_or_directory) return ConfigValues{};
    return refused(path, {}, "it cannot be read: " + error.message());
  }
  return read_config(tree, text, path);
}

std::optional<std::string> config_path(std::string_view name, const Environment& environment) {
#ifdef _WIN32
  if (const auto app_data = environment.find("APPDATA"); app_data && !app_data->empty()) {
    return std::string(*app_data) + '\\' + std::string(name) + "\\config.toml";
  }
#else
  // The XDG base directories: a relative XDG_CONFIG_HOME is to be ignored.
  if (const auto home = environment.find("XDG_CONFIG_HOME"); home && home->starts_with('/')) {
    return std::string(*home) + '/' + std::string(name) + "/config.toml";
  }
  if (const auto home = environment.find("HOME"); home && !home->empty()) {
    return std::string(*home) + "/.config/" + std::string(name) + "/config.toml";
  }
#endif
  return std::nullopt;
}

Result<ConfigValues> load_config(const CheckedTree& tree, const CommandLine& line, const Arg& option,
                                 std::string_view name) {
  if (const auto given = value_before_config(tree, line.args(), option)) return load_config(tree, *given, true);
  if (const auto usual = config_path(name, line.environment())) return load_config(tree, *usual, false);
  return ConfigValues{};
}

}  // namespace cmdline

// Response files, read as GCC reads them: an object of its own, linked only by a program that asks.
#include "ivrel/cmdline/response_files.h"

#include <optional>
#include <system_error>
#include <utility>

#include "ivrel/platform/filesystem.h"
#include "ivrel/text/utf8.h"

namespace cmdline {
namespace {

constexpr bool is_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

ParseError refused(std::string_view file, std::string_view reason) {
  return ParseError(ErrorKind::response_file, ErrorFacts{.value = file, .reason = reason});
}

// Whether `word` names a response file: `@` and a name, before any `--`, which it notes.
bool names_file(std::string_view word, bool& options_ended) noexcept {
  if (options_ended) return false;
  options_ended = word == "--";
  return word.size() > 1 && word.front() == '@';
}

// The words of `file`, each expanded in turn, appended to `out`; `depth` files hold the one read here.
std::optional<ParseError> expand(std::string_view file, std::size_t depth, bool& options_ended,
                                 std::vector<std::string>& out) {
  if (depth > response_file_depth) {
    return refused(file, "response files name response files more than " + std::to_string(response_file_depth) +
                             " deep");
  }
  std::string text;
  if (const std::error_code error = platform::read_file(file, text)) {
    return refused(file, "it cannot be read: " + error.message());
  }
  auto words = response_file_words(text, file);
  if (!words) return std::move(words).error();
  for (std::string& word : words.value()) {
    if (names_file(word, options_ended)) {
      if (auto failure = expand(std::string_view(word).substr(1), depth + 1, options_ended, out)) return failure;
    } else {
      out.push_back(std::move(word));
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::vector<std::string>> response_file_words(std::string_view text, std::string_view file) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!text::is_valid_utf8(text)) return refused(file, "it is not valid UTF-8");
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = '\0';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 == text.size()) return refused(file, "it ends with a backslash that escapes nothing");
      word += text[++i];
      in_word = true;
    } else if (quote != '\0') {
      if (c == quote) {
        quote = '\0';
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (is_space(c)) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (quote != '\0') return refused(file, std::string("a ") + (quote == '"' ? "double" : "single") +
                                              " quote in it is never closed");
  if (in_word) words.push_back(std::move(word));
  return words;
}

Result<CommandLine> with_response_files(CommandLine line) {
  const auto args = line.args();
  bool options_ended = false;
  std::size_t first = 1;
  while (first < args.size() && !names_file(args[first], options_ended)) ++first;
  if (first >= args.size()) return line;
  // The words before the first file stay as they are; from it on, each is looked at again.
  std::vector<std::string> words(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(first));
  for (std::size_t i = first; i < args.size(); ++i) {
    if (names_file(args[i], options_ended)) {
      if (auto failure = expand(args[i].substr(1), 1, options_ended, words)) return std::move(*failure);
    } else {
      words.emplace_back(args[i]);
    }
  }
  return CommandLine(std::move(words), std::move(line).take_environment());
}

}  // namespace cmdline

// Help wrapped to a width: an object of its own, linked only by a program that asks.
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/help.h"
#include "ivrel/text/unicode.h"

namespace cmdline {
namespace {

// A description this narrow or less starts on the next line instead, under a fixed indent.
constexpr std::size_t kNarrowest = 20;
constexpr std::size_t kNextLineIndent = 10;

// `text` split at its spaces, empty words dropped.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// `text` filled into lines of `width` columns: the first after `first` (of `first_columns`), the others after
// `indent` spaces.
void fill(std::string& out, std::string_view first, std::size_t first_columns, std::string_view text,
          std::size_t indent, std::size_t width) {
  out += first;
  std::size_t column = first_columns;
  bool line_empty = true;
  for (const std::string_view word : words_of(text)) {
    const std::size_t columns = text::unicode::display_width(word);
    if (!line_empty && column + 1 + columns > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += columns;
    line_empty = false;
  }
  out += '\n';
}

// Where an entry's description starts: past its leading spaces, its names and the two spaces or more after
// them; none for a line that is no entry.
std::size_t description_start(std::string_view line) {
  const std::size_t names = line.find_first_not_of(' ');
  if (names == std::string_view::npos) return std::string_view::npos;
  const std::size_t gap = line.find("  ", names);
  if (gap == std::string_view::npos) return std::string_view::npos;
  return line.find_first_not_of(' ', gap);
}

void wrap_line(std::string& out, std::string_view line, std::size_t width) {
  if (text::unicode::display_width(line) <= width) {
    out += line;
    out += '\n';
    return;
  }
  if (line.starts_with("  ")) {
    const std::size_t start = description_start(line);
    if (start != std::string_view::npos) {
      const std::string_view names = line.substr(0, start);
      const std::size_t columns = text::unicode::display_width(names);
      if (columns + kNarrowest <= width) {
        fill(out, names, columns, line.substr(start), columns, width);
      } else {
        std::string_view alone = names.substr(0, names.find_last_not_of(' ') + 1);
        out += alone;
        out += '\n';
        fill(out, std::string(kNextLineIndent, ' '), kNextLineIndent, line.substr(start), kNextLineIndent, width);
      }
      return;
    }
  }
  // "Usage: " first of what the line shows: only styles before it, which take no column.
  const std::size_t usage = line.find("Usage: ");
  const bool usage_line = usage != std::string_view::npos && text::unicode::display_width(line.substr(0, usage)) == 0;
  const std::size_t indent = usage_line ? 7 : 0;
  fill(out, {}, 0, line, indent, width);
}

}  // namespace

std::string wrap_help(std::string_view help, std::size_t width) {
  std::string out;
  std::size_t at = 0;
  while (at < help.size()) {
    const std::size_t end = help.find('\n', at);
    if (end == std::string_view::npos) {
      // A last line without its line break keeps going without one.
      wrap_line(out, help.substr(at), width);
      out.pop_back();
      break;
    }
    wrap_line(out, help.substr(at, end - at), width);
    at = end + 1;
  }
  return out;
}

}  // namespace cmdline

/*
 * Turns assertions that do not hold into exceptions carrying a message and a position, and builds
 * the text of those messages. The throwing functions end in `fail` or `skip`; the ones in `detail`
 * append to a caller's string or return a new one. `compare_message` serves both `fail_compare`,
 * which throws, and `Expect::record_compare`, which records and goes on. Nothing is kept between
 * calls.
 */
#include "ivrel/checkrun/assertions.h"

#include <sstream>
#include <typeinfo>
#include <utility>

#include "author/check_failure.h"
#include "author/type_name.h"
#include "ivrel/text/escape.h"

namespace checkrun {

void fail(std::string message, SourceLocation where) { throw detail::CheckFailure{std::move(message), where}; }

// One line in every report, whatever the reason holds.
void skip(std::string_view reason) { throw detail::CheckSkipped{text::shown(reason)}; }

void check(bool condition, std::string_view expression_text, SourceLocation where) {
  if (!condition) {
    fail("assertion failed: " + std::string{expression_text}, where);
  }
}

// Both operands arrive already rendered and are not escaped again. No source text is passed on, so
// the message names only the relation and the two values.
void fail_eq(std::string_view left_rendered, std::string_view right_rendered, SourceLocation where) {
  fail(detail::compare_message("==", left_rendered, right_rendered), where);
}

namespace detail {

void print_text(std::string& out, std::string_view text) {
  // Quotes and backslashes escaped here; what cannot be shown as it is, and the bound, by the text module.
  std::string escaped;
  // A lower bound only: each quote or backslash in the text adds one more character.
  escaped.reserve(text.size());
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      escaped += '\\';
    }
    escaped += c;
  }
  // The outer quotes are added outside `append_shown`, so the closing one is there even when the
  // text is cut at the bound.
  out += '"';
  text::append_shown(out, escaped);
  out += '"';
}

void print_character(std::string& out, char character) {
  out += '\'';
  if (character == '\'' || character == '\\') {
    out += '\\';
  }
  text::append_shown(out, std::string_view{&character, 1});
  out += '\'';
}

// `value` has lost its type, so it must point to the type that `write` expects. The stream is
// separate from `out`: what a printer wrote before throwing is dropped and only the note appears.
void print_streamed(std::string& out, void (*write)(std::ostream&, const void*), const void* value) {
  std::ostringstream stream;
  try {
    write(stream, value);
  } catch (const std::exception& failure) {
    // A printer that throws must not take the failure it was to show with it.
    out += "<the value's operator<< threw: ";
    text::append_shown(out, failure.what());
    out += '>';
    return;
  }
  text::append_shown(out, stream.str());
}

void print_type_name(std::string& out, std::string_view type) {
  out += "<a value of type ";
  text::append_shown(out, type);
  out += '>';
}

namespace {

// Whether an operand as written has a space outside its brackets and quotes, as `a + b` has, so that
// it reads as one only in parentheses beside the relation.
bool reads_apart(std::string_view operand) {
  // `a + b` has a space at depth 0 and gives true; `f(a, b)` has its only space at depth 1 and
  // gives false.
  int depth = 0;
  char quote = '\0';
  for (std::size_t i = 0; i < operand.size(); ++i) {
    const char c = operand[i];
    if (quote != '\0') {
      if (c == '\\') {
        // Steps over the escaped character, so that the `\"` inside a literal does not end it.
        ++i;
      } else if (c == quote) {
        quote = '\0';
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (c == ' ' && depth == 0) {
      return true;
    }
  }
  return false;
}

void append_operand(std::string& out, std::string_view operand) {
  if (reads_apart(operand)) {
    out += '(';
    out += operand;
    out += ')';
  } else {
    out += operand;
  }
}

}  // namespace

// With `==` and the written operands `a + b` and `c`, the first line is "assertion `left == right`
// failed: (a + b) == c". `left` and `right` go in as they are, so the caller must have rendered
// them.
std::string compare_message(std::string_view relation, std::string_view left, std::string_view right,
                            Written written) {
  std::string message = "assertion `left ";
  message += relation;
  message += " right` failed";
  // One operand's source text is enough to show the expression; with neither, the line ends at
  // "failed".
  if (!written.left.empty() || !written.right.empty()) {
    std::string expression;
    append_operand(expression, written.left);
    expression += ' ';
    expression += relation;
    expression += ' ';
    append_operand(expression, written.right);
    message += ": ";
    text::append_shown(message, expression);
  }
  message += "\n  left: ";
  message += left;
  message += "\n right: ";
  message += right;
  return message;
}

void fail_compare(std::string_view relation, const std::string& left, const std::string& right, SourceLocation where,
                  Written written) {
  fail(compare_message(relation, left, right, written), where);
}

std::string throws_message(std::string_view expected_type, std::string_view what_happened) {
  std::string message = "expected an exception of type ";
  message += expected_type;
  message += ", but ";
  text::append_shown(message, what_happened);
  return message;
}

namespace {

// "TYPE: TEXT" of an exception, for a message.
std::string described(const std::exception& thrown) {
  const char* what = thrown.what();
  // `typeid` on the reference gives the type actually thrown, not std::exception. The null test is
  // needed because a std::string cannot be built from a null pointer.
  return type_name_of(typeid(thrown)) + ": " + (what != nullptr ? what : "(what() is a null pointer)");
}

}  // namespace

std::string throws_other_message(std::string_view expected_type, const std::exception& other) {
  // `described` returns raw text; `throws_message` escapes it once.
  return throws_message(expected_type, "another exception was thrown: " + described(other));
}

std::string thrown_message(const std::exception& thrown) {
  std::string message = "expected no exception, but one was thrown: ";
  text::append_shown(message, described(thrown));
  return message;
}

// An empty result means the message matched, which `Expect::recorded` takes as a pass. An empty
// `containing` is found in every message, so it matches too.
std::string message_mismatch(std::string_view expected_type, std::string_view message, std::string_view containing) {
  if (message.find(containing) != std::string_view::npos) {
    return {};
  }
  std::string text = "the exception of type ";
  text += expected_type;
  text += " did not say what was expected\n message: ";
  print_text(text, message);
  text += "\nexpected: ";
  print_text(text, containing);
  return text;
}

}  // namespace detail

}  // namespace checkrun

// A newcomer's suite for a small string library, in the runner's everyday forms and none of its rarer ones:
// what bench/runner_size.sh builds against each install to weigh the runner's share of a program.
#include <charconv>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <ivrel/checkrun/checkrun.h>

namespace strings {

// Small string functions come first, then the checks that call them, and main passes the
// registered checks to the runner. trim and split hand back views into the caller's text, so that
// text must outlive their results, while join builds a string of its own. parse_int reports
// refused text by throwing, which several checks rely on.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  // A non-blank exists by now, so the backward search finds one too. For "  a b\t" the ends are 2
  // and 4, giving length 4 - 2 + 1 = 3.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // For "a,,b" start goes 0, 2, 3. On the last field end is npos, and substr clamps the huge
    // length to the rest; empty text gives one empty field.
    fields.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return fields;
    }
    start = end + 1;
  }
}

int parse_int(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" is refused by the end test
  // although 12 was read; overflow shows up in error.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
    throw std::invalid_argument{"not a number: '" + std::string{text} + "'"};
  }
  return value;
}

std::string join(const std::vector<std::string_view>& parts, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    joined += i == 0 ? "" : separator;
    joined += parts[i];
  }
  return joined;
}

}  // namespace strings

CHECKRUN_CHECK(trim_both_ends) { CHECKRUN_EXPECT_EQ(strings::trim("  a b\t"), "a b"); }
CHECKRUN_CHECK(trim_empty) { expect.eq(strings::trim(""), ""); }
CHECKRUN_CHECK(trim_blanks_only) { expect.eq(strings::trim(" \t "), ""); }
CHECKRUN_CHECK(split_keeps_empty_fields) {
  const auto fields = strings::split("a,,b", ',');
  checkrun::check_eq(fields.size(), 3U);
  expect.eq(fields, std::vector<std::string_view>{"a", "", "b"});
}
CHECKRUN_CHECK(split_without_separator) { CHECKRUN_CHECK_EQ(strings::split("abc", ',').size(), 1U); }
CHECKRUN_CHECK(join_round_trip) { expect.eq(strings::join(strings::split("a,b", ','), ","), "a,b"); }
CHECKRUN_CHECK(parse_refuses_words) {
  checkrun::check_throws<std::invalid_argument>([] { (void)strings::parse_int("ten"); }, "not a number");
  expect.throws<std::invalid_argument>([] { (void)strings::parse_int(""); });
}
CHECKRUN_CHECK(parse_of_nothing_fails, checkrun::should_panic("not a number")) { (void)strings::parse_int(""); }
CHECKRUN_CHECK(split_a_megabyte, checkrun::ignore("slow")) {
  // 1,048,576 separators leave one more field than that, all empty. The temporary string lives
  // until the full expression ends, so the views never outlast it.
  expect.eq(strings::split(std::string(1 << 20, ','), ',').size(), (1U << 20) + 1);
}

struct Number {
  std::string_view name;
  std::string_view text;
  int value = 0;
};
constexpr Number kNumbers[] = {{"decimal", "42", 42}, {"negative", "-7", -7}, {"zero", "0", 0}};
CHECKRUN_TABLE(parse_int, kNumbers, const Number& row) { expect.eq(strings::parse_int(row.text), row.value); }

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

/*
 * Checks that encode_record and decode_record undo each other for a CheckEnd, and that
 * decode_record gives nothing for text that is not one whole record. The first test sends outcomes
 * through both calls and compares the fields with same(). The second starts from valid records,
 * then cuts, extends or alters them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/isolation.h"

namespace checkrun::detail {
namespace {

// Compares field by field, the sizes and presence of parts first, because the later steps index
// b.ended and read b.failure on the strength of that.
bool same(const CheckEnd& a, const CheckEnd& b) {
  if (a.skipped != b.skipped || a.failure.has_value() != b.failure.has_value() || a.ended.size() != b.ended.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.ended.size(); ++i) {
    if (a.ended[i].resource != b.ended[i].resource || a.ended[i].message != b.ended[i].message ||
        a.ended[i].report != b.ended[i].report) {
      return false;
    }
  }
  return !a.failure || (a.failure->message == b.failure->message && a.failure->file == b.failure->file &&
                        a.failure->line == b.failure->line && a.failure->column == b.failure->column &&
                        a.failure->thrown == b.failure->thrown);
}

// What a child says of its check comes back as it was, whatever bytes the texts hold.
TEST(ChildRecord, ReadsBackWhatWasWritten) {
  // The explicit lengths 12 and 9 keep the NUL bytes, at which a plain literal would end. Texts
  // such as "two\nlines\nand 12\n" look like the record's own lines, and 4294967295 is the largest
  // 32-bit value.
  const std::vector<CheckEnd> cases{
      {},
      {Failure{"plain", "tests/a.cpp", 12, 4, true}},
      {Failure{"", "", 0, 0, false}},
      {Failure{"two\nlines\nand 12\n", "dir\\with\\backslashes.cpp", 4294967295U, 1, false}},
      {Failure{std::string("nul \0 inside", 12), "\xff\xfe", 1, 4294967295U, true}},
      {std::nullopt, "needs a network"},
      {std::nullopt, ""},
      {std::nullopt, std::string("skipped\n\0", 9)},
      {std::nullopt, std::nullopt, {EndFailure{"Server", "left 2 files", "\nreport\n"}, EndFailure{"", "", ""}}},
      {Failure{"failed", "a.cpp", 1, 2, true}, std::nullopt, {EndFailure{"ended\n1\n", "m", "r"}}},
      {std::nullopt, "offline", {EndFailure{"Db", "gone", "\ngone\n"}}},
  };
  for (const auto& end : cases) {
    SCOPED_TRACE(end.failure ? end.failure->message : end.skipped.value_or("passed"));
    const auto decoded = decode_record(encode_record(end));
    // ASSERT, not EXPECT: the next line dereferences the optional.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(same(*decoded, end));
  }
}

// A record cut short, with something after it, or not a record at all is no outcome: the parent then reports how
// the child ended instead.
TEST(ChildRecord, RefusesWhatIsNotAWholeRecord) {
  const std::string whole = encode_record({Failure{"message", "file.cpp", 3, 4, true}});
  const std::string skipped = encode_record({std::nullopt, "offline"});
  const std::string ended = encode_record({std::nullopt, std::nullopt, {EndFailure{"Server", "m", "r"}}});
  std::vector<std::string> cases{"", "passed\n", "checkrun record 1\npassed\nended\n0\n", whole + "x",
                                 encode_record({}) + "more", skipped + "x", "checkrun record 2\nskipped\n",
                                 "checkrun record 2\npassed\n", "checkrun record 2\npassed\nended\n9\n",
                                 ended + "x"};
  for (const std::string& record : {whole, skipped, ended}) {
    // Stops before the full size, so the whole record, which is valid, never gets among the cases.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
      cases.push_back(record.substr(0, cut));
    }
  }
  const std::string record = encode_record({Failure{"m", "f", 1, 2, true}});
  // Each pair spoils one number: a 1 becomes 2, a 2 becomes -2, or a 2 becomes 99999999999, too
  // large for 32 bits.
  for (const auto& [from, to] : {std::pair{"failed\n1\n", "failed\n2\n"}, std::pair{"\n1\n2\n", "\n1\n-2\n"},
                                 std::pair{"\n2\n", "\n99999999999\n"}}) {
    std::string broken = record;
    // If the text is not found, replace throws std::out_of_range, so an unaltered record cannot
    // slip in.
    broken.replace(broken.find(from), std::string_view{from}.size(), to);
    cases.push_back(broken);
  }
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(decode_record(text).has_value());
  }
}

}  // namespace
}  // namespace checkrun::detail

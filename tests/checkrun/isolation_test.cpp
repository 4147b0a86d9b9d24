#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run/isolation.h"

namespace checkrun::detail {
namespace {

bool same(const std::optional<Failure>& a, const std::optional<Failure>& b) {
  if (!a || !b) {
    return a.has_value() == b.has_value();
  }
  return a->message == b->message && a->file == b->file && a->line == b->line && a->column == b->column &&
         a->thrown == b->thrown;
}

// What a child says of its check comes back as it was, whatever bytes the texts hold.
TEST(ChildRecord, ReadsBackWhatWasWritten) {
  const std::vector<std::optional<Failure>> cases{
      std::nullopt,
      Failure{"plain", "tests/a.cpp", 12, 4, true},
      Failure{"", "", 0, 0, false},
      Failure{"two\nlines\nand 12\n", "dir\\with\\backslashes.cpp", 4294967295U, 1, false},
      Failure{std::string("nul \0 inside", 12), "\xff\xfe", 1, 4294967295U, true},
  };
  for (const auto& failure : cases) {
    SCOPED_TRACE(failure ? failure->message : "passed");
    const auto decoded = decode_record(encode_record(failure));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_TRUE(same(*decoded, failure));
  }
}

// A record cut short, with something after it, or not a record at all is no outcome: the parent then reports how
// the child ended instead.
TEST(ChildRecord, RefusesWhatIsNotAWholeRecord) {
  const std::string whole = encode_record(Failure{"message", "file.cpp", 3, 4, true});
  std::vector<std::string> cases{"", "passed\n", "checkrun record 2\npassed\n", whole + "x",
                                 encode_record(std::nullopt) + "more"};
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    cases.push_back(whole.substr(0, cut));
  }
  const std::string record = encode_record(Failure{"m", "f", 1, 2, true});
  for (const auto& [from, to] : {std::pair{"failed\n1\n", "failed\n2\n"}, std::pair{"\n1\n2\n", "\n1\n-2\n"},
                                 std::pair{"\n2\n", "\n99999999999\n"}}) {
    std::string broken = record;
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

// The second file of the registered fixture; with CHECKRUN_FIXTURE_DUPLICATE it names a check as the first does.
#include <string_view>

#include "ivrel/checkrun/checkrun.h"

CHECKRUN_CHECK(beta_should_panic, checkrun::should_panic("expected")) { checkrun::fail("the expected text"); }

CHECKRUN_CHECK(gamma_integration, checkrun::kind(checkrun::CheckKind::integration)) {}

// One check per row: named after the row's name, or its index where rows have none.
struct Sum {
  std::string_view name;
  int left = 0;
  int right = 0;
  int total = 0;
};
constexpr Sum kSums[] = {{"small", 1, 2, 3}, {"wrong", 2, 2, 5}};
CHECKRUN_TABLE(sums, kSums, const Sum& row) { checkrun::check_eq(row.left + row.right, row.total); }

constexpr int kSquares[] = {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100};
CHECKRUN_TABLE(squares, kSquares, int row) { checkrun::check_lt(row, 100); }

// Every expectation that does not hold is listed with its context, and a fatal failure ends the list.
CHECKRUN_CHECK(expectations) {
  expect.eq(std::string_view{"ab"}, "ab");
  expect.eq(std::string_view{"a\"b"}, "ab");
  for (const Sum& sum : kSums) {
    const auto scope = expect.context("sum ", sum.name);
    expect.eq(sum.left + sum.right, sum.total);
  }
  const auto last = expect.context("the last step");
  checkrun::check_ge(1, 2);
}

#ifdef CHECKRUN_FIXTURE_DUPLICATE
CHECKRUN_CHECK(zeta_passes) {}
#endif

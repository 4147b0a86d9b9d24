/*
 * Tests three decisions about a run: which checks are selected, how many threads are used, and
 * whether two checks share a name. The inputs are constants and tables, so no check is run and no
 * real environment variable is read. `select_checks` returns the planned checks along with a count
 * of those dropped, and both are compared for each row.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "options/thread_count.h"
#include "select/selection.h"

namespace checkrun::detail {
namespace {

// The names overlap: "alpha" is part of "alpha_beta" and "delta_alpha", and "beta" is part of
// "alpha_beta", so substring and exact matching give different results. The expected lists below
// depend on each name and flag here.
constexpr std::array descriptors{
    CheckDescriptor{.name = "alpha"},
    CheckDescriptor{.name = "alpha_beta"},
    CheckDescriptor{.name = "beta", .ignore = true},
    CheckDescriptor{.name = "delta_alpha", .should_panic = ShouldPanic::yes()},
    CheckDescriptor{.name = "gamma", .ignore = true, .ignore_message = "slow"},
};
constexpr std::array registration{&descriptors[0], &descriptors[1], &descriptors[2], &descriptors[3],
                                  &descriptors[4]};

// In each row the entries in `selected` and the number in `filtered_out` add up to the five
// descriptors; an ignored check that is only reported still counts as selected.
struct SelectionCase {
  std::string description;
  Options options;
  std::vector<std::string> selected;  // names, with " (ignored)" when only reported
  std::size_t filtered_out;
};

TEST(SelectChecks, FiltersSkipsAndIgnoredChecks) {
  const std::vector<SelectionCase> cases{
      {"no filter keeps all, ignored ones reported",
       Options{},
       {"alpha", "alpha_beta", "beta (ignored)", "delta_alpha", "gamma (ignored)"},
       0},
      {"a filter is a substring", Options{.filters = {"alpha"}}, {"alpha", "alpha_beta", "delta_alpha"}, 2},
      {"matching is case-sensitive", Options{.filters = {"Alpha"}}, {}, 5},
      {"any filter suffices", Options{.filters = {"gamma", "beta"}},
       {"alpha_beta", "beta (ignored)", "gamma (ignored)"}, 2},
      {"exact filters must equal the name", Options{.filters = {"alpha", "beta"}, .exact = true},
       {"alpha", "beta (ignored)"}, 3},
      {"an exact filter that is only a part selects nothing", Options{.filters = {"alph"}, .exact = true}, {}, 5},
      {"skips remove by substring", Options{.skips = {"beta"}},
       {"alpha", "delta_alpha", "gamma (ignored)"}, 2},
      {"skips are substrings even with exact filters",
       Options{.filters = {"alpha", "alpha_beta"}, .skips = {"bet"}, .exact = true}, {"alpha"}, 4},
      {"several skips", Options{.skips = {"beta", "gamma"}}, {"alpha", "delta_alpha"}, 3},
      {"skips apply after filters", Options{.filters = {"alpha"}, .skips = {"delta"}}, {"alpha", "alpha_beta"}, 3},
      {"--include-ignored runs ignored checks", Options{.filters = {"a"}, .ignored = IgnoredMode::include},
       {"alpha", "alpha_beta", "beta", "delta_alpha", "gamma"}, 0},
      {"--ignored keeps only ignored checks and runs them", Options{.ignored = IgnoredMode::only},
       {"beta", "gamma"}, 3},
      {"--ignored with a filter", Options{.filters = {"beta"}, .ignored = IgnoredMode::only}, {"beta"}, 4},
      {"--bench reports every check ignored", Options{.run_checks = false, .filters = {"alpha"}},
       {"alpha (ignored)", "alpha_beta (ignored)", "delta_alpha (ignored)"}, 2},
      {"--exclude-should-panic", Options{.exclude_should_panic = true},
       {"alpha", "alpha_beta", "beta (ignored)", "gamma (ignored)"}, 1},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.description);
    const Selection selection = select_checks(registration, c.options);
    std::vector<std::string> selected;
    for (const PlannedCheck& planned : selection.checks) {
      // The suffix folds the ignored flag into the text, so one vector comparison covers names,
      // order and flags. Under `IgnoredMode::include` "beta" comes without it.
      selected.push_back(std::string{planned.check->name} + (planned.ignored ? " (ignored)" : ""));
    }
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(selection.filtered_out, c.filtered_out);
  }
}

// The first source present decides, and a processor count of 0 turns into 1. A leading plus is
// accepted, so "+3" gives 3, while zero, a minus sign, empty text and a number too large all give
// the same kind of error.
TEST(ResolveThreadCount, OptionThenEnvironmentThenProcessors) {
  struct Case {
    std::optional<std::size_t> option;
    std::optional<std::string> env;
    unsigned hardware;
    // The alternative held tells which outcome is expected: a count, or the exact text of the
    // error.
    std::variant<std::size_t, std::string> expected;
  };
  const std::vector<Case> cases{
      {3, "7", 4, std::size_t{3}},
      {std::nullopt, "7", 4, std::size_t{7}},
      {std::nullopt, "+3", 4, std::size_t{3}},
      {std::nullopt, std::nullopt, 4, std::size_t{4}},
      {std::nullopt, std::nullopt, 0, std::size_t{1}},
      // An option makes a bad setting irrelevant.
      {2, "many", 4, std::size_t{2}},
      {std::nullopt, "many", 4, "CHECKRUN_TEST_THREADS is 'many', should be a positive integer."},
      {std::nullopt, "0", 4, "CHECKRUN_TEST_THREADS is '0', should be a positive integer."},
      {std::nullopt, "", 4, "CHECKRUN_TEST_THREADS is '', should be a positive integer."},
      {std::nullopt, "-2", 4, "CHECKRUN_TEST_THREADS is '-2', should be a positive integer."},
      {std::nullopt, "99999999999999999999999", 4,
       "CHECKRUN_TEST_THREADS is '99999999999999999999999', should be a positive integer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.value_or("(unset)"));
    const auto count = resolve_thread_count(c.option, c.env, c.hardware);
    if (const auto* expected = std::get_if<std::size_t>(&c.expected)) {
      // An ASSERT leaves the whole test at once, so `value()` is not reached for an error and the
      // later rows are not tried.
      ASSERT_TRUE(count.ok()) << count.error().reason;
      EXPECT_EQ(count.value(), *expected);
    } else {
      ASSERT_FALSE(count.ok());
      EXPECT_EQ(count.error().reason, std::get<std::string>(c.expected));
    }
  }
}

TEST(DuplicateName, NamesBothPlacesInAnyOrder) {
  constexpr CheckDescriptor first{.name = "same", .source_path = "a.cpp", .start_line = 3};
  constexpr CheckDescriptor other{.name = "other", .source_path = "b.cpp", .start_line = 5};
  constexpr CheckDescriptor second{.name = "same", .source_path = "c.cpp", .start_line = 9};
  const std::string message = "two checks are named 'same', at a.cpp:3 and at c.cpp:9";
  // In this list the equal names are neighbours; in the next one "other" stands between them. Both
  // are `const` and not `constexpr` because addresses of automatic variables are not constant
  // expressions.
  const std::array sorted{&other, &first, &second};
  const std::array unsorted{&first, &other, &second};
  EXPECT_EQ(duplicate_name(sorted), message);
  EXPECT_EQ(duplicate_name(unsorted), message);
  const std::array unique{&first, &other};
  EXPECT_EQ(duplicate_name(unique), std::nullopt);
  // These five names contain one another but no two are equal, so no duplicate is found.
  EXPECT_EQ(duplicate_name(registration), std::nullopt);
}

}  // namespace
}  // namespace checkrun::detail

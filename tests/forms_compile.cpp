// Handles, built by CTest only: with IVREL_WRONG_READ the value of an optional
// text is read into a number, with IVREL_BAD_DEFAULT a default does not
// convert, with IVREL_NO_VALUE_NAME a value has no name, with
// IVREL_BAD_DECIMAL_BOUND a decimal's bound is no number, with
// IVREL_DOUBLE_BOUNDS a decimal's bounds are doubles (rounded, so refused), and
// the build must fail (all but the first where the handle is defined, naming
// it); without any the same file must build, so that a failure has no other
// cause.
#include <cstdint>
#include <optional>
#include <string_view>

#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/matches.h"

namespace {

constexpr auto kLimit = cmdline::option<cmdline::ValueType::u32>("limit", "N").default_value("10");
constexpr auto kFrom = cmdline::option("from", "FROM");
#if defined(IVREL_BAD_DEFAULT)
constexpr auto kSortOrder = cmdline::option<cmdline::ValueType::u32>("sort_order", "N").default_value("sideways");
#elif defined(IVREL_NO_VALUE_NAME)
constexpr auto kSortOrder = cmdline::option<cmdline::ValueType::u32>("sort_order", "");
#elif defined(IVREL_BAD_DECIMAL_BOUND)
constexpr auto kSortOrder = cmdline::option<cmdline::ValueType::f64>("sort_order", "R").range("0,5", "1");
#elif defined(IVREL_DOUBLE_BOUNDS)
constexpr auto kSortOrder = cmdline::option<cmdline::ValueType::f64>("sort_order", "R").range(0.5, 1.5);
#else
[[maybe_unused]] constexpr auto kRatio = cmdline::option<cmdline::ValueType::f64>("ratio", "R").range(0, 1);
[[maybe_unused]] constexpr auto kGain = cmdline::option<cmdline::ValueType::f64>("gain", "G").range("-0.5", "1.5");
[[maybe_unused]] constexpr auto kJobs = cmdline::option<cmdline::ValueType::u32>("jobs", "N").range(1U, 64);
#endif

}  // namespace

std::uint32_t read_limit(const cmdline::ArgMatches& matches) {
#ifdef IVREL_WRONG_READ
  std::uint32_t limit = matches.get(kFrom);
#else
  std::uint32_t limit = matches.get(kLimit);
#endif
  const std::optional<std::string_view> from = matches.get(kFrom);
  return from ? limit : 0;
}

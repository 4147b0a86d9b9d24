// Handles, built by CTest only: with IVREL_WRONG_READ the value of an optional
// text is read into a number, with IVREL_BAD_DEFAULT a default does not
// convert, with IVREL_NO_VALUE_NAME a value has no name, and the build must
// fail (the last two where the handle is defined, naming it); without any the
// same file must build, so that a failure has no other cause.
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

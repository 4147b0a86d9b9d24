/*
 * Takes the worker count from the first source that is present; a malformed environment value is
 * an error and does not fall back to the processor count.
 */
#include "options/thread_count.h"

#include <limits>

#include "ivrel/text/escape.h"

#include "options/number.h"

namespace checkrun::detail {

Result<std::size_t> resolve_thread_count(std::optional<std::size_t> option, const std::optional<std::string>& env_value,
                                         unsigned hardware) {
  // CHECKRUN_TEST_THREADS is not even looked at in this case, so a bad value there does no harm.
  if (option) {
    return *option;
  }
  if (env_value) {
    const auto count = parse_unsigned(*env_value);
    if (!count.ok() || count.value() == 0 || count.value() > std::numeric_limits<std::size_t>::max()) {
      return Error{"CHECKRUN_TEST_THREADS is " + text::quoted(*env_value) + ", should be a positive integer."};
    }
    return static_cast<std::size_t>(count.value());
  }
  return hardware == 0 ? std::size_t{1} : std::size_t{hardware};
}

}  // namespace checkrun::detail

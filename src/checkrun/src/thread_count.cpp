/*
 * Settles how many threads a run uses: the option wins outright, so the environment value is not
 * even parsed when it is given, and the hardware's count comes last.
 */
#include "thread_count.h"

#include <limits>

namespace checkrun::detail {

Result<std::size_t> resolve_thread_count(std::optional<std::size_t> option, const std::optional<std::string>& env_value,
                                         unsigned hardware) {
  if (option) {
    return *option;
  }
  if (env_value) {
    std::size_t count = 0;
    bool valid = !env_value->empty();
    for (const char c : *env_value) {
      const auto digit = static_cast<std::size_t>(c - '0');
      // Tested before multiplying, so `count` cannot wrap: were the maximum 255, digit 6 would
      // allow at most 24 before it, and 256 is refused.
      if (c < '0' || c > '9' || count > (std::numeric_limits<std::size_t>::max() - digit) / 10) {
        valid = false;
        break;
      }
      count = count * 10 + digit;
    }
    if (!valid || count == 0) {
      return Error{"CHECKRUN_TEST_THREADS is '" + *env_value + "', should be a positive integer."};
    }
    return count;
  }
  return hardware == 0 ? std::size_t{1} : std::size_t{hardware};
}

}  // namespace checkrun::detail

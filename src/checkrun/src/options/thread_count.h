#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/result.h"

namespace checkrun::detail {

/// The number of worker threads: `option` (--test-threads), else `env_value` (CHECKRUN_TEST_THREADS, which
/// must be a positive integer), else `hardware` (the processor count), else 1 when that is 0.
Result<std::size_t> resolve_thread_count(std::optional<std::size_t> option, const std::optional<std::string>& env_value,
                                         unsigned hardware);

}  // namespace checkrun::detail

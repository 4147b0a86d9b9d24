#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <span>
#include <vector>

#include "ivrel/checkrun/check_descriptor.h"
#include "options/options.h"

namespace checkrun::detail {

/// A selected check and whether it is only reported "ignored" instead of run.
struct PlannedCheck {
  const CheckDescriptor* check = nullptr;
  bool ignored = false;

  bool operator==(const PlannedCheck&) const = default;
};

/// The checks a run covers, in registration order, and how many the filters removed.
struct Selection {
  std::vector<PlannedCheck> checks{};
  std::size_t filtered_out = 0;
};

/// Why `checks` cannot be run: two of them share a name, which filters, reports and shards could not tell
/// apart. Names both positions; none when every name is unique.
std::optional<std::string> duplicate_name(std::span<const CheckDescriptor* const> checks);

/// Applies the filters (substring, or equality with --exact; any one suffices), then the skips (substring),
/// then --exclude-should-panic and --ignored; everything removed counts as filtered out. A remaining check is
/// `ignored` when it is marked so and ignored checks are not asked for, or when --bench asked for benchmarks.
Selection select_checks(std::span<const CheckDescriptor* const> checks, const Options& options);

}  // namespace checkrun::detail

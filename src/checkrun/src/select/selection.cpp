/*
 * Decides which checks a run covers. `duplicate_name` looks at the whole list first and a hit ends
 * the run, so the later steps can tell checks apart by name; `select_checks` then passes over the
 * same list once, dropping or planning each check in the order given. The plans hold pointers to
 * the caller's descriptors, which must outlive the selection.
 */
#include "select/selection.h"

#include <algorithm>
#include <string_view>

#include "ivrel/text/escape.h"

namespace checkrun::detail {

namespace {

bool passes_filters(std::string_view name, const Options& options) {
  if (options.filters.empty()) {
    return true;
  }
  return std::any_of(options.filters.begin(), options.filters.end(), [&](const std::string& filter) {
    return options.exact ? name == filter : name.find(filter) != std::string_view::npos;
  });
}

// Skips match as substrings even under --exact: a skip `io` removes `io::read` too.
bool skipped(std::string_view name, const Options& options) {
  return std::any_of(options.skips.begin(), options.skips.end(),
                     [name](const std::string& skip) { return name.find(skip) != std::string_view::npos; });
}

bool kept(const CheckDescriptor& check, const Options& options) {
  if (!passes_filters(check.name, options) || skipped(check.name, options)) {
    return false;
  }
  if (options.exclude_should_panic && check.should_panic.expects_failure()) {
    return false;
  }
  return options.ignored != IgnoredMode::only || check.ignore;
}

// File and line: compilers disagree on the column of a check written through a macro.
std::string position(const CheckDescriptor& check) {
  return std::string{check.source_path} + ":" + std::to_string(check.start_line);
}

}  // namespace

std::optional<std::string> duplicate_name(std::span<const CheckDescriptor* const> checks) {
  const auto in_order = [](const CheckDescriptor* a, const CheckDescriptor* b) { return a->name < b->name; };
  // Lists come sorted by name as a rule (registered checks always): then neighbours alone can share a name.
  std::vector<const CheckDescriptor*> by_name;
  // `by_name` is declared outside the branch because `sorted` may end up viewing its storage.
  std::span<const CheckDescriptor* const> sorted = checks;
  if (!std::is_sorted(checks.begin(), checks.end(), in_order)) {
    by_name.assign(checks.begin(), checks.end());
    // Only pointers in a copy are sorted, so the caller's order stays; being stable, the sort lets
    // the message name the earlier of two equally named checks first.
    std::stable_sort(by_name.begin(), by_name.end(), in_order);
    sorted = by_name;
  }
  const auto same = std::adjacent_find(sorted.begin(), sorted.end(), [](const CheckDescriptor* a, const CheckDescriptor* b) {
    return a->name == b->name;
  });
  if (same == sorted.end()) {
    return std::nullopt;
  }
  return "two checks are named " + text::quoted((*same)->name) + ", at " + position(**same) + " and at " +
         position(**(same + 1));
}

Selection select_checks(std::span<const CheckDescriptor* const> checks, const Options& options) {
  Selection selection;
  for (const CheckDescriptor* check : checks) {
    if (!kept(*check, options)) {
      ++selection.filtered_out;
      continue;
    }
    // Under `IgnoredMode::only` a marked check is planned to run, so `ignored` is false; without
    // `run_checks` every kept check is only reported.
    const bool ignored = (check->ignore && options.ignored == IgnoredMode::report) || !options.run_checks;
    selection.checks.push_back(PlannedCheck{check, ignored});
  }
  return selection;
}

}  // namespace checkrun::detail

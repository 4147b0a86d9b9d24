#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/checkrun/source_location.h"

/// A check written once, where it stands, and found by the runner without a list:
///
///   CHECKRUN_CHECK(trims_both_ends) {
///     checkrun::check(trim("  a ") == "a", "trim(\"  a \") == \"a\"");
///   }
///   CHECKRUN_CHECK(reads_the_network, checkrun::ignore("needs a network")) { ... }
///   CHECKRUN_CHECK(refuses_empty, checkrun::should_panic("empty")) { ... }
///
///   int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }
///
/// The name is a C++ identifier and the check's name in reports; the position is where the macro stands. Two
/// checks of one name in one file do not compile; in two files, the run refuses them at its start.
///
/// The descriptors are constant data that the linker gathers into one section of the program, so registering
/// changes nothing at run time. A check in a static library is found only when the linker takes its object file.
#define CHECKRUN_CHECK(name, ...)                                                                             \
  static void checkrun_check_##name();                                                                        \
  static constexpr ::checkrun::CheckDescriptor checkrun_descriptor_##name =                                   \
      ::checkrun::detail::registered(::checkrun::SourceLocation::current(), #name,                            \
                                     &checkrun_check_##name __VA_OPT__(, ) __VA_ARGS__);                      \
  CHECKRUN_DETAIL_ENTRY static const ::checkrun::CheckDescriptor* const checkrun_entry_##name =                \
      &checkrun_descriptor_##name;                                                                            \
  static void checkrun_check_##name()

#if defined(_WIN32)
// Sorted by name into .rdata by the linker, between the runner's two markers.
#define CHECKRUN_DETAIL_ENTRY __attribute__((used, section(".rdata$checkrun_m")))
#elif defined(__has_attribute) && __has_attribute(retain)
// `retain` keeps the entry through --gc-sections; the section's name gives __start_ and __stop_ symbols.
#define CHECKRUN_DETAIL_ENTRY __attribute__((used, retain, section("checkrun_checks")))
#else
#define CHECKRUN_DETAIL_ENTRY __attribute__((used, section("checkrun_checks")))
#endif

namespace checkrun {

/// A registered check's settings, given after its name.
struct CheckOption {
  bool ignore = false;
  std::optional<std::string_view> ignore_message{};
  ShouldPanic should_panic{};
  CheckKind kind = CheckKind::unit;
};

/// Reported "ignored" without running unless ignored checks are asked for; `reason` follows "ignored, ".
constexpr CheckOption ignore(std::optional<std::string_view> reason = std::nullopt) noexcept {
  return {.ignore = true, .ignore_message = reason};
}
/// Passes only by failing, with a message containing `expected` when given.
constexpr CheckOption should_panic(std::optional<std::string_view> expected = std::nullopt) noexcept {
  return {.should_panic = expected ? ShouldPanic::yes_containing(*expected) : ShouldPanic::yes()};
}
/// The check's class, which picks its time limits.
constexpr CheckOption kind(CheckKind kind) noexcept { return {.kind = kind}; }

/// The checks of CHECKRUN_CHECK in this program, sorted by name (a run refuses two of one name).
[[nodiscard]] std::vector<const CheckDescriptor*> registered_checks();

namespace detail {

// The descriptor of a check that CHECKRUN_CHECK stands for at `where`.
template <class... Options>
constexpr CheckDescriptor registered(SourceLocation where, std::string_view name, CheckFn::Aborting run,
                                     Options... options) {
  // The name's columns, as the macro is written: "CHECKRUN_CHECK(" and the name.
  const unsigned name_col = where.column() == 0 ? 0 : where.column() + 15;
  CheckDescriptor check{.name = name,
                        .source_path = where.file_name(),
                        .start_line = where.line(),
                        .start_col = name_col,
                        .end_line = where.line(),
                        .end_col = name_col == 0 ? 0 : name_col + static_cast<unsigned>(name.size()),
                        .run = run};
  for (const CheckOption& option : {CheckOption{}, CheckOption{options}...}) {
    check.ignore = check.ignore || option.ignore;
    if (option.ignore_message) {
      check.ignore_message = option.ignore_message;
    }
    if (option.should_panic.expects_failure()) {
      check.should_panic = option.should_panic;
    }
    if (option.kind != CheckKind::unit) {
      check.kind = option.kind;
    }
  }
  return check;
}

}  // namespace detail

}  // namespace checkrun

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <string_view>
#include <vector>

#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/checkrun/expect.h"
#include "ivrel/checkrun/fixture.h"
#include "ivrel/checkrun/source_location.h"

/// A check written once, where it stands, and found by the runner without a list:
///
///   CHECKRUN_CHECK(trims_both_ends) {
///     expect.eq(trim("  a "), "a");
///     expect.eq(trim(""), "");
///   }
///   CHECKRUN_CHECK(reads_the_network, checkrun::ignore("needs a network")) { ... }
///   CHECKRUN_CHECK(refuses_empty, checkrun::should_panic("empty")) { ... }
///
///   int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }
///
/// The body's `expect` records expectations that do not hold (see expect.h). The name is a C++ identifier and the
/// check's name in reports; the position is where the macro stands. Two
/// checks of one name in one file do not compile; in two files, the run refuses them at its start.
///
/// The descriptors are constant data that the linker gathers into one section of the program, so registering
/// changes nothing at run time. A check in a static library is found only when the linker takes its object file.
#define CHECKRUN_CHECK(name, ...)                                                                             \
  static void checkrun_check_##name([[maybe_unused]] ::checkrun::Expect& expect);                             \
  static constexpr ::checkrun::CheckDescriptor checkrun_descriptor_##name =                                   \
      ::checkrun::detail::registered(::checkrun::SourceLocation::current(), 15, #name,                        \
                                     &checkrun_check_##name __VA_OPT__(, ) __VA_ARGS__);                      \
  CHECKRUN_DETAIL_ENTRY static const ::checkrun::CheckDescriptor* const checkrun_entry_##name =                \
      &checkrun_descriptor_##name;                                                                            \
  static void checkrun_check_##name([[maybe_unused]] ::checkrun::Expect& expect)

/// A check whose body is handed a fixture (see fixture.h), made for it alone and ended after it; the parameter
/// names its type, and the check's settings follow:
///
///   CHECKRUN_CHECK_WITH(writes_the_index, TempDir& dir, checkrun::retries(1)) { ... dir.path ... }
#define CHECKRUN_CHECK_WITH(name, fixture, ...)                                                               \
  static void checkrun_check_##name(fixture, [[maybe_unused]] ::checkrun::Expect& expect);                    \
  static void checkrun_fixture_##name(::checkrun::Expect& expect) {                                           \
    ::checkrun::detail::run_with_fixture(&checkrun_check_##name, expect, ::checkrun::SourceLocation::current()); \
  }                                                                                                           \
  static constexpr ::checkrun::CheckDescriptor checkrun_descriptor_##name =                                   \
      ::checkrun::detail::registered(::checkrun::SourceLocation::current(), 20, #name,                        \
                                     &checkrun_fixture_##name __VA_OPT__(, ) __VA_ARGS__);                    \
  CHECKRUN_DETAIL_ENTRY static const ::checkrun::CheckDescriptor* const checkrun_entry_##name =                \
      &checkrun_descriptor_##name;                                                                            \
  static void checkrun_check_##name(fixture, [[maybe_unused]] ::checkrun::Expect& expect)

/// One check per row of a constant table, each named after the table and its row and reported, filtered and
/// sharded on its own: `name/ROW`, ROW being the row's `name` member where it has one, else its index.
///
///   struct Case { std::string_view name; std::string_view text; int value; };
///   constexpr Case kNumbers[] = {{"hex", "0x10", 16}, {"decimal", "42", 42}};
///   CHECKRUN_TABLE(parse_number, kNumbers, const Case& row) { expect.eq(parse(row.text), row.value); }
///
/// gives the checks parse_number/hex and parse_number/decimal. A fixture (see fixture.h) may follow the row, made
/// anew for each: `CHECKRUN_TABLE(parse_file, kFiles, const File& row, TempDir& dir) { ... }`.
#define CHECKRUN_TABLE(name, table, ...)                                                                      \
  static void checkrun_rows_##name(__VA_ARGS__, [[maybe_unused]] ::checkrun::Expect& expect);                 \
  static constexpr ::checkrun::SourceLocation checkrun_where_##name = ::checkrun::SourceLocation::current();  \
  using checkrun_table_##name =                                                                               \
      ::checkrun::detail::TableChecks<table, &checkrun_rows_##name, #name, checkrun_where_##name>;            \
  static constexpr auto checkrun_descriptors_##name = checkrun_table_##name::descriptors();                   \
  CHECKRUN_DETAIL_ENTRY static constexpr auto checkrun_entries_##name =                                         \
      ::checkrun::detail::entries_of(checkrun_descriptors_##name);                                            \
  static void checkrun_rows_##name(__VA_ARGS__, [[maybe_unused]] ::checkrun::Expect& expect)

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
  std::optional<unsigned> retries{};
  Death death{};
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
/// Runs it again, up to `count` times, while it fails; one that then passes is reported flaky. Overrules the
/// run's CHECKRUN_RETRIES; `retries(0)` keeps a check from being run again.
constexpr CheckOption retries(unsigned count) noexcept { return {.retries = count}; }

/// A death check: it passes only if its process exits with `status`, its standard error containing `error_text`
/// when given. It runs in a process of its own whatever the run's isolation:
///
///   CHECKRUN_CHECK(refuses_port_zero, checkrun::exits(2, "bad port")) { checked_port(0); }
constexpr CheckOption exits(int status, std::optional<std::string_view> error_text = std::nullopt) noexcept {
  return {.death = Death{Death::Kind::exit_status, static_cast<std::uint32_t>(status), error_text}};
}
/// A death check that passes only if a POSIX signal ends its process (`SIGSEGV`, `SIGTERM`, ...).
constexpr CheckOption killed_by(int signal, std::optional<std::string_view> error_text = std::nullopt) noexcept {
  return {.death = Death{Death::Kind::signal, static_cast<std::uint32_t>(signal), error_text}};
}
/// A death check that passes only if a Windows exception ends its process (`0xC0000005`, an access violation).
constexpr CheckOption ends_by_exception(std::uint32_t code,
                                        std::optional<std::string_view> error_text = std::nullopt) noexcept {
  return {.death = Death{Death::Kind::exception, code, error_text}};
}
/// A death check that passes only if std::abort ends its process, as a failed `assert` does: SIGABRT on POSIX,
/// and on Windows the exit status 3 or the fast-fail exception the C runtime ends with.
constexpr CheckOption aborts(std::optional<std::string_view> error_text = std::nullopt) noexcept {
  return {.death = Death{Death::Kind::abort, 0, error_text}};
}

/// The checks of CHECKRUN_CHECK in this program, sorted by name (a run refuses two of one name).
[[nodiscard]] std::vector<const CheckDescriptor*> registered_checks();

namespace detail {

// The descriptor of a check that a macro of `macro_length` characters and its parenthesis ("CHECKRUN_CHECK(")
// stands for at `where`.
template <class... Options>
constexpr CheckDescriptor registered(SourceLocation where, unsigned macro_length, std::string_view name, CheckFn run,
                                     Options... options) {
  // The name's columns, as the macro is written: the macro and the name.
  const unsigned name_col = where.column() == 0 ? 0 : where.column() + macro_length;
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
    if (option.retries) {
      check.retries = option.retries;
    }
    if (option.death.expected()) {
      check.death = option.death;
    }
  }
  return check;
}

// A string literal as a template argument.
template <std::size_t Size>
struct Literal {
  char text[Size];
  constexpr Literal(const char (&literal)[Size]) noexcept {  // NOLINT: converts a literal
    for (std::size_t i = 0; i < Size; ++i) {
      text[i] = literal[i];
    }
  }
  [[nodiscard]] constexpr std::string_view view() const noexcept { return {text, Size - 1}; }
};

template <class Row>
constexpr bool has_name = requires(const Row& row) { std::string_view{row.name}; };

// The checks of a table written at `Where`: one descriptor per row, whose names live here.
template <const auto& Table, auto Body, Literal Name, const SourceLocation& Where>
struct TableChecks {
  static constexpr std::size_t size = std::size(Table);

  template <std::size_t I>
  static void run_row(Expect& expect) {
    if constexpr (std::is_invocable_v<decltype(Body), decltype(Table[I]), Expect&>) {
      Body(Table[I], expect);
    } else {
      run_with_fixture(Body, Table[I], expect, Where);
    }
  }

  static constexpr std::string_view row_name(std::size_t index, char (&digits)[24]) {
    if constexpr (has_name<std::remove_cvref_t<decltype(Table[0])>>) {
      return std::string_view{Table[index].name};
    } else {
      std::size_t length = 0;
      do {
        digits[length++] = static_cast<char>('0' + index % 10);
        index /= 10;
      } while (index != 0);
      for (std::size_t i = 0; i < length / 2; ++i) {
        const char swapped = digits[i];
        digits[i] = digits[length - 1 - i];
        digits[length - 1 - i] = swapped;
      }
      return {digits, length};
    }
  }

  static constexpr std::size_t names_size() {
    std::size_t total = 0;
    for (std::size_t i = 0; i < size; ++i) {
      char digits[24] = {};
      total += Name.view().size() + 1 + row_name(i, digits).size();
    }
    return total;
  }

  // Every check's name, one after another: "table/row".
  static constexpr auto names = [] {
    std::array<char, names_size() + 1> out{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < size; ++i) {
      char digits[24] = {};
      for (const char c : Name.view()) out[at++] = c;
      out[at++] = '/';
      for (const char c : row_name(i, digits)) out[at++] = c;
    }
    return out;
  }();

  static constexpr std::array<CheckDescriptor, size> descriptors() { return make(std::make_index_sequence<size>{}); }

  template <std::size_t... I>
  static constexpr std::array<CheckDescriptor, size> make(std::index_sequence<I...>) {
    std::array<CheckDescriptor, size> out{registered(Where, 15, {}, CheckFn{&run_row<I>})...};
    std::size_t at = 0;
    for (std::size_t i = 0; i < size; ++i) {
      char digits[24] = {};
      const std::size_t length = Name.view().size() + 1 + row_name(i, digits).size();
      out[i].name = std::string_view{names.data() + at, length};
      // The table's name, where the rows' names are not written.
      out[i].end_col = out[i].start_col + static_cast<unsigned>(Name.view().size());
      at += length;
    }
    return out;
  }
};

template <std::size_t Size>
constexpr std::array<const CheckDescriptor*, Size> entries_of(const std::array<CheckDescriptor, Size>& descriptors) {
  std::array<const CheckDescriptor*, Size> out{};
  for (std::size_t i = 0; i < Size; ++i) {
    out[i] = &descriptors[i];
  }
  return out;
}

}  // namespace detail

}  // namespace checkrun

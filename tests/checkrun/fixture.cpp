// A check executable whose checks end in every way the runner distinguishes; the golden reports are its output.
#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "ivrel/checkrun/checkrun.h"

namespace {

using checkrun::CheckDescriptor;
using checkrun::ShouldPanic;
using checkrun::SourceLocation;

// Run by three descriptors; in fails_without_expected_failure, its returning normally is what
// makes the check fail.
void passes() {}

std::optional<std::string> passes_by_return() { return std::nullopt; }

// The first check holds and lets the function go on, so the failure must name the second
// expression.
void fails_by_check() {
  checkrun::check(1 + 1 == 2, "1 + 1 == 2");
  checkrun::check(1 + 1 == 3, "1 + 1 == 3");
}

// The raw strings keep their inner quotes, since fail_eq is given operands already written out as
// text.
void fails_by_eq() { checkrun::fail_eq(R"("left")", R"("right")"); }

void fails_by_fail() {
  std::cout << "about to fail\n";
  checkrun::fail("explicit failure");
}

std::optional<std::string> fails_by_return() { return "returned failure text"; }

void fails_by_std_exception() { throw std::runtime_error{"out of range"}; }

void fails_by_unknown_throw() { throw 42; }

// Belongs to the compile_only descriptor, so a failure with this text means that the runner called
// it.
void fails_if_run() { checkrun::fail("this check must not run"); }

void fails_needing_network() { checkrun::fail("needs a network, which checks do not have"); }

void fails_with_expected_text() { checkrun::fail("the expected text appears"); }

// Lacks the phrase `expected text`, so it fails the descriptor that asks for that phrase and
// passes the one that accepts any failure.
void fails_with_other_text() { checkrun::fail("some other text"); }

void writes_output() {
  std::cout << "line on stdout\n";
  std::cerr << "line on stderr\n";
  std::clog << "line on clog\n";
}

// The position of a descriptor is where it is written, which is also where its name stands.
constexpr CheckDescriptor described(CheckDescriptor check, SourceLocation where = SourceLocation::current()) {
  // Written out, not taken from `where`, so the reported path is the same in whichever directory
  // this is built.
  check.source_path = "tests/checkrun/fixture.cpp";
  check.start_line = static_cast<unsigned>(where.line());
  check.end_line = check.start_line;
  check.start_col = static_cast<unsigned>(where.column());
  // One past the name's last character: `passes`, with 6 characters, ends 6 columns after its
  // start.
  check.end_col = check.start_col + static_cast<unsigned>(check.name.size());
  return check;
}

// New entries go in by byte order of the name. `fails_with_wrong_message` precedes
// `fails_without_expected_failure` because `_` sorts before `o`.
constexpr std::array checks{
    described({.name = "compile_only_not_run", .compile_only = true, .run = fails_if_run}),
    described({.name = "fails_by_check", .run = fails_by_check}),
    described({.name = "fails_by_eq", .run = fails_by_eq}),
    described({.name = "fails_by_fail", .run = fails_by_fail}),
    described({.name = "fails_by_return", .run = fails_by_return}),
    described({.name = "fails_by_std_exception", .run = fails_by_std_exception}),
    described({.name = "fails_by_unknown_throw", .run = fails_by_unknown_throw}),
    described({.name = "fails_with_wrong_message",
               .should_panic = ShouldPanic::yes_containing("expected text"),
               .run = fails_with_other_text}),
    described({.name = "fails_without_expected_failure", .should_panic = ShouldPanic::yes(), .run = passes}),
    described({.name = "ignored_plain", .ignore = true, .run = passes}),
    described({.name = "ignored_with_reason",
               .ignore = true,
               .ignore_message = "needs a network",
               .run = fails_needing_network}),
    described({.name = "passes", .run = passes}),
    described({.name = "passes_by_expected_failure", .should_panic = ShouldPanic::yes(), .run = fails_with_other_text}),
    described({.name = "passes_by_return", .run = passes_by_return}),
    described({.name = "passes_with_expected_message",
               .should_panic = ShouldPanic::yes_containing("expected text"),
               .run = fails_with_expected_text}),
    described({.name = "writes_output", .run = writes_output}),
};

// Looks for a neighbour pair whose left name is greater than or equal to the right one; equal
// means a duplicate, greater a wrong order. Reaching end() means there is neither.
static_assert(std::ranges::adjacent_find(checks, std::ranges::greater_equal{}, &CheckDescriptor::name) == checks.end(),
              "checks must be sorted by name, without duplicates");

// The result points into the given array, which must outlive it; a temporary would leave the
// pointers dangling.
template <std::size_t N>
constexpr std::array<const CheckDescriptor*, N> addresses_of(const std::array<CheckDescriptor, N>& descriptors) {
  std::array<const CheckDescriptor*, N> addresses{};
  for (std::size_t i = 0; i < N; ++i) {
    addresses[i] = &descriptors[i];
  }
  return addresses;
}

// Can be a compile-time constant because checks has static storage, so its elements' addresses are
// constant expressions.
constexpr auto registration = addresses_of(checks);

}  // namespace

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, registration); }

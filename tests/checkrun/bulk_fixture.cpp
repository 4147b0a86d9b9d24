// Many checks, for the terse format's line breaks: 200 checks, a few failing or ignored at chosen places.
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "ivrel/checkrun/checkrun.h"

namespace {

using checkrun::CheckDescriptor;

constexpr std::size_t check_count = 200;

// Checks at these indices fail: one right after a full line of 87 marks, one in the middle of a line.
constexpr bool fails_at(std::size_t index) { return index == 87 || index == 130; }
constexpr bool ignored_at(std::size_t index) { return index == 5; }

void passes() {}

void fails() { checkrun::fail("failing on purpose"); }

struct Name {
  std::array<char, 16> text{};
  std::size_t size = 0;
};

// "bulk_NNN", with "_fails" appended to failing ones; sorted because the digits are.
constexpr std::array<Name, check_count> names = [] {
  std::array<Name, check_count> all{};
  for (std::size_t i = 0; i < check_count; ++i) {
    Name& name = all[i];
    for (const char c : std::string_view{"bulk_"}) {
      name.text[name.size++] = c;
    }
    name.text[name.size++] = static_cast<char>('0' + i / 100);
    name.text[name.size++] = static_cast<char>('0' + i / 10 % 10);
    name.text[name.size++] = static_cast<char>('0' + i % 10);
    if (fails_at(i)) {
      for (const char c : std::string_view{"_fails"}) {
        name.text[name.size++] = c;
      }
    }
  }
  return all;
}();

constexpr std::array<CheckDescriptor, check_count> checks = [] {
  std::array<CheckDescriptor, check_count> all{};
  for (std::size_t i = 0; i < check_count; ++i) {
    all[i].name = std::string_view{names[i].text.data(), names[i].size};
    all[i].ignore = ignored_at(i);
    all[i].source_path = "tests/checkrun/bulk_fixture.cpp";
    all[i].run = fails_at(i) ? fails : passes;
  }
  return all;
}();

static_assert(std::ranges::adjacent_find(checks, std::ranges::greater_equal{}, &CheckDescriptor::name) == checks.end(),
              "checks must be sorted by name, without duplicates");

constexpr auto registration = [] {
  std::array<const CheckDescriptor*, check_count> addresses{};
  for (std::size_t i = 0; i < check_count; ++i) {
    addresses[i] = &checks[i];
  }
  return addresses;
}();

}  // namespace

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, registration); }

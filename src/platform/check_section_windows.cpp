#include "ivrel/platform/check_section.h"

namespace platform {

namespace {

using Entry = const void*;

// The linker sorts .rdata$ sections by name: the entries of "checkrun_m" stand between these two.
__attribute__((used, section(".rdata$checkrun_a"))) const Entry first_marker = nullptr;
__attribute__((used, section(".rdata$checkrun_z"))) const Entry last_marker = nullptr;

}  // namespace

SectionBounds check_section() noexcept {
  return {reinterpret_cast<std::uintptr_t>(&first_marker) + sizeof(Entry),
          reinterpret_cast<std::uintptr_t>(&last_marker)};
}

}  // namespace platform

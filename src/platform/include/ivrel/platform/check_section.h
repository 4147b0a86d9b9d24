// The test runner's registered checks, gathered by the linker from every object of the program without a list:
// each entry a pointer-sized constant that checkrun/registration.h's CHECKRUN_DETAIL_ENTRY puts in a section of its
// own. Where the section lies is the linker's, and so each system's.
#pragma once

#include <cstdint>

namespace platform {

/// Addresses, not pointers into one array: the entries are separate objects that the linker placed side by side.
struct SectionBounds {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};

/// Where the entries lie: from `begin` up to `end`, which a linker may have padded with zeros. `begin` is 0 where the
/// program registers no check and the system's linker then makes no section.
[[nodiscard]] SectionBounds check_section() noexcept;

}  // namespace platform

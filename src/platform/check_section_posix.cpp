#include "ivrel/platform/check_section.h"

// Defined by the linker around the section "checkrun_checks" when a check is registered; weak, so that a program
// with none links.
extern "C" {
extern const void* const __start_checkrun_checks[] __attribute__((weak));  // NOLINT
extern const void* const __stop_checkrun_checks[] __attribute__((weak));   // NOLINT
}

namespace platform {

SectionBounds check_section() noexcept {
  return {reinterpret_cast<std::uintptr_t>(__start_checkrun_checks),
          reinterpret_cast<std::uintptr_t>(__stop_checkrun_checks)};
}

}  // namespace platform

#include "ivrel/checkrun/registration.h"

#include <algorithm>
#include <cstdint>

#if !defined(_WIN32)
// Defined by the linker around the section when a check is registered; weak, so that a program with none links.
extern "C" {
extern const checkrun::CheckDescriptor* const __start_checkrun_checks[] __attribute__((weak));  // NOLINT
extern const checkrun::CheckDescriptor* const __stop_checkrun_checks[] __attribute__((weak));   // NOLINT
}
#endif

namespace checkrun {

namespace {

using Entry = const CheckDescriptor*;

#if defined(_WIN32)
// The linker sorts .rdata$ sections by name: the entries of "checkrun_m" stand between these two.
__attribute__((used, section(".rdata$checkrun_a"))) const Entry first_marker = nullptr;
__attribute__((used, section(".rdata$checkrun_z"))) const Entry last_marker = nullptr;

std::uintptr_t entries_begin() { return reinterpret_cast<std::uintptr_t>(&first_marker) + sizeof(Entry); }
std::uintptr_t entries_end() { return reinterpret_cast<std::uintptr_t>(&last_marker); }
#else
std::uintptr_t entries_begin() { return reinterpret_cast<std::uintptr_t>(__start_checkrun_checks); }
std::uintptr_t entries_end() { return reinterpret_cast<std::uintptr_t>(__stop_checkrun_checks); }
#endif

}  // namespace

std::vector<const CheckDescriptor*> registered_checks() {
  std::vector<const CheckDescriptor*> checks;
  // By address, not by pointer arithmetic: the entries are separate objects that the linker placed side by side.
  for (std::uintptr_t at = entries_begin(); at != 0 && at < entries_end(); at += sizeof(Entry)) {
    // A linker may pad a section with zeros.
    if (const Entry entry = *reinterpret_cast<const Entry*>(at)) {
      checks.push_back(entry);
    }
  }
  std::stable_sort(checks.begin(), checks.end(),
                   [](const CheckDescriptor* a, const CheckDescriptor* b) { return a->name < b->name; });
  return checks;
}

}  // namespace checkrun

#include "ivrel/checkrun/registration.h"

#include <algorithm>
#include <cstdint>

#include "ivrel/platform/check_section.h"

namespace checkrun {

std::vector<const CheckDescriptor*> registered_checks() {
  using Entry = const CheckDescriptor*;
  std::vector<const CheckDescriptor*> checks;
  const platform::SectionBounds entries = platform::check_section();
  // By address, not by pointer arithmetic: the entries are separate objects that the linker placed side by side.
  for (std::uintptr_t at = entries.begin; at != 0 && at < entries.end; at += sizeof(Entry)) {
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

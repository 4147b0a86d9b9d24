/*
 * Runs a check's body through whichever of the function pointers is set; only returning_ can yield
 * a result, the others end in nullopt.
 */
#include "ivrel/checkrun/check_descriptor.h"

namespace checkrun {

std::optional<std::string> CheckFn::operator()(Expect& expect) const {
  if (returning_ != nullptr) {
    return returning_();
  }
  if (aborting_ != nullptr) {
    aborting_();
  }
  if (expecting_ != nullptr) {
    expecting_(expect);
  }
  return std::nullopt;
}

}  // namespace checkrun

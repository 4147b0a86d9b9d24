/*
 * Calls whichever function is held, the returning one first; an aborting one yields no text.
 */
#include "ivrel/checkrun/check_descriptor.h"

namespace checkrun {

std::optional<std::string> CheckFn::operator()() const {
  if (returning_ != nullptr) {
    return returning_();
  }
  if (aborting_ != nullptr) {
    aborting_();
  }
  return std::nullopt;
}

}  // namespace checkrun

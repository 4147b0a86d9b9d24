/*
 * Gives callers the waitable that a Wakeup holds, by value.
 */
#include "ivrel/platform/wait.h"

namespace platform {

Waitable Wakeup::waitable() const noexcept { return waitable_; }

}  // namespace platform

// Between the fault trap, which is the same on every system, and each system's way of meeting faults: what the
// trap asks of the system, and what the system's handlers tell the trap. A handler may call all of these but `arm`
// and `disarm`.
#pragma once

#include <cstdint>
#include <string_view>

#include "ivrel/platform/wait.h"

namespace platform::fault_detail {

// The trap's: holds the calling thread, which met a fault, until the process is to end.
void hold(std::uint32_t code, bool exception) noexcept;

// The system's.
void pause_ms(int milliseconds) noexcept;
void write_error(std::string_view text) noexcept;
// Wakes the thread waiting in the trap.
void wake_waiter() noexcept;
// Faults are met by the trap's handlers from `arm` until `disarm`.
void arm();
void disarm();
Waitable wake_waitable();
// The wakes already seen, so that a wait does not return for them again.
void drain_wakes();
// Ends the process by the fault met: a signal, or with `exception` the exception of that code.
[[noreturn]] void end_by(std::uint32_t code, bool exception) noexcept;

}  // namespace platform::fault_detail

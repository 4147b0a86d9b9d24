#include "ivrel/platform/faults.h"

#include <array>
#include <atomic>
#include <string_view>

#include "ivrel/platform/exit_hooks.h"
#include "ivrel/platform/process.h"

#include "fault_system.h"

namespace platform {

namespace {

// A handler reaches no object, so what it shares with the trap is static. Slots are claimed and handed on with
// atomics alone, which a handler may use.
enum SlotState : int { free_slot, filling, met, handed_out, told };

struct Slot {
  std::atomic<int> state{free_slot};
  std::atomic<ThreadId> thread{0};
  std::atomic<std::uint32_t> code{0};
  std::atomic<bool> exception{false};
};

struct Shared {
  // A trap exists; faults are trapped while `armed`.
  std::atomic<bool> taken{false};
  std::atomic<bool> armed{false};
  std::atomic<ThreadId> waiter{0};
  std::atomic<bool> stopped{false};
  std::atomic<bool> released{false};
  // The slot of the first fault met.
  std::atomic<int> first{-1};
  std::array<Slot, 32> slots{};
};

Shared shared;

// How long a held thread waits for its fault to be told before it ends the process itself.
constexpr int patience_ms = 10'000;

bool holds(ThreadId thread) noexcept {
  for (const Slot& slot : shared.slots) {
    const int state = slot.state.load();
    if (state != free_slot && state != filling && slot.thread.load() == thread) {
      return true;
    }
  }
  return false;
}

}  // namespace

namespace fault_detail {

// Holds the calling thread, which met a fault, until the process is to end; returns at once where the fault is
// not to be told (no trap, the waiting thread's own fault, a fault in the handling of one). Returning, the thread
// ends the process by its fault.
void hold(std::uint32_t code, bool exception) noexcept {
  const ThreadId self = current_thread_id();
  if (!shared.armed.load() || shared.stopped.load() || self == shared.waiter.load() || holds(self)) {
    return;
  }
  Slot* slot = nullptr;
  for (Slot& candidate : shared.slots) {
    int expected = free_slot;
    if (candidate.state.compare_exchange_strong(expected, filling)) {
      slot = &candidate;
      break;
    }
  }
  if (slot == nullptr) {
    return;
  }
  slot->thread.store(self);
  slot->code.store(code);
  slot->exception.store(exception);
  slot->state.store(met);
  int none = -1;
  shared.first.compare_exchange_strong(none, static_cast<int>(slot - shared.slots.data()));
  wake_waiter();
  for (int waited = 0; slot->state.load() != told; ++waited) {
    if (waited == patience_ms) {
      write_error("error: a fatal fault could not be reported in time; the process ends by it\n");
      return;
    }
    pause_ms(1);
  }
  while (!shared.released.load()) {
    pause_ms(5);
  }
}

}  // namespace fault_detail

std::string describe(const Fault& fault) {
  return fault.exception ? "exception " + exception_text(fault.code) : "signal " + signal_text(fault.code);
}

FaultTrap::FaultTrap() {
  if (shared.taken.exchange(true)) {
    return;
  }
  owner_ = true;
  shared.stopped.store(false);
  shared.released.store(false);
  shared.waiter.store(0);
  fault_detail::arm();
  shared.armed.store(true);
}

FaultTrap::~FaultTrap() {
  if (!owner_ || shared.first.load() >= 0) {
    return;
  }
  shared.armed.store(false);
  fault_detail::disarm();
  shared.taken.store(false);
}

bool FaultTrap::active() const noexcept { return owner_; }

std::optional<Fault> FaultTrap::wait() {
  while (owner_ && !shared.stopped.load()) {
    if (auto fault = take()) {
      return fault;
    }
    const Waitable wake = waitable();
    static_cast<void>(wait_any({&wake, 1}, std::nullopt));
  }
  return std::nullopt;
}

Waitable FaultTrap::waitable() const noexcept { return owner_ ? fault_detail::wake_waitable() : Waitable{}; }

std::optional<Fault> FaultTrap::take() {
  if (!owner_) {
    return std::nullopt;
  }
  shared.waiter.store(current_thread_id());
  // Wakes are taken first: one coming after is for a fault met after the look at the slots.
  fault_detail::drain_wakes();
  for (Slot& slot : shared.slots) {
    int expected = met;
    if (slot.state.compare_exchange_strong(expected, handed_out)) {
      return Fault{slot.thread.load(), slot.code.load(), slot.exception.load()};
    }
  }
  return std::nullopt;
}

void FaultTrap::stop() noexcept {
  if (owner_) {
    shared.stopped.store(true);
    fault_detail::wake_waiter();
  }
}

void FaultTrap::taken(const Fault& fault) noexcept {
  for (Slot& slot : shared.slots) {
    int expected = handed_out;
    if (slot.thread.load() == fault.thread && slot.state.compare_exchange_strong(expected, told)) {
      return;
    }
  }
}

void FaultTrap::end_process() noexcept {
  shared.released.store(true);
  // A held thread ends the process by its own fault; should none be left to, this thread does.
  fault_detail::pause_ms(5'000);
  const int first = shared.first.load();
  if (first >= 0) {
    const Slot& slot = shared.slots[static_cast<std::size_t>(first)];
    fault_detail::end_by(slot.code.load(), slot.exception.load());
  }
  end_now(101);
}

}  // namespace platform

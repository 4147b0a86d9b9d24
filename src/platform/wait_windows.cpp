/*
 * Waits on several handles at once and builds a wakeup from an event object. notify sets the
 * event, and a wait_any watching its handle returns that source's bit. The event is manual-reset,
 * so it stays set and later waits return at once until clear resets it.
 */
#include "ivrel/platform/wait.h"

#include <array>
#include <cstddef>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform {

namespace {

constexpr std::size_t most_sources = 32;

}  // namespace

std::uint32_t wait_any(std::span<const Waitable> sources, std::optional<std::chrono::milliseconds> timeout) {
  std::array<HANDLE, most_sources> handles{};
  const std::size_t count = sources.size() < most_sources ? sources.size() : most_sources;
  for (std::size_t i = 0; i < count; ++i) {
    handles[i] = static_cast<HANDLE>(sources[i].handle);
  }
  const DWORD limit = timeout ? static_cast<DWORD>(timeout->count() < 0 ? 0 : timeout->count()) : INFINITE;
  // WaitForMultipleObjects refuses a count of zero, so without sources the wait is a sleep that
  // ends as a timeout.
  const DWORD woken = count == 0 ? (::Sleep(limit), WAIT_TIMEOUT)
                                 : ::WaitForMultipleObjects(static_cast<DWORD>(count), handles.data(), FALSE, limit);
  if (woken >= WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count) {
    // The lowest signalled index alone is reported: 0b100 for source 2, even when source 3 is
    // signalled too.
    return std::uint32_t{1} << (woken - WAIT_OBJECT_0);
  }
  return 0;
}

Wakeup::Wakeup() { waitable_.handle = ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }

Wakeup::~Wakeup() {
  if (waitable_.handle != nullptr) {
    ::CloseHandle(static_cast<HANDLE>(waitable_.handle));
  }
}

bool Wakeup::valid() const noexcept { return waitable_.handle != nullptr; }

void Wakeup::notify() noexcept { ::SetEvent(static_cast<HANDLE>(waitable_.handle)); }

void Wakeup::clear() noexcept { ::ResetEvent(static_cast<HANDLE>(waitable_.handle)); }

}  // namespace platform

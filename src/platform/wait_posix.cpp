/*
 * Waits on several descriptors at once through poll and builds a wakeup from an eventfd. notify
 * raises the eventfd's counter, which makes the descriptor readable, so a wait_any watching it
 * returns with that source's bit set. The descriptor stays readable until clear reads the counter.
 */
#include "ivrel/platform/wait.h"

#include <array>
#include <cerrno>
#include <cstddef>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t most_sources = 32;

}  // namespace

std::uint32_t wait_any(std::span<const Waitable> sources, std::optional<std::chrono::milliseconds> timeout) {
  std::array<pollfd, most_sources> watched{};
  const std::size_t count = sources.size() < most_sources ? sources.size() : most_sources;
  for (std::size_t i = 0; i < count; ++i) {
    watched[i] = {sources[i].descriptor, POLLIN, 0};
  }
  const int limit = timeout ? static_cast<int>(timeout->count() < 0 ? 0 : timeout->count()) : -1;
  // A signal handled meanwhile ends the wait early, which callers take as a spurious wake.
  if (::poll(watched.data(), static_cast<nfds_t>(count), limit) <= 0) {
    return 0;
  }
  std::uint32_t ready = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Hang-ups and errors count as ready too, since poll reports them unasked. Sources 0 and 2
    // together give 0b101.
    if (watched[i].revents != 0) {
      ready |= std::uint32_t{1} << i;
    }
  }
  return ready;
}

Wakeup::Wakeup() { waitable_.descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

Wakeup::~Wakeup() {
  if (waitable_.descriptor >= 0) {
    ::close(waitable_.descriptor);
  }
}

bool Wakeup::valid() const noexcept { return waitable_.descriptor >= 0; }

void Wakeup::notify() noexcept {
  const eventfd_t one = 1;
  [[maybe_unused]] const auto written = ::write(waitable_.descriptor, &one, sizeof one);
}

// One read takes the whole counter back to zero, so three notifies need one clear.
void Wakeup::clear() noexcept {
  eventfd_t count = 0;
  [[maybe_unused]] const auto got = ::read(waitable_.descriptor, &count, sizeof count);
}

}  // namespace platform

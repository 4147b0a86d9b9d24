// What a process writes to its standard output and error by any route (C stdio, write, a thread it starts, a
// program it starts), collected while it runs code that is not its own, so that its own report keeps a stream to
// itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ivrel/platform/console.h"
#include "ivrel/platform/wait.h"

namespace platform {

/// Bytes collected for one party joined to a capture.
struct Collected {
  /// Written while it was the only party joined.
  std::string alone;
  /// Written while others were joined too: whose they are cannot be told.
  std::string shared;
};

/// While alive, descriptors 1 and 2 lead into a pipe, and the bytes go to the parties joined at the time they are
/// read. On Windows, the C runtime's descriptors and the standard handles.
class DescriptorCapture {
 public:
  /// Who reads the pipe as it fills, so that no writer waits on it for long: a thread of the capture's own, or the
  /// caller, through `waitable` and `read`.
  enum class Reader { own_thread, caller };

  /// Takes the two descriptors over; null, with the system's error, where it cannot.
  [[nodiscard]] static std::unique_ptr<DescriptorCapture> start(std::error_code& error,
                                                                Reader reader = Reader::own_thread);
  /// Gives the descriptors back, as `stop` does.
  ~DescriptorCapture();
  DescriptorCapture(const DescriptorCapture&) = delete;
  DescriptorCapture& operator=(const DescriptorCapture&) = delete;
  DescriptorCapture(DescriptorCapture&&) = delete;
  DescriptorCapture& operator=(DescriptorCapture&&) = delete;

  /// Writes `text` completely to where `stream` led before the capture; false when it could not be written.
  [[nodiscard]] bool write(Stream stream, std::string_view text);

  /// Bytes written from now on go to `collected` too, until `leave`; so do bytes written before that are still in
  /// the pipe, when no other party is joined.
  void join(Collected& collected);
  /// Takes in what has been written so far, then collects no more into `collected`.
  void leave(Collected& collected);
  /// As `leave`, for a party whose thread will not go on (it crashed, say): a C stream locked by another thread is
  /// not waited for, as that thread may be the one that will not go on.
  void abandon(Collected& collected);
  /// With `Reader::caller`: ready when the pipe holds bytes; null where it cannot be waited for (Windows), and
  /// `read` is then called every few milliseconds.
  [[nodiscard]] std::optional<Waitable> waitable() const;
  /// With `Reader::caller`: takes in what the pipe holds, without waiting.
  void read();
  /// Gives the descriptors back; what was written while no party was joined waits for `stop`.
  void release();
  /// Gives the descriptors back, where not yet, and returns what was written while no party was joined. `write`
  /// still works.
  [[nodiscard]] std::string stop();

  class Impl;

 private:
  explicit DescriptorCapture(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

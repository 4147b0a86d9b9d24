#pragma once

#include <memory>
#include <optional>
#include <string>

namespace checkrun::detail {

/// While alive, what an attached thread writes through std::cout, std::cerr or std::clog lands in that
/// thread's buffer; other threads' writes go where they went before. Create and destroy it while no other
/// thread uses those streams; attach and detach from any thread.
class OutputCapture {
 public:
  /// Installs the diverting stream buffers.
  OutputCapture();
  /// Puts the original stream buffers back.
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  OutputCapture(OutputCapture&&) = delete;
  OutputCapture& operator=(OutputCapture&&) = delete;

  /// Sends the calling thread's stream output to `buffer` until `detach`; `buffer` must outlive that.
  void attach(std::string& buffer);
  /// Ends the calling thread's diversion.
  void detach();
  /// Ends every thread's diversion at once: afterwards no buffer is written to, and each can be read.
  void detach_all();
  /// Ends the diversion into `buffer` of a thread that is given up, and returns what it holds; null where that
  /// thread has detached already, and `buffer` is its own again.
  [[nodiscard]] std::optional<std::string> take_over(const std::string& buffer);

 private:
  class Routes;
  class DivertingBuffer;

  std::unique_ptr<Routes> routes_;
  std::unique_ptr<DivertingBuffer> out_;
  std::unique_ptr<DivertingBuffer> err_;
  std::unique_ptr<DivertingBuffer> log_;
};

}  // namespace checkrun::detail

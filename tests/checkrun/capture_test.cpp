/*
 * Checks that capturing is per thread: while an `OutputCapture` exists, a thread's writes to the
 * standard streams go to a buffer between its `attach` and `detach`, and to the stream's former
 * buffer otherwise. String buffers stand behind std::cout and std::cerr so that the uncaptured
 * part can be read too.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "run/capture.h"

namespace checkrun::detail {
namespace {

// Puts a stream's buffer back however the test ends.
class StreamBufferSwap {
 public:
  StreamBufferSwap(std::ostream& stream, std::streambuf* replacement)
      : stream_{stream}, original_{stream.rdbuf(replacement)} {}
  ~StreamBufferSwap() { stream_.rdbuf(original_); }
  StreamBufferSwap(const StreamBufferSwap&) = delete;
  StreamBufferSwap& operator=(const StreamBufferSwap&) = delete;

 private:
  std::ostream& stream_;
  std::streambuf* original_;
};

TEST(OutputCapture, DivertsOnlyAttachedThreadsAndRestoresTheStreams) {
  // Declared before the swaps and so destroyed after them, which keeps the streams from pointing
  // at a dead buffer.
  std::stringbuf out_sink;
  std::stringbuf err_sink;
  const StreamBufferSwap out_swap{std::cout, &out_sink};
  const StreamBufferSwap err_swap{std::cerr, &err_sink};
  std::string worker_buffer;
  {
    OutputCapture capture;
    std::cout << "main before;";
    std::thread worker{[&] {
      std::cout << "worker out " << 42 << ';';
      capture.attach(worker_buffer);
      std::cout << "worker out " << 43 << ';' << std::flush;
      std::cerr << "worker err;";
      std::clog << "worker log;";
      capture.detach();
      std::cerr << "worker err after;";
    }};
    // Joining first orders the writes from both threads and lets `worker_buffer` be read without a
    // lock.
    worker.join();
    std::cout << "main after;";
  }
  EXPECT_EQ(worker_buffer, "worker out 43;worker err;worker log;");
  EXPECT_EQ(out_sink.str(), "main before;worker out 42;main after;");
  EXPECT_EQ(err_sink.str(), "worker err after;");
  EXPECT_EQ(std::cout.rdbuf(), &out_sink);
  EXPECT_EQ(std::cerr.rdbuf(), &err_sink);
}

}  // namespace
}  // namespace checkrun::detail

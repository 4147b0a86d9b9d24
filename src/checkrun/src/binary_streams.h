#pragma once

namespace checkrun::detail {

/// While alive, standard output and error pass "\n" through unchanged (on Windows the C runtime would write
/// "\r\n"); elsewhere it does nothing.
class BinaryStandardStreams {
 public:
  BinaryStandardStreams();
  ~BinaryStandardStreams();
  BinaryStandardStreams(const BinaryStandardStreams&) = delete;
  BinaryStandardStreams& operator=(const BinaryStandardStreams&) = delete;
  BinaryStandardStreams(BinaryStandardStreams&&) = delete;
  BinaryStandardStreams& operator=(BinaryStandardStreams&&) = delete;

#if defined(_WIN32)
 private:
  int out_mode_ = -1;
  int err_mode_ = -1;
#endif
};

}  // namespace checkrun::detail

// C streams written byte for byte on every platform.
#pragma once

#include <cstdio>

namespace platform {

/// While alive, `file` writes "\n" as it is where the C runtime's text mode
/// would write "\r\n" (Windows); elsewhere it changes nothing. What was written
/// meanwhile is flushed before the previous mode comes back.
class BinaryMode {
 public:
  explicit BinaryMode(std::FILE* file);
  ~BinaryMode();
  BinaryMode(const BinaryMode&) = delete;
  BinaryMode& operator=(const BinaryMode&) = delete;
  BinaryMode(BinaryMode&&) = delete;
  BinaryMode& operator=(BinaryMode&&) = delete;

#ifdef _WIN32
 private:
  std::FILE* file_;
  int previous_mode_;
#endif
};

}  // namespace platform

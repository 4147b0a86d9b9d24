/*
 * On Windows, holds stdout and stderr in binary mode for the object's lifetime, so that "\n" is
 * not written as "\r\n"; elsewhere it does nothing.
 */
#include "binary_streams.h"

#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace checkrun::detail {

#if defined(_WIN32)

BinaryStandardStreams::BinaryStandardStreams()
    : out_mode_{_setmode(_fileno(stdout), _O_BINARY)}, err_mode_{_setmode(_fileno(stderr), _O_BINARY)} {}

BinaryStandardStreams::~BinaryStandardStreams() {
  // Flushed before the old modes return, or text still buffered would be written with newlines
  // translated.
  std::fflush(stdout);
  std::fflush(stderr);
  // _setmode reports failure as -1, which leaves no earlier mode to restore.
  if (out_mode_ != -1) {
    _setmode(_fileno(stdout), out_mode_);
  }
  if (err_mode_ != -1) {
    _setmode(_fileno(stderr), err_mode_);
  }
}

#else

BinaryStandardStreams::BinaryStandardStreams() = default;

BinaryStandardStreams::~BinaryStandardStreams() = default;

#endif

}  // namespace checkrun::detail

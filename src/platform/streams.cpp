#include "ivrel/platform/streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace platform {

#ifdef _WIN32

BinaryMode::BinaryMode(std::FILE* file) : file_{file}, previous_mode_{_setmode(_fileno(file), _O_BINARY)} {}

BinaryMode::~BinaryMode() {
  // Still buffered, it would be translated after all.
  std::fflush(file_);
  if (previous_mode_ != -1) {
    _setmode(_fileno(file_), previous_mode_);
  }
}

#else

BinaryMode::BinaryMode(std::FILE*) {}

BinaryMode::~BinaryMode() = default;

#endif

}  // namespace platform

/*
 * Closes a C stream with `fclose`; the pointer must not be null.
 */
#include "ivrel/platform/filesystem.h"

namespace platform {

void FileCloser::operator()(std::FILE* file) const noexcept { std::fclose(file); }

}  // namespace platform

/*
 * Writes text and reports a failed standard output on standard error.
 */
#include "ivrel/platform/console.h"

namespace platform {

bool write_or_report(Stream stream, std::string_view text) {
  std::error_code error;
  if (write(stream, text, error)) return true;
  // For any other stream, only the false result tells.
  if (stream == Stream::out) {
    (void)write(Stream::err, "error: cannot write to standard output: " + error.message() + "\n");
  }
  return false;
}

}  // namespace platform

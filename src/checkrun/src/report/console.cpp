#include "report/console.h"

#include <cerrno>

#include "report/last_error.h"

namespace checkrun::detail {

void StreamOutput::write(std::string_view text) {
  if (!error_) pending_ += text;
}

void StreamOutput::flush() {
  if (error_ || pending_.empty()) {
    return;
  }
  errno = 0;
  if (!(capture_ != nullptr ? capture_->write(stream_, pending_) : platform::write(stream_, pending_))) {
    error_ = last_error();
  }
  pending_.clear();
}
void Console::write_styled(std::string_view text, Color color) {
  if (!colored_) {
    out_.write(text);
    return;
  }
  switch (color) {
    case Color::green:
      out_.write("\x1b[32m");
      break;
    case Color::red:
      out_.write("\x1b[31m");
      break;
    case Color::yellow:
      out_.write("\x1b[33m");
      break;
  }
  out_.write(text);
  out_.write("\x1b[0m");
}

void write_stderr(std::string_view text) {
  // Nothing is left to report a failure to.
  static_cast<void>(platform::write(platform::Stream::err, text));
}

void write_stdout(std::string_view text) {
  // The check's own output: a failure to write it is the check's to notice, as it would be in this process.
  static_cast<void>(platform::write(platform::Stream::out, text));
}

}  // namespace checkrun::detail

/*
 * Creates report files and writes to them so that an error does not stop the run. Logfile makes a
 * line of each result and hands it to a ReportWriter, which flushes every piece; after a failed
 * write later text is dropped, and close returns the first error.
 */
#include "report/logfile.h"

#include <cerrno>
#include <cstdio>

#include "report/last_error.h"

namespace checkrun::detail {

Result<platform::File> create_report_file(std::string_view utf8_path) {
  // Has to come before create_file, which would truncate a file that standard output or standard
  // error already goes to.
  for (const auto stream : {platform::Stream::out, platform::Stream::err}) {
    if (platform::is_file_of(utf8_path, stream)) {
      return Error{stream == platform::Stream::out ? "it is where standard output goes"
                                                   : "it is where standard error goes"};
    }
  }
  std::error_code error;
  platform::File file = platform::create_file(utf8_path, error);
  if (!file) {
    if (error == std::errc::no_such_device_or_address) {
      return Error{"it is a FIFO that no process reads"};
    }
    return Error{error.message()};
  }
  return file;
}

Result<Logfile> Logfile::open(std::string_view utf8_path) {
  auto file = create_report_file(utf8_path);
  if (!file.ok()) {
    return file.error();
  }
  return Logfile{std::move(file).value()};
}

void ReportWriter::write(std::string_view text) {
  if (error_ || text.empty()) {
    return;
  }
  // Cleared so that last_error does not pick up a value left by an earlier call.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() || std::fflush(file_.get()) != 0) {
    error_ = last_error();
  }
}

std::optional<std::error_code> ReportWriter::close() {
  if (file_) {
    errno = 0;
    // The file is released before it is closed, so a second call skips this and returns the same
    // error. An earlier write error is kept over one from fclose.
    if (std::fclose(file_.release()) != 0 && !error_) {
      error_ = last_error();
    }
  }
  return error_;
}

void Logfile::record(const CheckResult& result) {
  if (writer_.failed()) {
    return;
  }
  std::string line;
  switch (result.outcome) {
    case Outcome::passed:
      line = "ok ";
      break;
    case Outcome::failed:
      line = result.over_time_limit ? "failed (time limit exceeded) " : "failed ";
      break;
    case Outcome::ignored:
      line = "ignored ";
      break;
  }
  line += result.check->name;
  line += '\n';
  writer_.write(line);
}

}  // namespace checkrun::detail

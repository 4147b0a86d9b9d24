/*
 * Creates report files and keeps the line-by-line log of finished checks. The first error is held
 * in the Logfile, silences later records and comes out of `close`, so a full disk does not stop
 * the run.
 */
#include "logfile.h"

#include <cerrno>
#include <cstdio>

#include "last_error.h"

namespace checkrun::detail {

Result<platform::File> create_report_file(std::string_view utf8_path) {
  // This has to come before the file is created, since creating it would truncate the very file
  // the stream is writing to.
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

void Logfile::record(const CheckResult& result) {
  if (error_) {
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
  // Cleared so that a value left over from an earlier call is not taken for this write's error.
  errno = 0;
  // Flushing each line hands it to the system at once, so it survives a later crash of the
  // process, and a write error shows up here.
  if (std::fwrite(line.data(), 1, line.size(), file_.get()) != line.size() || std::fflush(file_.get()) != 0) {
    error_ = last_error();
  }
}

std::optional<std::error_code> Logfile::close() {
  // A second call finds the file already released and returns the same answer again.
  if (!file_) {
    return error_;
  }
  errno = 0;
  // `release` gives up ownership first, because fclose ends the stream even when it fails and it
  // must not be closed twice. An earlier write error takes precedence over this one.
  if (std::fclose(file_.release()) != 0 && !error_) {
    error_ = last_error();
  }
  return error_;
}

}  // namespace checkrun::detail

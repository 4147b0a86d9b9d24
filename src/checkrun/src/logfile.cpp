#include "logfile.h"

#include <cerrno>
#include <filesystem>

#include "ivrel/platform/filesystem.h"
#include "ivrel/platform/path.h"
#include "last_error.h"

namespace checkrun::detail {

Result<Logfile> Logfile::open(std::string_view utf8_path) {
  const std::filesystem::path path = platform::path_from_utf8(utf8_path);
  errno = 0;
  std::ofstream stream{path, std::ios::binary | std::ios::trunc};
  if (!stream) {
    return Error{last_error().message()};
  }
  return Logfile{std::move(stream)};
}

void Logfile::record(const CheckResult& result) {
  if (error_) {
    return;
  }
  errno = 0;
  switch (result.outcome) {
    case Outcome::passed:
      stream_ << "ok ";
      break;
    case Outcome::failed:
      stream_ << (result.over_time_limit ? "failed (time limit exceeded) " : "failed ");
      break;
    case Outcome::ignored:
      stream_ << "ignored ";
      break;
  }
  stream_ << result.check->name << '\n';
  stream_.flush();
  if (!stream_) {
    error_ = last_error();
  }
}

std::optional<std::error_code> Logfile::close() {
  errno = 0;
  stream_.close();
  if (!error_ && !stream_) {
    error_ = last_error();
  }
  return error_;
}

}  // namespace checkrun::detail

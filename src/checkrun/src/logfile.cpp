#include "logfile.h"

#include <cerrno>
#include <filesystem>

#include "last_error.h"

namespace checkrun::detail {

Result<Logfile> Logfile::open(std::string_view utf8_path) {
  // Through char8_t so that the path stays UTF-8 where narrow strings are in another code page.
  const std::u8string path_text(utf8_path.begin(), utf8_path.end());
  errno = 0;
  std::ofstream stream{std::filesystem::path{path_text}, std::ios::binary | std::ios::trunc};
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
      stream_ << "failed ";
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

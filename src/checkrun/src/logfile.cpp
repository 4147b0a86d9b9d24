#include "logfile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace checkrun::detail {

Result<Logfile> Logfile::open(std::string_view utf8_path) {
  // Through char8_t so that the path stays UTF-8 where narrow strings are in another code page.
  const std::u8string path_text(utf8_path.begin(), utf8_path.end());
  errno = 0;
  std::ofstream stream{std::filesystem::path{path_text}, std::ios::binary | std::ios::trunc};
  if (!stream) {
    const int code = errno != 0 ? errno : EIO;
    return Error{std::string{utf8_path} + ": " + std::error_code{code, std::generic_category()}.message()};
  }
  return Logfile{std::move(stream)};
}

void Logfile::record(const CheckResult& result) {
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
}

}  // namespace checkrun::detail

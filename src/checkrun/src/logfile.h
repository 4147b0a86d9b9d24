#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "check_result.h"
#include "ivrel/platform/filesystem.h"
#include "result.h"

namespace checkrun::detail {

/// Creates or truncates the file at `utf8_path` for a report of the run. Refused, before anything is written: the
/// file standard output or standard error goes to, which the two would overwrite in turns, and a FIFO that no
/// process reads, which would hold up the run until one did. Otherwise the error's reason is the system's.
Result<platform::File> create_report_file(std::string_view utf8_path);

/// The --logfile: one line per finished check ("ok NAME", "failed NAME", "ignored NAME"). A failed write is kept
/// for `close`, not thrown, so that the run goes on.
class Logfile {
 public:
  /// Creates or truncates the file at `utf8_path`, as `create_report_file` does.
  static Result<Logfile> open(std::string_view utf8_path);

  /// Appends the check's line; after a failed write, nothing more.
  void record(const CheckResult& result);

  /// Closes the file; the first error of a write or of the close, if any.
  [[nodiscard]] std::optional<std::error_code> close();

 private:
  explicit Logfile(platform::File file) : file_{std::move(file)} {}

  platform::File file_;
  std::optional<std::error_code> error_{};
};

}  // namespace checkrun::detail

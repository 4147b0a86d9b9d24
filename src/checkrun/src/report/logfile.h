#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "common/check_result.h"
#include "ivrel/platform/filesystem.h"
#include "common/result.h"

namespace checkrun::detail {

/// Creates or truncates the file at `utf8_path` for a report of the run. Refused, before anything is written: the
/// file standard output or standard error goes to, which the two would overwrite in turns, and a FIFO that no
/// process reads, which would hold up the run until one did. Otherwise the error's reason is the system's.
Result<platform::File> create_report_file(std::string_view utf8_path);

/// A report file written piece by piece. A failed write is kept for `close`, not thrown, so that the run goes on;
/// after one, nothing more is written.
class ReportWriter {
 public:
  explicit ReportWriter(platform::File file) : file_{std::move(file)} {}

  /// Writes `text` and flushes it, so that a run that ends abruptly leaves what came before.
  void write(std::string_view text);
  /// Closes the file; the first error of a write or of the close, if any.
  [[nodiscard]] std::optional<std::error_code> close();
  /// Whether a write has failed.
  [[nodiscard]] bool failed() const noexcept { return error_.has_value(); }

 private:
  platform::File file_;
  std::optional<std::error_code> error_{};
};

/// The --logfile: one line per finished check ("ok NAME", "failed NAME", "ignored NAME"). A failed write is kept
/// for `close`, not thrown, so that the run goes on.
class Logfile {
 public:
  /// Creates or truncates the file at `utf8_path`, as `create_report_file` does.
  static Result<Logfile> open(std::string_view utf8_path);

  /// Appends the check's line; after a failed write, nothing more.
  void record(const CheckResult& result);

  /// Closes the file; the first error of a write or of the close, if any.
  [[nodiscard]] std::optional<std::error_code> close() { return writer_.close(); }

 private:
  explicit Logfile(platform::File file) : writer_{std::move(file)} {}

  ReportWriter writer_;
};

}  // namespace checkrun::detail

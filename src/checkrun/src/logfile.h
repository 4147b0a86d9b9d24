#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "check_result.h"
#include "result.h"

namespace checkrun::detail {

/// The --logfile: one line per finished check ("ok NAME", "failed NAME", "ignored NAME"). A failed write is kept
/// for `close`, not thrown, so that the run goes on.
class Logfile {
 public:
  /// Creates or truncates the file at `utf8_path`; the error's reason is the system's.
  static Result<Logfile> open(std::string_view utf8_path);

  /// Appends the check's line; after a failed write, nothing more.
  void record(const CheckResult& result);

  /// Closes the file; the first error of a write or of the close, if any.
  [[nodiscard]] std::optional<std::error_code> close();

 private:
  explicit Logfile(std::ofstream stream) : stream_{std::move(stream)} {}

  std::ofstream stream_;
  std::optional<std::error_code> error_{};
};

}  // namespace checkrun::detail

#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "check_result.h"
#include "result.h"

namespace checkrun::detail {

/// The --logfile: one line per finished check ("ok NAME", "failed NAME", "ignored NAME").
class Logfile {
 public:
  /// Creates or truncates the file at `utf8_path`; the error's reason is the system's.
  static Result<Logfile> open(std::string_view utf8_path);

  /// Appends the check's line.
  void record(const CheckResult& result);

 private:
  explicit Logfile(std::ofstream stream) : stream_{std::move(stream)} {}

  std::ofstream stream_;
};

}  // namespace checkrun::detail

#pragma once

#include <string>
#include <utility>

#include "ivrel/checkrun/source_location.h"

namespace checkrun::detail {

/// What `fail` throws. Deliberately not a std::exception, so that a check's own `catch (const std::exception&)`
/// does not swallow a failed assertion.
class CheckFailure {
 public:
  /// A failure with its message and the position of the failing assertion.
  CheckFailure(std::string message, SourceLocation where) : message_{std::move(message)}, where_{where} {}

  /// The failure message, possibly several lines.
  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  /// Where the failing assertion stands.
  [[nodiscard]] const SourceLocation& where() const noexcept { return where_; }

 private:
  std::string message_;
  SourceLocation where_;
};

/// What `skip` throws: the check ends as ignored, with its reason. Not a std::exception, for the same reason.
class CheckSkipped {
 public:
  explicit CheckSkipped(std::string reason) : reason_{std::move(reason)} {}

  /// Why, as shown after "ignored, "; may be empty.
  [[nodiscard]] const std::string& reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

}  // namespace checkrun::detail

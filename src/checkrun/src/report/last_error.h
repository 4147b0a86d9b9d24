#pragma once

#include <cerrno>
#include <system_error>

namespace checkrun::detail {

/// The error of the stream operation that just failed; EIO where the C library left errno at 0, as some do.
inline std::error_code last_error() { return std::error_code{errno != 0 ? errno : EIO, std::generic_category()}; }

}  // namespace checkrun::detail

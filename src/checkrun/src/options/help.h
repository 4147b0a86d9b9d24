#pragma once

#include <string>
#include <string_view>

namespace checkrun::detail {

/// The --help text: usage line with `program`, the options, and how filters, ordering and capture work.
std::string help_text(std::string_view program);

}  // namespace checkrun::detail

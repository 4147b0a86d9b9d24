#pragma once

#include <string>
#include <typeinfo>

namespace checkrun::detail {

/// The type as the source names it ("std::out_of_range"), where the C++ runtime can tell; else its mangled name.
std::string type_name_of(const std::type_info& type);

}  // namespace checkrun::detail

/*
 * Gives a type's readable name by demangling it where the C++ ABI header exists, and falls back to
 * type.name() where it does not or where demangling fails.
 */
#include "author/type_name.h"

#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define CHECKRUN_HAS_CXXABI 1
#endif

namespace checkrun::detail {

std::string type_name_of(const std::type_info& type) {
#ifdef CHECKRUN_HAS_CXXABI
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
  const std::unique_ptr<char, decltype(&std::free)> name{abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free};
  if (status == 0 && name) {
    return name.get();
  }
#endif
  return type.name();
}

}  // namespace checkrun::detail

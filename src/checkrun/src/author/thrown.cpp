#include "author/thrown.h"

#include <exception>
#include <string_view>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define CHECKRUN_HAS_CXXABI 1
#endif

#include "author/type_name.h"
#include "ivrel/text/escape.h"

namespace checkrun::detail {

namespace {

// The type of the exception being handled, as the source names it; empty where the C++ runtime cannot tell.
std::string handled_exception_type() {
#ifdef CHECKRUN_HAS_CXXABI
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type == nullptr ? std::string{} : type_name_of(*type);
#else
  return {};
#endif
}

// "WHO threw TYPE: TEXT", where TEXT is what the exception says of itself.
std::string threw(std::string_view who, std::string_view type, std::string_view text) {
  std::string message{who};
  message += " threw ";
  message += type.empty() ? std::string_view{"an exception of unknown type"} : type;
  message += ": ";
  message += text;
  return message;
}

// A thrown text is anybody's bytes: shown escaped and cut, unlike a what(), which the check's author words.
std::string threw_text(std::string_view who, std::string_view type, std::string_view text) {
  return threw(who, type, text::quoted(text));
}

}  // namespace

std::string thrown_message(std::string_view who) {
  try {
    throw;
  } catch (const std::exception& error) {
    const char* what = error.what();
    return threw(who, handled_exception_type(), what != nullptr ? what : "(what() is a null pointer)");
  } catch (const std::string& text) {
    return threw_text(who, "std::string", text);
  } catch (const std::string_view& text) {
    return threw_text(who, "std::string_view", text);
  } catch (const char* text) {
    return text != nullptr ? threw_text(who, "const char*", text) : threw(who, "const char*", "a null pointer");
  } catch (...) {
    const std::string type = handled_exception_type();
    return std::string{who} + " threw " + (type.empty() ? std::string{"an exception of unknown type"} : type);
  }
}

}  // namespace checkrun::detail

// Styles of the texts a person reads on a terminal: "error:" bold red, the
// argument or value at fault yellow, "tip:" green, "Usage:" and section
// headings bold and underlined, option and command names bold. Plain, every
// text is the same byte for byte as without styles.
#pragma once

#include <string_view>

namespace cmdline {

/// What goes before each kind of text, and what ends it.
struct Styles {
  std::string_view error{};    ///< "error:"
  std::string_view value{};    ///< an argument or value at fault
  std::string_view tip{};      ///< "tip:" and what it suggests
  std::string_view heading{};  ///< "Usage:", "Options:", ...
  std::string_view literal{};  ///< an option or command name, as typed
  std::string_view reset{};    ///< ends any of the above

  [[nodiscard]] constexpr bool plain() const noexcept { return reset.empty(); }
};

/// No styles: the texts as they are.
inline constexpr Styles plain_styles{};

/// ANSI SGR sequences, which POSIX terminals and Windows consoles in virtual-terminal mode show as styles.
inline constexpr Styles ansi_styles{.error = "\x1b[1;31m",
                                    .value = "\x1b[33m",
                                    .tip = "\x1b[32m",
                                    .heading = "\x1b[1;4m",
                                    .literal = "\x1b[1m",
                                    .reset = "\x1b[0m"};

/// Whether a stream gets styles, as the conventions of colour on terminals have it: `CLICOLOR_FORCE` set
/// (and not "0") always; else never when `NO_COLOR` is set and not empty or `TERM` is "dumb"; else when the
/// stream is a terminal. Each variable is its value, or null when it is not set.
[[nodiscard]] constexpr bool wants_styles(bool terminal, const char* no_color, const char* term,
                                          const char* clicolor_force) noexcept {
  if (clicolor_force != nullptr && std::string_view(clicolor_force) != "0") return true;
  if (no_color != nullptr && *no_color != '\0') return false;
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  return terminal;
}

}  // namespace cmdline

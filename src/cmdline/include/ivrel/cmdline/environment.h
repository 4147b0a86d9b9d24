// The environment variables a parse reads values from, as UTF-8 texts.
//
// A snapshot, owned: a parse result may hold views into it, so it must outlive
// the result, as the command line must. `CommandLine(argc, argv)` takes the
// process's own; tests and programs that read their settings elsewhere build
// one from texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmdline {

class Environment {
 public:
  /// No variable is set.
  Environment() = default;
  /// Variables as "NAME=VALUE" texts; an entry without '=' after its first character is ignored,
  /// and of two entries of one name the first counts.
  explicit Environment(std::vector<std::string> entries);
  /// The process's environment as it is now, in UTF-8 on every platform. On Windows the UTF-16
  /// block is read; a lone surrogate there becomes bytes that are not valid UTF-8, which a parse
  /// refuses as a value rather than reading a mangled text.
  [[nodiscard]] static Environment of_process();

  // Copies and moves keep every view valid: each copy views its own texts, and a move leaves the
  // texts where they are.
  Environment(const Environment& other) : Environment(other.entries_) {}
  Environment& operator=(const Environment& other) {
    if (this != &other) *this = Environment(other.entries_);
    return *this;
  }
  Environment(Environment&&) noexcept = default;
  Environment& operator=(Environment&&) noexcept = default;
  ~Environment() = default;

  /// The value of the variable `name`; none when it is not set. On Windows, where names ignore
  /// case, `Path` finds `PATH`. The view is valid while this environment lives.
  [[nodiscard]] std::optional<std::string_view> find(std::string_view name) const& noexcept;
  std::optional<std::string_view> find(std::string_view name) const&& = delete;

  /// Whether no variable is set.
  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }

 private:
  std::vector<std::string> entries_;
};

}  // namespace cmdline

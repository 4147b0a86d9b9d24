#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace checkrun {

class Expect;

/// A check's class; it would pick the time thresholds of a time report, the runner reads nothing else from it.
enum class CheckKind { unit, integration, documentation };

/// Whether a check passes only by failing, optionally with a text its failure message must contain.
class ShouldPanic {
 public:
  /// The check must not fail (the default).
  static constexpr ShouldPanic no() noexcept { return ShouldPanic{}; }
  /// The check passes only if it fails, whatever the message.
  static constexpr ShouldPanic yes() noexcept { return ShouldPanic{true, std::nullopt}; }
  /// The check passes only if it fails with a message containing `expected`.
  static constexpr ShouldPanic yes_containing(std::string_view expected) noexcept {
    return ShouldPanic{true, expected};
  }

  /// Same as `no()`.
  constexpr ShouldPanic() noexcept = default;

  /// True when the check is expected to fail.
  [[nodiscard]] constexpr bool expects_failure() const noexcept { return expects_failure_; }
  /// The text the failure message must contain, if any.
  [[nodiscard]] constexpr std::optional<std::string_view> expected_message() const noexcept { return expected_; }

 private:
  constexpr ShouldPanic(bool expects_failure, std::optional<std::string_view> expected) noexcept
      : expects_failure_{expects_failure}, expected_{expected} {}

  bool expects_failure_ = false;
  std::optional<std::string_view> expected_{};
};

/// How the process of a death check must end for it to pass: with an exit status, by a signal (POSIX), by an
/// exception code (Windows), or by std::abort wherever it runs; optionally with a text its standard error must
/// contain. Such a check always runs in a process of its own, whatever the run's isolation.
class Death {
 public:
  enum class Kind { none, exit_status, signal, exception, abort };

  /// Not a death check (the default).
  constexpr Death() noexcept = default;
  constexpr Death(Kind kind, std::uint32_t code, std::optional<std::string_view> error_text) noexcept
      : kind_{kind}, code_{code}, error_text_{error_text} {}

  /// True for a death check.
  [[nodiscard]] constexpr bool expected() const noexcept { return kind_ != Kind::none; }
  [[nodiscard]] constexpr Kind kind() const noexcept { return kind_; }
  /// The exit status, signal number or exception code.
  [[nodiscard]] constexpr std::uint32_t code() const noexcept { return code_; }
  /// What its standard error must contain, if anything.
  [[nodiscard]] constexpr std::optional<std::string_view> error_text() const noexcept { return error_text_; }

 private:
  Kind kind_ = Kind::none;
  std::uint32_t code_ = 0;
  std::optional<std::string_view> error_text_{};
};

/// A check's body: a function that fails by aborting (see assertions.h), one that also records expectations that
/// did not hold (see expect.h), or one that returns its failure text (nullopt = passed). Built implicitly from
/// any of these plain function pointers.
class CheckFn {
 public:
  /// A check that passes by returning and fails by aborting.
  using Aborting = void (*)();
  /// A check that returns its failure text, or nullopt when it passed; it may abort too.
  using Returning = std::optional<std::string> (*)();
  /// A check that records failed expectations in the Expect it is given, and may abort.
  using Expecting = void (*)(Expect&);

  /// No function; the runner reports such a check as failed.
  constexpr CheckFn() noexcept = default;
  /// Wraps an aborting check.
  constexpr CheckFn(Aborting function) noexcept : aborting_{function} {}
  /// Wraps a returning check.
  constexpr CheckFn(Returning function) noexcept : returning_{function} {}
  /// Wraps a check with expectations.
  constexpr CheckFn(Expecting function) noexcept : expecting_{function} {}

  /// True when a function is held.
  [[nodiscard]] constexpr bool has_function() const noexcept {
    return aborting_ != nullptr || returning_ != nullptr || expecting_ != nullptr;
  }
  /// Calls the function: the returned failure text, or nullopt; what it throws passes through. An expecting
  /// function records into `expect`.
  std::optional<std::string> operator()(Expect& expect) const;

 private:
  Aborting aborting_ = nullptr;
  Returning returning_ = nullptr;
  Expecting expecting_ = nullptr;
};

/// One check: immutable, constexpr-constructible, never freed. Fields in the order of the descriptor table.
struct CheckDescriptor {
  /// Unique name, shown in every report line and matched by filters.
  std::string_view name{};
  /// Skipped (reported "ignored") unless ignored checks are asked for.
  bool ignore = false;
  /// Reason shown after "ignored, ".
  std::optional<std::string_view> ignore_message{};
  /// File holding the check, relative to the project root; also where a returned failure is reported.
  std::string_view source_path{};
  /// 1-based line of the check's name in `source_path`.
  unsigned start_line = 0;
  /// 1-based column where the name begins.
  unsigned start_col = 0;
  /// Line where the name ends.
  unsigned end_line = 0;
  /// Column just past the name's last character.
  unsigned end_col = 0;
  /// Whether the check passes only by failing.
  ShouldPanic should_panic{};
  /// Only built, never run: reported "ok" without calling `run`.
  bool compile_only = false;
  /// Carried for reports; the runner calls `run` as usual, which is where such a check does its build.
  bool expect_compile_failure = false;
  /// The check's class.
  CheckKind kind = CheckKind::unit;
  /// The check itself.
  CheckFn run{};
  /// How many times it runs again after failing, before it is reported failed; one that then passes is reported
  /// flaky. Unset: as many as the run says (CHECKRUN_RETRIES, else none).
  std::optional<unsigned> retries{};
  /// Where set, the check passes only if its process ends so; `should_panic` then has no say.
  Death death{};
};

}  // namespace checkrun

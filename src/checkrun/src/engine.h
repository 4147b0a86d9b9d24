#pragma once

#include <chrono>
#include <cstddef>
#include <span>

#include "check_result.h"
#include "selection.h"

namespace checkrun::detail {

/// What the engine tells while checks run. Calls never overlap; they come from worker threads and the
/// calling thread, under the engine's lock, so they must not call back into the engine.
class EngineEvents {
 public:
  virtual ~EngineEvents() = default;
  /// A check is about to run (or to be reported ignored).
  virtual void check_started(const CheckDescriptor& check) = 0;
  /// A check has been running longer than the limit; told once per check.
  virtual void check_slow(const CheckDescriptor& check) = 0;
  /// A check finished.
  virtual void check_finished(CheckResult result) = 0;
};

/// How the engine runs checks.
struct EngineSettings {
  /// Worker threads; never more are started than there are checks.
  std::size_t threads = 1;
  /// Collect each check's stream output instead of letting it through.
  bool capture = true;
  /// Start no new check after one failed.
  bool fail_fast = false;
  /// When a running check is reported slow.
  std::chrono::steady_clock::duration slow_after = std::chrono::seconds{60};
};

/// Runs the planned checks on a fixed pool of workers, taking them in order; returns when all have
/// finished. The calling thread watches for slow checks.
void run_checks(std::span<const PlannedCheck> plan, const EngineSettings& settings, EngineEvents& events);

}  // namespace checkrun::detail

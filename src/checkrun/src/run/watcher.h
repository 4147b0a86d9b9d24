#pragma once

#include "run/board.h"
#include "run/recovery.h"

namespace checkrun::detail {

/// Watches a run, from the calling thread or, run serially, from a thread of its own: reads what the checks write past their streams as it comes, so that
/// no writer waits on a full pipe, tells of the faults threads meet and of checks running past the limit. One
/// thread does all of it, so that a run costs no more threads than it has; it sleeps until one of these or a
/// word on the board.
class Watcher {
 public:
  Watcher(RunBoard& board, Recovery& recovery) : board_{board}, recovery_{recovery} {}

  /// Until the board says to stop or, `for_threads`, until every thread of the run has ended, making their
  /// reports too.
  void watch(bool for_threads);

 private:
  RunBoard& board_;
  Recovery& recovery_;
};

}  // namespace checkrun::detail

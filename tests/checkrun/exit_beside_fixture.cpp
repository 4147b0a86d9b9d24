// A check that ends its process while another runs beside it: the other waits until the exit has begun, and
// must be reported as it went, never blamed for the exit. Run with two threads; run alone or in processes of
// their own, each stops waiting after a while and goes on as if the other had been there. And a check that
// never ends, for time limits.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "ivrel/checkrun/checkrun.h"

namespace {

std::atomic<bool> waiting{false};
std::atomic<bool> exiting{false};

// Bounded, so that a run in which the other check is elsewhere still ends.
void wait_for(const std::atomic<bool>& flag) {
  for (int i = 0; i < 200 && !flag.load(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
}

}  // namespace

CHECKRUN_CHECK(waits_beside_an_exit) {
  waiting.store(true);
  wait_for(exiting);
  // Long enough for the exit's handlers to run meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds{200});
  std::cout << "still here\n";
}

CHECKRUN_CHECK(exits_beside_a_waiting_check) {
  wait_for(waiting);
  exiting.store(true);
  std::exit(0);
}

#if !defined(_WIN32) || defined(_UCRT)
CHECKRUN_CHECK(quick_exits_beside_a_waiting_check) {
  wait_for(waiting);
  exiting.store(true);
  std::quick_exit(0);
}
#else
// There all the same, so that every system counts the same checks.
CHECKRUN_CHECK(quick_exits_beside_a_waiting_check, checkrun::ignore("this C runtime has no quick_exit")) {}
#endif

CHECKRUN_CHECK(underscore_exits_beside_a_waiting_check) {
  wait_for(waiting);
  exiting.store(true);
  std::_Exit(0);
}

// Stopped only by a time limit.
CHECKRUN_CHECK(hangs_for_ever) {
  std::cout << "waiting for ever" << std::endl;
  while (true) {
    std::this_thread::sleep_for(std::chrono::seconds{1});
  }
}

CHECKRUN_CHECK(zz_after_passes) {}

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

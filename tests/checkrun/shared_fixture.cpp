// A check executable whose checks share resources made once for the run: one that they use together, one that
// cannot be set up, one that skips, two that fail to end (one by ending its process); the goldens are its output.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>

#include "ivrel/checkrun/checkrun.h"

namespace {

// How many Servers this process has made.
std::atomic<int> servers_made{0};

}  // namespace

// Made once however many checks ask at once: slow to start, so that they do.
struct Server {
  Server() {
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    ++servers_made;
    std::cout << "server started\n";
  }
  ~Server() { std::cout << "server stopped\n"; }
  [[nodiscard]] std::string ping() const { return "pong"; }
};

struct Database {
  // Made with the server it needs, which is then ended after it.
  explicit Database(checkrun::Expect& own) : server{own.shared<Server>()} {}
  const Server& server;
};

struct Unreachable {
  Unreachable() { throw std::runtime_error{"no route to host"}; }
};

struct Offline {
  Offline() { checkrun::skip("the network is down"); }
};

struct LeavesAMess {
  ~LeavesAMess() noexcept(false) { checkrun::fail("left 2 files behind"); }
};

// Looks at the end for what its checks left open, through its own Expect.
struct CountsOpenFiles {
  explicit CountsOpenFiles(checkrun::Expect& own) : own_{own} {}
  ~CountsOpenFiles() { own_.eq(open_files.load(), 0); }
  checkrun::Expect& own_;
  std::atomic<int> open_files{0};
};

struct Row {
  int index;
};
constexpr Row kRows[] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}};

CHECKRUN_TABLE(asks_for_the_server, kRows, const Row& /*row*/) {
  expect.eq(expect.shared<Server>().ping(), "pong");
  expect.eq(servers_made.load(), 1);
}

CHECKRUN_CHECK(asks_for_the_database) { expect.eq(expect.shared<Database>().server.ping(), "pong"); }

CHECKRUN_CHECK(cannot_reach_the_host_1) { (void)expect.shared<Unreachable>(); }
CHECKRUN_CHECK(cannot_reach_the_host_2) { (void)expect.shared<Unreachable>(); }

CHECKRUN_CHECK(needs_the_network_1) { (void)expect.shared<Offline>(); }
CHECKRUN_CHECK(needs_the_network_2) { (void)expect.shared<Offline>(); }

CHECKRUN_CHECK(leaves_a_mess) { (void)expect.shared<LeavesAMess>(); }

CHECKRUN_CHECK(leaves_a_file_open) { ++expect.shared<CountsOpenFiles>().open_files; }

// Ends its process as it ends, where the run asks for that: a worker ended so cannot tell how its resources ended.
struct EndsItsProcess {
  ~EndsItsProcess() {
    if (std::getenv("SHARED_FIXTURE_EXIT_AT_THE_END") != nullptr) {
      std::_Exit(3);
    }
  }
};

CHECKRUN_CHECK(ends_its_process_at_the_end) { (void)expect.shared<EndsItsProcess>(); }

int main(int argc, char** argv) { return checkrun::run_main(argc, argv, checkrun::registered_checks()); }

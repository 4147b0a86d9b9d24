#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "author/check_failure.h"
#include "author/shared.h"
#include "ivrel/checkrun/expect.h"

namespace checkrun::detail {
namespace {

// What the resources below did, in order; the tests run one at a time.
std::vector<std::string> events;
std::atomic<int> slow_made{0};

struct Slow {
  Slow() {
    std::this_thread::sleep_for(std::chrono::milliseconds{20});
    ++slow_made;
  }
};

struct Inner {
  Inner() { events.emplace_back("inner made"); }
  ~Inner() { events.emplace_back("inner ended"); }
};

struct Outer {
  explicit Outer(Expect& own) : inner{own.shared<Inner>()} { events.emplace_back("outer made"); }
  ~Outer() { events.emplace_back("outer ended"); }
  Inner& inner;
};

struct NeedsItself {
  explicit NeedsItself(Expect& own) { (void)own.shared<NeedsItself>(); }
};

struct Broken {
  Broken() { throw std::runtime_error{"broken"}; }
};

// Two resources that each need the other, made on two threads at once: each set-up asks for the other once
// both have started. (A barrier of its own: MinGW's std::latch at times misses its wake-up.)
class BothMaking {
 public:
  void arrive_and_wait() {
    std::unique_lock lock{mutex_};
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return arrived_ == 2; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
};
BothMaking* both_making = nullptr;
struct NeedsB;
struct NeedsA {
  explicit NeedsA(Expect& own);
};
struct NeedsB {
  explicit NeedsB(Expect& own) {
    both_making->arrive_and_wait();
    (void)own.shared<NeedsA>();
  }
};
NeedsA::NeedsA(Expect& own) {
  both_making->arrive_and_wait();
  (void)own.shared<NeedsB>();
}

// Asked from many threads at once, a resource is made once, and each gets the same one.
TEST(SharedResources, MadeOnceWhoeverAsksAtOnce) {
  SharedResources resources;
  slow_made = 0;
  std::vector<std::thread> threads;
  std::vector<const Slow*> got(8, nullptr);
  for (std::size_t i = 0; i < got.size(); ++i) {
    threads.emplace_back([&resources, &got, i] {
      Expect expect;
      use_resources(expect, resources);
      got[i] = &expect.shared<Slow>();
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(slow_made.load(), 1);
  for (const Slow* each : got) {
    EXPECT_EQ(each, got.front());
  }
}

// What a resource needs is made first and ended after it.
TEST(SharedResources, EndInTheReverseOrderOfMaking) {
  events.clear();
  SharedResources resources;
  Expect expect;
  use_resources(expect, resources);
  EXPECT_EQ(&expect.shared<Outer>().inner, &expect.shared<Inner>());
  EXPECT_TRUE(resources.end_all().empty());
  EXPECT_EQ(events, (std::vector<std::string>{"inner made", "outer made", "outer ended", "inner ended"}));
  // Ended, they are made anew for whoever asks next.
  (void)expect.shared<Inner>();
  EXPECT_EQ(events.back(), "inner made");
}

// A resource whose set-up needs itself fails instead of waiting for itself for ever.
TEST(SharedResources, OneThatNeedsItselfFails) {
  SharedResources resources;
  Expect expect;
  use_resources(expect, resources);
  try {
    (void)expect.shared<NeedsItself>();
    FAIL() << "no failure";
  } catch (const CheckFailure& failure) {
    EXPECT_NE(failure.message().find("is needed to make itself"), std::string::npos) << failure.message();
  }
}

// Two threads whose resources need each other fail, the one that closes the circle as one that needs itself,
// instead of each waiting for the other for ever.
TEST(SharedResources, TwoThatNeedEachOtherOnTwoThreadsFail) {
  SharedResources resources;
  BothMaking barrier;
  both_making = &barrier;
  const auto ask = [&resources](auto make) {
    return std::async(std::launch::async, [&resources, make]() -> std::string {
      Expect expect;
      use_resources(expect, resources);
      try {
        make(expect);
        return "made";
      } catch (const CheckFailure& failure) {
        return failure.message();
      }
    });
  };
  auto a = ask([](Expect& expect) { (void)expect.shared<NeedsA>(); });
  auto b = ask([](Expect& expect) { (void)expect.shared<NeedsB>(); });
  for (auto* asked : {&a, &b}) {
    if (asked->wait_for(std::chrono::seconds{20}) != std::future_status::ready) {
      // Each waits for the other: nothing can end this process but an exit.
      std::fputs("the two threads wait for each other\n", stderr);
      std::_Exit(1);
    }
  }
  const std::string said_a = a.get();
  const std::string said_b = b.get();
  const auto needs_itself = [](const std::string& said) { return said.ends_with("is needed to make itself"); };
  const auto pointed_to = [](const std::string& said) { return said.starts_with("the set-up of the shared "); };
  EXPECT_TRUE((needs_itself(said_a) && pointed_to(said_b)) || (needs_itself(said_b) && pointed_to(said_a)))
      << said_a << "\n" << said_b;
}

// The first to ask meets the set-up's own failure; the rest are pointed to it, and none makes it again.
TEST(SharedResources, AFailedSetUpFailsEachWhoAsks) {
  SharedResources resources;
  Expect first;
  use_resources(first, resources);
  EXPECT_THROW((void)first.shared<Broken>(), std::runtime_error);
  Expect second;
  use_resources(second, resources);
  try {
    (void)second.shared<Broken>();
    FAIL() << "no failure";
  } catch (const CheckFailure& failure) {
    // The type's name is the compiler's: "{anonymous}" or "(anonymous namespace)".
    EXPECT_TRUE(failure.message().starts_with("the set-up of the shared ")) << failure.message();
    EXPECT_TRUE(failure.message().ends_with(
        "Broken failed in an earlier check: its constructor threw std::runtime_error: broken"))
        << failure.message();
  }
}

}  // namespace
}  // namespace checkrun::detail

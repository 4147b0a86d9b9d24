#pragma once

#include <condition_variable>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ivrel/checkrun/expect.h"

namespace checkrun::detail {

/// A shared resource whose end failed: which, why in a line, and the report that says where.
struct EndFailure {
  std::string resource;
  std::string message;
  std::string report;
};

/// The shared resources of one process's run (`Expect::shared`): each made once, by the first check to ask, while
/// the others that ask wait for it, and ended in the reverse order once the run is over. A set-up that fails
/// fails every check that asks, the first with what happened and the rest by pointing to it; one that skips
/// skips them all.
class SharedResources {
 public:
  SharedResources() = default;
  /// Ends what is left, its failures unheard: `end_all` is where they are told.
  ~SharedResources();
  SharedResources(const SharedResources&) = delete;
  SharedResources& operator=(const SharedResources&) = delete;

  /// The resource `kind` describes, made now if it is not yet; `asking` is the check's, `where` its call.
  void* get(const SharedKind& kind, Expect& asking, SourceLocation where);

  /// Ends every resource made, the last made first, and says which ends failed: an exception out of its
  /// destructor, or an expectation recorded through the Expect it was made with, at any time of its life.
  std::vector<EndFailure> end_all();

 private:
  enum class State { unmade, making, made, failed };
  struct Entry {
    const void* key = nullptr;
    std::string name;
    State state = State::unmade;
    // Who makes it, while it is made; the others who ask wait on `settled_`.
    std::thread::id maker{};
    void* object = nullptr;
    void (*end)(void*) = nullptr;
    // Its own, for what it records as it is made, lives and ends.
    std::unique_ptr<Expect> expect;
    // What its set-up ended with, for those who ask after: the exception, and what it said.
    std::exception_ptr failure;
    std::string failure_message;
  };

  Entry& entry_for(const SharedKind& kind);
  // Whether waiting for `entry`, being made, would wait for this thread: it makes it, or its maker waits, through
  // others maybe, for what this thread makes.
  [[nodiscard]] bool needs_this_thread(const Entry& entry) const;
  void* make(Entry& entry, const SharedKind& kind, Expect& asking, SourceLocation where);
  // Its set-up failed: kept for those who ask after, and told to those who wait.
  void set_up_failed(Entry& entry, std::exception_ptr failure, std::string message);

  std::mutex mutex_;
  // Told as a set-up ends, made or failed.
  std::condition_variable settled_;
  std::list<Entry> entries_;
  // Which thread waits for which entry to be made.
  std::vector<std::pair<std::thread::id, const Entry*>> waiting_;
  // Made, in the order they were.
  std::vector<Entry*> made_;
};

}  // namespace checkrun::detail

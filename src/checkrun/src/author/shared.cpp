#include "author/shared.h"

#include <algorithm>
#include <utility>

#include "author/check_failure.h"
#include "author/expect_state.h"
#include "author/thrown.h"
#include "ivrel/platform/path.h"

namespace checkrun::detail {

namespace {

// What the exception being handled says of a resource's set-up or end.
std::string said(std::string_view who) {
  try {
    throw;
  } catch (const CheckFailure& failure) {
    return failure.message();
  } catch (const CheckSkipped& skip) {
    return "skipped: " + skip.reason();
  } catch (...) {
    return thrown_message(who);
  }
}

std::string position(SourceLocation where) {
  return platform::native_path(where.file_name()) + ":" + std::to_string(where.line()) + ":" +
         std::to_string(where.column());
}

EndFailure end_failure(const std::string& resource, std::string message, std::optional<SourceLocation> where) {
  std::string report = "\ntear-down of the shared " + resource + " failed";
  report += where ? " at " + position(*where) + ":\n" : std::string{":\n"};
  report += message;
  report += '\n';
  return EndFailure{resource, std::move(message), std::move(report)};
}

}  // namespace

SharedResources::~SharedResources() {
  try {
    static_cast<void>(end_all());
  } catch (...) {  // NOLINT(bugprone-empty-catch): out of memory as a forgotten run ends; nobody is left to tell
  }
}

SharedResources::Entry& SharedResources::entry_for(const SharedKind& kind) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [&kind](const Entry& entry) { return entry.key == kind.key; });
  if (found != entries_.end()) {
    return *found;
  }
  Entry& entry = entries_.emplace_back();
  entry.key = kind.key;
  entry.name = std::string{kind.name};
  entry.end = kind.end;
  return entry;
}

void* SharedResources::get(const SharedKind& kind, Expect& asking, SourceLocation where) {
  std::unique_lock lock{mutex_};
  Entry& entry = entry_for(kind);
  if (entry.state == State::making) {
    // Its own maker, asking again, would wait for itself for ever; so would two threads whose resources each
    // need the other's.
    if (needs_this_thread(entry)) {
      throw CheckFailure{"the shared " + entry.name + " is needed to make itself", where};
    }
    const std::pair<std::thread::id, const Entry*> waiter{std::this_thread::get_id(), &entry};
    waiting_.push_back(waiter);
    settled_.wait(lock, [&entry] { return entry.state != State::making; });
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), waiter));
  }
  if (entry.state == State::made) {
    return entry.object;
  }
  if (entry.state == State::unmade) {
    entry.state = State::making;
    entry.maker = std::this_thread::get_id();
    lock.unlock();
    return make(entry, kind, asking, where);
  }
  // A skip skips every check that asks; anything else failed in the check that asked first.
  try {
    std::rethrow_exception(entry.failure);
  } catch (const CheckSkipped&) {
    throw;
  } catch (...) {
    throw CheckFailure{"the set-up of the shared " + entry.name + " failed in an earlier check: " +
                           entry.failure_message,
                       where};
  }
}

bool SharedResources::needs_this_thread(const Entry& entry) const {
  const std::thread::id self = std::this_thread::get_id();
  const Entry* next = &entry;
  // Each waiting thread waits for one entry, so a chain that is longer than their number runs in a circle that
  // this thread is not in.
  for (std::size_t steps = 0; next != nullptr && next->state == State::making && steps <= waiting_.size(); ++steps) {
    if (next->maker == self) {
      return true;
    }
    const auto waits = std::find_if(waiting_.begin(), waiting_.end(),
                                    [maker = next->maker](const auto& waiter) { return waiter.first == maker; });
    next = waits == waiting_.end() ? nullptr : waits->second;
  }
  return false;
}

void* SharedResources::make(Entry& entry, const SharedKind& kind, Expect& asking, SourceLocation where) {
  const Context phase = asking.context("set-up of the shared ", entry.name);
  auto own = std::make_unique<Expect>();
  use_resources(*own, *this);
  void* object = nullptr;
  try {
    object = kind.make(*own);
  } catch (...) {
    set_up_failed(entry, std::current_exception(), said("its constructor"));
    throw;
  }
  std::vector<Expect::State::Recorded> recorded;
  {
    const std::lock_guard lock{own->state().mutex};
    recorded = own->state().failures;
  }
  if (!recorded.empty()) {
    // What it found as it was made fails the check that asked, each where it was found; the resource is not to be
    // used, so it ends at once.
    for (Expect::State::Recorded& failure : recorded) {
      asking.add_failure(std::move(failure.message), failure.where);
    }
    try {
      kind.end(object);
    } catch (...) {  // NOLINT(bugprone-empty-catch): its set-up has failed already, which is what is told
    }
    CheckFailure failed{"the shared " + entry.name + " could not be set up", where};
    set_up_failed(entry, std::make_exception_ptr(failed), own->state().failures.front().message);
    throw failed;
  }
  {
    const std::lock_guard lock{mutex_};
    entry.object = object;
    entry.expect = std::move(own);
    entry.state = State::made;
    made_.push_back(&entry);
  }
  settled_.notify_all();
  return object;
}

void SharedResources::set_up_failed(Entry& entry, std::exception_ptr failure, std::string message) {
  {
    const std::lock_guard lock{mutex_};
    entry.state = State::failed;
    entry.failure = std::move(failure);
    entry.failure_message = std::move(message);
  }
  settled_.notify_all();
}

std::vector<EndFailure> SharedResources::end_all() {
  std::vector<Entry*> made;
  {
    const std::lock_guard lock{mutex_};
    made.swap(made_);
  }
  std::vector<EndFailure> failures;
  for (auto entry = made.rbegin(); entry != made.rend(); ++entry) {
    Entry& ending = **entry;
    try {
      ending.end(ending.object);
    } catch (const CheckFailure& failure) {
      failures.push_back(end_failure(ending.name, failure.message(), failure.where()));
    } catch (...) {
      failures.push_back(end_failure(ending.name, said("its destructor"), std::nullopt));
    }
    {
      const std::lock_guard lock{ending.expect->state().mutex};
      for (const Expect::State::Recorded& recorded : ending.expect->state().failures) {
        failures.push_back(end_failure(ending.name, recorded.message, recorded.where));
      }
    }
    const std::lock_guard lock{mutex_};
    ending.object = nullptr;
    ending.expect.reset();
    ending.state = State::unmade;
  }
  return failures;
}

}  // namespace checkrun::detail

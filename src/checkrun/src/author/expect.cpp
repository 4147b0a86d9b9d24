/*
 * Records expectations that fail without ending the check, in a state shared by the `Expect` and
 * its `Context` objects. Failures go through `add_failure`, which attaches the contexts open at
 * that moment. Contexts form a stack, entered and left by `Context`'s constructor and destructor,
 * and the failure and context lists are reached under the state's mutex.
 */
#include "ivrel/checkrun/expect.h"

#include <exception>
#include <utility>

#include "author/check_failure.h"
#include "author/expect_state.h"
#include "author/thrown.h"
#include "ivrel/checkrun/fixture.h"
#include "ivrel/text/escape.h"

namespace checkrun {

namespace {

void append_contexts(std::string& message, const std::vector<std::string>& contexts) {
  for (const std::string& context : contexts) {
    message += "\ncontext: ";
    message += context;
  }
}

}  // namespace

Expect::Expect() : state_{std::make_unique<State>()} {}

// Defined here because destroying the state needs the complete `State` type.
Expect::~Expect() = default;

bool Expect::that(bool condition, std::string_view expression_text, SourceLocation where) {
  if (!condition) {
    add_failure("assertion failed: " + std::string{expression_text}, where);
  }
  return condition;
}

void Expect::add_failure(std::string message, SourceLocation where) {
  const std::lock_guard lock{state_->mutex};
  // The 100th failure is still listed; the 101st only raises `unlisted` to 1, and its message is
  // dropped.
  if (state_->failures.size() == State::listed) {
    ++state_->unlisted;
    return;
  }
  append_contexts(message, state_->contexts);
  state_->failures.push_back({std::move(message), where});
}

bool Expect::passed() const noexcept {
  const std::lock_guard lock{state_->mutex};
  // Looking at the list alone is enough, as `unlisted` grows only once the list is full.
  return state_->failures.empty();
}

bool Expect::record_compare(std::string_view relation, const std::string& left, const std::string& right,
                            SourceLocation where, detail::Written written) {
  add_failure(detail::compare_message(relation, left, right, written), where);
  return false;
}

bool Expect::recorded(std::string failure, SourceLocation where) {
  if (failure.empty()) return true;
  add_failure(std::move(failure), where);
  return false;
}

void Expect::enter(std::string text) {
  const std::lock_guard lock{state_->mutex};
  state_->contexts.push_back(std::move(text));
}

void Expect::leave(bool unwinding) noexcept {
  const std::lock_guard lock{state_->mutex};
  if (state_->contexts.empty()) {
    return;
  }
  if (unwinding) {
    try {
      // Inner contexts are destroyed first, which gives `unwound` its innermost-first order.
      state_->unwound.push_back(std::move(state_->contexts.back()));
    } catch (...) {  // NOLINT(bugprone-empty-catch): out of memory, the failure shows without this context
    }
  }
  // Runs even when saving the text failed, so the stack stays in step with the open scopes.
  state_->contexts.pop_back();
}

void* Expect::shared_resource(const detail::SharedKind& kind, SourceLocation where) {
  detail::SharedResources* resources = state_->resources;
  if (resources == nullptr) {
    // Nobody's Expect, made outside a run: its resources are its own.
    const std::lock_guard lock{state_->mutex};
    if (!state_->own_resources) {
      state_->own_resources = std::make_unique<detail::SharedResources>();
    }
    resources = state_->own_resources.get();
  }
  // Called with the mutex released: `get` receives this `Expect`, and recording a failure on it
  // locks the same non-recursive mutex.
  return resources->get(kind, *this, where);
}

Context::Context(Expect& owner, std::string text) : owner_{owner}, exceptions_{std::uncaught_exceptions()} {
  owner_.enter(std::move(text));
}

// Compares counts rather than testing for any exception: a `Context` made while one is already
// unwinding starts at 1, and only a count of 2 means that its own scope was left by another.
Context::~Context() { owner_.leave(std::uncaught_exceptions() > exceptions_); }

namespace detail {

void append_context_text(std::string& out, std::string_view text) { text::append_shown(out, text); }

void use_resources(Expect& expect, SharedResources& resources) {
  const std::lock_guard lock{expect.state_->mutex};
  expect.state_->resources = &resources;
}

// Must be called from within a catch handler, as a bare `throw` with no current exception
// terminates the program. A `CheckFailure` keeps its own position; other exceptions are reported
// at `where`.
void record_thrown(Expect& expect, SourceLocation where) {
  try {
    throw;
  } catch (const CheckFailure& failure) {
    expect.add_failure(failure.message(), failure.where());
  } catch (const CheckSkipped&) {
    // Too late to skip a check that has failed already.
  } catch (...) {
    expect.add_failure(thrown_message(), where);
  }
}

}  // namespace detail

}  // namespace checkrun

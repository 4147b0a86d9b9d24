#pragma once

#include <exception>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "ivrel/checkrun/assertions.h"
#include "ivrel/checkrun/expect.h"
#include "ivrel/checkrun/source_location.h"

/// Fixtures: what a check needs made before it runs and tidied after, written as a type whose constructor sets
/// up and whose destructor tidies. CHECKRUN_CHECK_WITH (registration.h) hands one to the check's body, made anew
/// for each check, and CHECKRUN_TABLE takes one after the row:
///
///   struct TempDir {
///     std::filesystem::path path = make_temp_dir();
///     ~TempDir() { std::filesystem::remove_all(path); }
///   };
///   CHECKRUN_CHECK_WITH(writes_the_index, TempDir& dir) { expect.eq(write_index(dir.path), 3U); }
///
/// A fixture is made with `Fixture(expect)` where it takes a `checkrun::Expect&`, else `Fixture()`. A failure, a
/// skip or an exception in its constructor ends the check before the body; one in its destructor (declared
/// `noexcept(false)` to throw at all) fails the check. Either way the failure names the phase: "context: set-up
/// of the fixture TempDir". Expectations recorded through the Expect it was given fail the check and let it go on.
namespace checkrun::detail {

/// Records the exception being handled as a failed expectation at `where` (a failed assertion at its own): for a
/// fixture's tear-down that throws after its check has failed already.
void record_thrown(Expect& expect, SourceLocation where);

/// Room for a fixture, made and ended when asked rather than by scope, so that ending it can throw.
template <class Fixture>
class FixtureSlot {
 public:
  FixtureSlot() = default;
  FixtureSlot(const FixtureSlot&) = delete;
  FixtureSlot& operator=(const FixtureSlot&) = delete;
  ~FixtureSlot() {
    if (made_) {
      get().~Fixture();
    }
  }

  void make(Expect& expect) {
    if constexpr (std::is_constructible_v<Fixture, Expect&>) {
      ::new (static_cast<void*>(storage_)) Fixture(expect);
    } else {
      ::new (static_cast<void*>(storage_)) Fixture();
    }
    made_ = true;
  }
  [[nodiscard]] Fixture& get() noexcept { return *std::launder(reinterpret_cast<Fixture*>(storage_)); }
  void end() {
    made_ = false;
    get().~Fixture();
  }

 private:
  alignas(Fixture) unsigned char storage_[sizeof(Fixture)];
  bool made_ = false;
};

/// Makes a `Fixture`, runs `body` with it, and ends it, each phase named in what fails there; the body's failure
/// goes on once the fixture has ended.
template <class Fixture, class Body>
void with_fixture(Expect& expect, SourceLocation where, Body&& body) {
  static_assert(!std::is_reference_v<Fixture>, "a fixture is a type of its own, handed to the body by reference");
  constexpr std::string_view name = type_name<Fixture>();
  FixtureSlot<Fixture> fixture;
  {
    const Context phase = expect.context("set-up of the fixture ", name);
    fixture.make(expect);
  }
  std::exception_ptr failed;
  try {
    std::forward<Body>(body)(fixture.get());
  } catch (...) {
    failed = std::current_exception();
  }
  {
    const Context phase = expect.context("tear-down of the fixture ", name);
    if (!failed) {
      fixture.end();
    } else {
      try {
        fixture.end();
      } catch (...) {
        record_thrown(expect, where);
      }
    }
  }
  if (failed) {
    std::rethrow_exception(failed);
  }
}

/// A check's body that takes a fixture: the fixture's type is the one its first parameter names.
template <class Fixture>
void run_with_fixture(void (*body)(Fixture&, Expect&), Expect& expect, SourceLocation where) {
  with_fixture<std::remove_const_t<Fixture>>(expect, where, [&](Fixture& made) { body(made, expect); });
}

/// A table row's body that takes a fixture after the row.
template <class Row, class Fixture, class Given>
void run_with_fixture(void (*body)(Row, Fixture&, Expect&), const Given& row, Expect& expect, SourceLocation where) {
  with_fixture<std::remove_const_t<Fixture>>(expect, where, [&](Fixture& made) { body(row, made, expect); });
}

}  // namespace checkrun::detail

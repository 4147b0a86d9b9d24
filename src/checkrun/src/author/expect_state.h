#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "author/shared.h"
#include "ivrel/checkrun/expect.h"

namespace checkrun {

struct Expect::State {
  struct Recorded {
    std::string message;  // with its context lines
    SourceLocation where;
  };
  // How many failures are listed; the rest are counted, so that a loop of failures keeps its report readable
  // and its memory bounded.
  static constexpr std::size_t listed = 100;

  mutable std::mutex mutex;
  std::vector<Recorded> failures;
  std::size_t unlisted = 0;
  // Open contexts, outermost first.
  std::vector<std::string> contexts;
  // Contexts an exception left, innermost first: the check's end shows them with it.
  std::vector<std::string> unwound;
  // The shared resources of the run, or of this Expect alone where it is nobody's.
  detail::SharedResources* resources = nullptr;
  std::unique_ptr<detail::SharedResources> own_resources;
};

namespace detail {
/// Has `expect` take its shared resources from `resources`, which must outlive it.
void use_resources(Expect& expect, SharedResources& resources);
}  // namespace detail

}  // namespace checkrun

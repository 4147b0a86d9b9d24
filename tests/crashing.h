// Ways for a test program to crash on purpose, shared by the programs that show how a crash is reported.
#pragma once

namespace crashing {

// Through a null pointer, past the undefined-behaviour sanitizer, which would report it first.
#if defined(__GNUC__)
__attribute__((no_sanitize("undefined")))
#endif
inline void write_to_nowhere() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

// Not a tail call and not folded away: every level keeps a page of its own, and only a value the compiler cannot
// know would stop it.
inline int descend(int depth) {
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  if (page[0] == 1 && depth < 0) {
    return 0;
  }
  return descend(depth + 1) + page[0];
}

}  // namespace crashing

#pragma once

#include <array>
#include <ios>
#include <ostream>
#include <streambuf>

namespace checkrun::detail {

/// The standard C++ output streams as checks find them: their buffers, states, formats and exception masks. A
/// check may leave one bad, without a buffer, throwing or in hexadecimal, which would swallow or garble what later
/// checks write; `restore` puts back what differs and touches nothing else, so that a stream other checks are
/// writing to meanwhile is left alone unless one of them broke it.
class StandardStreams {
 public:
  /// Remembers std::cout, std::cerr and std::clog as they are now.
  StandardStreams();

  /// Puts back whatever differs from what was remembered.
  void restore();

 private:
  struct Saved {
    std::ostream* stream;
    std::streambuf* buffer;
    std::ios_base::iostate state;
    std::ios_base::fmtflags flags;
    std::streamsize precision;
    std::ostream::char_type fill;
    std::ios_base::iostate exceptions;
  };

  std::array<Saved, 3> saved_;
};

}  // namespace checkrun::detail

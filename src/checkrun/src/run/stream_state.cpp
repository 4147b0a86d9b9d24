#include "run/stream_state.h"

#include <iostream>

namespace checkrun::detail {

StandardStreams::StandardStreams() {
  std::size_t at = 0;
  for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog}) {
    saved_[at++] = Saved{stream,         stream->rdbuf(), stream->rdstate(), stream->flags(), stream->precision(),
                         stream->fill(), stream->exceptions()};
  }
}

void StandardStreams::restore() {
  for (const Saved& saved : saved_) {
    std::ostream& stream = *saved.stream;
    // In this order, so that no step can throw: a state is only set once the buffer and the mask are back.
    if (stream.rdbuf() != saved.buffer) {
      stream.rdbuf(saved.buffer);
    }
    if (stream.exceptions() != saved.exceptions) {
      stream.clear();
      stream.exceptions(saved.exceptions);
    }
    if (stream.rdstate() != saved.state) {
      stream.clear(saved.state);
    }
    if (stream.flags() != saved.flags) {
      stream.flags(saved.flags);
    }
    if (stream.precision() != saved.precision) {
      stream.precision(saved.precision);
    }
    if (stream.fill() != saved.fill) {
      stream.fill(saved.fill);
    }
  }
}

}  // namespace checkrun::detail

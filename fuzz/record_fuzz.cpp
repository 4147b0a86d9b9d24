// The record channel as the runner reads it from a worker process: messages framed by their length, each an
// answer (whether the worker wrote its boundary, then the record of a check's outcome). Whatever the bytes and
// wherever they are cut in two, each message is taken whole or the channel refused, never a crash; a record that
// reads back writes out to the same outcome. The same bytes as a worker's output are cut at a boundary.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ivrel/platform/process.h"

#include "run/execution.h"
#include "run/isolation.h"

namespace {

bool same(const checkrun::detail::Failure& a, const checkrun::detail::Failure& b) {
  return a.message == b.message && a.file == b.file && a.line == b.line && a.column == b.column &&
         a.thrown == b.thrown;
}

void check_record(const std::string& message) {
  const auto record = checkrun::detail::decode_record(message);
  if (!record) {
    return;
  }
  const auto again = checkrun::detail::decode_record(checkrun::detail::encode_record(*record));
  if (!again || again->skipped != record->skipped || again->failure.has_value() != record->failure.has_value() ||
      (record->failure && !same(*again->failure, *record->failure)) || again->ended.size() != record->ended.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < record->ended.size(); ++i) {
    const auto& before = record->ended[i];
    const auto& after = again->ended[i];
    if (before.resource != after.resource || before.message != after.message || before.report != after.report) {
      std::abort();
    }
  }
}

// What comes before the boundary, the boundary and the rest are the output again.
void check_output(std::string_view bytes) {
  static constexpr std::string_view boundary = "\x1f" "worker boundary 0\x1f";
  std::string output{bytes};
  const std::optional<std::string> before = platform::take_before(output, boundary);
  if (before ? *before + std::string{boundary} + output != bytes : output != bytes) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view bytes{reinterpret_cast<const char*>(data) + 1, size - 1};
  check_output(bytes);
  const std::size_t cut = data[0] % (bytes.size() + 1);
  std::string received;
  std::string message;
  for (const std::string_view piece : {bytes.substr(0, cut), bytes.substr(cut)}) {
    received += piece;
    while (true) {
      const platform::Framing framing = platform::take_message(received, message);
      if (framing == platform::Framing::malformed) {
        return 0;
      }
      if (framing == platform::Framing::incomplete) {
        break;
      }
      if (!message.empty() && (message.front() == 'b' || message.front() == 'u')) {
        check_record(message.substr(1));
      }
      std::string reframed = platform::framed(message);
      std::string back;
      if (platform::take_message(reframed, back) != platform::Framing::complete || back != message ||
          !reframed.empty()) {
        std::abort();
      }
    }
  }
  return 0;
}

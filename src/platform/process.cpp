/*
 * Turns exit codes and signals into text, parses a child's role setting, and frames messages on a
 * worker's channel. The parsers work on text gathered so far: `take_message` and `take_before`
 * remove what they return from the front of the caller's buffer and leave it untouched otherwise,
 * so a caller can append more bytes and call again. Where `PLATFORM_FORK_SERVER` is not defined, a
 * `ForkServer` that refuses every request stands in.
 */
#include "ivrel/platform/process.h"

#include <charconv>
#include <iterator>
#include <utility>

#include "process_common.h"

namespace platform {

std::string_view exception_name(std::uint32_t code) noexcept {
  switch (code) {
    case 0x80000003: return "breakpoint";
    case 0xC0000005: return "access violation";
    case 0xC0000006: return "in-page error";
    case 0xC000001D: return "illegal instruction";
    case 0xC000008E: return "floating-point division by zero";
    case 0xC0000094: return "integer division by zero";
    case 0xC0000095: return "integer overflow";
    case 0xC0000096: return "privileged instruction";
    case 0xC00000FD: return "stack overflow";
    case 0xC000013A: return "Ctrl-C";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun or fail-fast";
    default: return {};
  }
}

namespace {

// An unknown code has an empty name and is shown as the bare number, without parentheses.
std::string with_name(std::string number, std::string_view name) {
  return name.empty() ? number : number + " (" + std::string{name} + ")";
}

}  // namespace

std::string signal_text(std::uint32_t signal) { return with_name(std::to_string(signal), signal_name(signal)); }

std::string exception_text(std::uint32_t code) {
  // Eight hex digits hold any 32-bit value, so the conversion cannot run out of room; no
  // terminating null is written, hence the loop up to `end`.
  char digits[8];
  const auto [end, problem] = std::to_chars(std::begin(digits), std::end(digits), code, 16);
  (void)problem;
  std::string number{"0x"};
  for (const char* at = digits; at != end; ++at) {
    number += static_cast<char>(*at >= 'a' ? *at - 'a' + 'A' : *at);
  }
  return with_name(std::move(number), exception_name(code));
}

namespace process_detail {

std::optional<ChildRole> parse_role(std::string_view setting) {
  // Only the first colon splits, so the value may hold more: "5:a:b" gives channel 5 and value
  // "a:b".
  const auto colon = setting.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  std::intptr_t channel = 0;
  const auto [end, problem] = std::from_chars(setting.data(), setting.data() + colon, channel);
  if (problem != std::errc{} || end != setting.data() + colon) {
    return std::nullopt;
  }
  return ChildRole{channel, std::string{setting.substr(colon + 1)}};
}

}  // namespace process_detail

Framing take_message(std::string& received, std::string& message) {
  // The largest 64-bit size has 20 digits; more bytes than that without a line feed cannot become
  // a valid length.
  constexpr std::size_t longest_length = 20;
  const std::size_t line_end = received.find('\n');
  if (line_end == std::string::npos) {
    return received.size() > longest_length ? Framing::malformed : Framing::incomplete;
  }
  std::uint64_t size = 0;
  const char* const digits_end = received.data() + line_end;
  const auto [end, problem] = std::from_chars(received.data(), digits_end, size);
  if (line_end == 0 || problem != std::errc{} || end != digits_end) {
    return Framing::malformed;
  }
  // Subtracting from the buffer's size, rather than adding to `size`, keeps a huge announced
  // length from overflowing. "5\nhel" has 5 - 1 - 1 = 3 bytes of 5, so it waits.
  if (received.size() - line_end - 1 < size) {
    return Framing::incomplete;
  }
  message.assign(received, line_end + 1, static_cast<std::size_t>(size));
  received.erase(0, line_end + 1 + static_cast<std::size_t>(size));
  return Framing::complete;
}

std::string framed(std::string_view message) {
  std::string text = std::to_string(message.size());
  text += '\n';
  text += message;
  return text;
}

std::optional<std::string> take_before(std::string& output, std::string_view boundary) {
  const std::size_t at = output.find(boundary);
  // An empty boundary would match at once, at position 0, and so counts as not found.
  if (boundary.empty() || at == std::string::npos) {
    return std::nullopt;
  }
  std::string before = output.substr(0, at);
  output.erase(0, at + boundary.size());
  return before;
}

#ifndef PLATFORM_FORK_SERVER

class ForkServer::Impl {};

std::unique_ptr<ForkServer> ForkServer::start(Body /*body*/) { return nullptr; }

std::optional<ChildRun> ForkServer::run(std::string_view /*role_value*/,
                                        std::optional<std::chrono::steady_clock::time_point> /*deadline*/,
                                        std::error_code& error, bool /*separate_error*/) {
  error = std::make_error_code(std::errc::function_not_supported);
  return std::nullopt;
}

// Defined where `Impl` is complete, which the `unique_ptr` needs to destroy it.
ForkServer::ForkServer(std::unique_ptr<Impl> impl) : impl_{std::move(impl)} {}
ForkServer::~ForkServer() = default;

#endif

}  // namespace platform

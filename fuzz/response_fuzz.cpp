// Response files as the parser reads them: whatever the bytes, the text splits into words or is refused, never
// a crash; and words written back, each quoted and escaped, split into the same words again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ivrel/cmdline/response_files.h"

namespace {

// `word` as a response file holds it: in double quotes, each quote and backslash escaped.
std::string written(const std::string& word) {
  std::string out = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text{reinterpret_cast<const char*>(data), size};
  auto words = cmdline::response_file_words(text, "fuzz.rsp");
  if (!words) {
    if (words.error().kind() != cmdline::ErrorKind::response_file) std::abort();
    return 0;
  }
  std::string again;
  for (const std::string& word : words.value()) again += written(word) + '\n';
  auto back = cmdline::response_file_words(again, "again.rsp");
  if (!back || back.value() != words.value()) std::abort();
  return 0;
}

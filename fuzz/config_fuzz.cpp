// Configuration files as the parser reads them: whatever the bytes, the text gives values for the tree or is
// refused as a configuration file, never a crash; and values it gives are held by a parse as the command
// line's would be, so that the parse with them succeeds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "ivrel/cmdline/config_file.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"

namespace {

enum class Mode { fast, safe };
constexpr auto kVerbose = cmdline::counted_flag("verbose");
constexpr auto kColor = cmdline::flag("color").negatable();
constexpr auto kJobs = cmdline::option<cmdline::ValueType::u32>("jobs", "N").range(1, 64);
constexpr auto kRatio = cmdline::option<cmdline::ValueType::f64>("ratio", "R");
constexpr auto kOffset = cmdline::option<cmdline::ValueType::i64>("offset", "N");
constexpr cmdline::Choice kModes[] = {{"fast"}, {"safe"}};
constexpr auto kMode = cmdline::option<Mode>("mode", "MODE", kModes);
constexpr auto kTags = cmdline::repeated_option("tag", "TAG");
constexpr auto kUrl = cmdline::option("url", "URL");
constexpr cmdline::Arg kRootArgs[] = {kVerbose, kColor, kJobs, kRatio, kOffset, kMode, kTags};
constexpr cmdline::Arg kAddArgs[] = {kUrl, kTags};
constexpr cmdline::Command kRemoteSubs[] = {{.name = "add", .args = kAddArgs}};
constexpr cmdline::Command kSubs[] = {{.name = "remote", .subcommands = kRemoteSubs}};
constexpr cmdline::Command kRoot{.name = "fuzz", .args = kRootArgs, .subcommands = kSubs};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text{reinterpret_cast<const char*>(data), size};
  auto config = cmdline::read_config(kRoot, text, "fuzz.toml");
  if (!config) {
    if (config.error().kind() != cmdline::ErrorKind::config_file) std::abort();
    return 0;
  }
  const cmdline::Environment none;
  for (const std::string_view command : {std::string_view(), std::string_view("remote")}) {
    const std::string_view words[] = {"fuzz", command, "add"};
    auto parsed = cmdline::parse(kRoot, std::span(words, command.empty() ? 1 : 3), none, config.value());
    if (!parsed) std::abort();
  }
  return 0;
}

#include "ivrel/cmdline/environment.h"

#include <utility>

#include "ivrel/platform/console.h"

namespace cmdline {
namespace {

// The name of a "NAME=VALUE" entry; empty when it has none. Windows keeps entries such as
// "=C:=C:\dir" whose name starts with '=', which no program can ask for.
std::string_view name_of(std::string_view entry) noexcept {
  const std::size_t eq = entry.find('=', 1);
  return eq == std::string_view::npos ? std::string_view() : entry.substr(0, eq);
}

}  // namespace

Environment::Environment(std::vector<std::string> entries) : entries_(std::move(entries)) {}

Environment Environment::of_process() { return Environment(platform::environment()); }

std::optional<std::string_view> Environment::find(std::string_view name) const& noexcept {
  if (name.empty() || name.find('=') != std::string_view::npos) return std::nullopt;  // no name holds one
  for (const std::string& entry : entries_) {
    const std::string_view found = name_of(entry);
    if (!found.empty() && platform::same_environment_name(found, name)) {
      return std::string_view(entry).substr(found.size() + 1);
    }
  }
  return std::nullopt;
}

}  // namespace cmdline

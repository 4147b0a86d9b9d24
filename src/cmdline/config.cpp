/*
 * Keeps one list of texts per argument, keyed by the address of the Arg: find must get the very
 * object set was given, and a second set replaces the earlier texts.
 */
#include "ivrel/cmdline/config.h"

#include <algorithm>

namespace cmdline {

void ConfigValues::set(const Arg& argument, std::vector<std::string> texts) {
  const auto same = [&argument](const auto& entry) { return entry.first == &argument; };
  if (const auto it = std::find_if(values_.begin(), values_.end(), same); it != values_.end()) {
    it->second = std::move(texts);
    return;
  }
  values_.emplace_back(&argument, std::move(texts));
}

const std::vector<std::string>* ConfigValues::find(const Arg& argument) const noexcept {
  for (const auto& [arg, texts] : values_) {
    if (arg == &argument) return &texts;
  }
  return nullptr;
}

}  // namespace cmdline

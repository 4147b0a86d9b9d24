// The search for a program to hand over to, the same on every system but for what may be run.
#include "ivrel/platform/hand_over.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "hand_over_system.h"
#include "ivrel/platform/filesystem.h"

namespace platform {
namespace {

// `u8string` yields `char8_t`, so the bytes are copied unchanged into a `char` string.
std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

// Each folder of the search path worth looking in: absolute, so that no entry stands for the working folder.
template <class Visit>
void for_each_folder(std::string_view search_path, Visit visit) {
  const char separator = search_path_separator();
  while (true) {
    // Without a further separator `find` gives npos, which `min` turns into the length, so the
    // last entry is kept. With ':' the path "/a::b" splits into "/a", "" and "b", and only "/a" is
    // visited.
    const std::size_t end = std::min(search_path.find(separator), search_path.size());
    const std::string_view entry = search_path.substr(0, end);
    if (!entry.empty()) {
      const std::filesystem::path folder = path_from_utf8(entry);
      if (folder.is_absolute()) visit(folder);
    }
    // Must come before the removal below, which would otherwise take one character more than is
    // left.
    if (end == search_path.size()) return;
    search_path.remove_prefix(end + 1);
  }
}

// Whether `name` ends with `suffix`, its letters in either case: a Windows program may end ".EXE".
bool ends_with_suffix(std::string_view name, std::string_view suffix) {
  // Only the letters of `name` are lowered, so `suffix` has to be given in lower case.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return name.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [&](char wanted, char given) { return wanted == lower(given); });
}

// A separator would let the joined path leave the folder being searched, and a NUL would cut it
// short in a system call.
bool names_one_file(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> find_program(std::string_view name, std::string_view search_path) {
  if (!names_one_file(name)) return std::nullopt;
  std::optional<std::string> found;
  for_each_folder(search_path, [&](const std::filesystem::path& folder) {
    for (const std::string_view suffix : hand_over_detail::runnable_suffixes()) {
      // The walk cannot be stopped from here, so later folders are visited but not probed. The
      // first match stays: an earlier folder wins over a later one, and within a folder the
      // earlier suffix wins.
      if (found) return;
      const std::filesystem::path candidate = folder / path_from_utf8(std::string(name) + std::string(suffix));
      if (hand_over_detail::may_run(candidate)) found = utf8_of(candidate);
    }
  });
  return found;
}

std::vector<std::string> programs_starting(std::string_view prefix, std::string_view search_path) {
  std::vector<std::string> names;
  for_each_folder(search_path, [&](const std::filesystem::path& folder) {
    std::error_code error;
    // A folder that cannot be opened is skipped, and a failed step ends only that folder's
    // listing, keeping the names already gathered.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::string name = utf8_of(it->path().filename());
      if (!name.starts_with(prefix) || name.size() == prefix.size() || !hand_over_detail::may_run(it->path())) continue;
      bool runnable = false;
      for (const std::string_view suffix : hand_over_detail::runnable_suffixes()) {
        // At most one suffix is cut: with prefix "x-", "x-a.com.exe" is listed as "a.com". The
        // strict comparison leaves at least one character after the prefix.
        if (!runnable && name.size() > prefix.size() + suffix.size() && ends_with_suffix(name, suffix)) {
          name.resize(name.size() - suffix.size());
          runnable = true;
        }
      }
      if (runnable) names.push_back(name.substr(prefix.size()));
    }
  });
  // `unique` drops only neighbouring duplicates, so the sort comes first; a name found in two
  // folders is then listed once.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace platform

/*
 * Replaces this process with the program through `execv`, so a successful hand over never returns
 * and every return is a failure with `error` set.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hand_over_system.h"
#include "ivrel/platform/hand_over.h"

namespace platform {

namespace hand_over_detail {

std::span<const std::string_view> runnable_suffixes() noexcept {
  static constexpr std::string_view kNone[] = {""};
  return kNone;
}

// The file type is tested too, because X_OK also succeeds on a folder that may be searched.
bool may_run(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace hand_over_detail

char search_path_separator() noexcept { return ':'; }

std::optional<int> hand_over(const std::string& program, const std::vector<std::string>& arguments,
                             std::error_code& error) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  // The pointers borrow the strings of `arguments`, which outlive the call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // `execv` finds the end of the list by this null.
  argv.push_back(nullptr);
  // What this process wrote and has not yet flushed would be lost with it.
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  error = std::error_code(errno, std::system_category());
  return std::nullopt;
}

}  // namespace platform

// What the systems' halves of process.h share: how a child reads its role, and where children are copies made
// by a fork server.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ivrel/platform/process.h"

// A sanitizer's runtime keeps state that a raw copy of the process would not carry over.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLATFORM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PLATFORM_SANITIZED 1
#endif
#endif

// glibc 2.34 brought closefrom.
#if defined(__linux__) && defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34)) && \
    !defined(PLATFORM_SANITIZED)
#define PLATFORM_FORK_SERVER 1
#endif

namespace platform::process_detail {

// "<channel>:<value>"; the channel is a descriptor (POSIX) or a handle's value (Windows).
[[nodiscard]] std::optional<ChildRole> parse_role(std::string_view setting);

#ifdef _WIN32
/// The last error of the system's calls on this thread.
[[nodiscard]] std::error_code last_system_error();
/// UTF-8 as UTF-16.
[[nodiscard]] std::wstring wide(std::string_view utf8);
/// `arguments` as a command line that CommandLineToArgvW and the C runtime read back as they are.
[[nodiscard]] std::wstring command_line(const std::vector<std::string>& arguments);
#endif

}  // namespace platform::process_detail

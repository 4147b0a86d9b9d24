/*
 * Runs the program as a child on this process's standard handles, waits for it to end and returns
 * its exit code. An empty result means that the child could not be started or its code could not
 * be read.
 */
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hand_over_system.h"
#include "ivrel/platform/hand_over.h"
#include "process_common.h"

namespace platform {

namespace hand_over_detail {

std::span<const std::string_view> runnable_suffixes() noexcept {
  static constexpr std::string_view kSuffixes[] = {".exe", ".com"};
  return kSuffixes;
}

// Runnable is judged by the extension alone, in either case, so "TOOL.EXE" passes.
bool may_run(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::wstring extension = file.extension().wstring();
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
  return extension == L".exe" || extension == L".com";
}

}  // namespace hand_over_detail

char search_path_separator() noexcept { return ';'; }

std::optional<int> hand_over(const std::string& program, const std::vector<std::string>& arguments,
                             std::error_code& error) {
  // Not const, since `CreateProcessW` may write into the command line it is given.
  std::wstring command_line = process_detail::command_line(arguments);
  // The child writes where this process writes, and reads where it reads.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    // The child can use these handles only if they are inheritable; a missing stream is passed
    // over.
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  // Text still buffered here would otherwise appear after the child's output.
  std::fflush(nullptr);
  PROCESS_INFORMATION process{};
  const std::wstring application = process_detail::wide(program);
  if (!CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    error = process_detail::last_system_error();
    return std::nullopt;
  }
  // Closing the handle does not stop the thread. Ctrl-C is ignored only from here on, because a
  // child created later would inherit that setting.
  CloseHandle(process.hThread);
  // Ctrl-C is the child's to answer; this process waits for its end.
  SetConsoleCtrlHandler(nullptr, TRUE);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  const BOOL read = GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  SetConsoleCtrlHandler(nullptr, FALSE);
  if (!read) {
    error = process_detail::last_system_error();
    return std::nullopt;
  }
  // Codes above the range of int come out negative: 0xC0000005 becomes -1073741819.
  return static_cast<int>(code);
}

}  // namespace platform

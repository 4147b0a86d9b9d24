/*
 * Writes a program's bash, zsh and fish completions and its manual pages below one folder, as a
 * function and as the body of a small command-line tool. Each text is rendered in memory, then
 * written to its own file. A file that cannot be written adds a message to a list and the rest are
 * still attempted; the tool prints that list and turns it into its exit status.
 */
#include "ivrel/cmdline/share_files.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <system_error>

#include "ivrel/cmdline/completion.h"
#include "ivrel/cmdline/manpage.h"

namespace cmdline {

namespace {

namespace fs = std::filesystem;

// An empty text when written, else why not.
std::string written(const fs::path& file, const std::string& text) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // The stream stays failed after a failed open, write or closing flush, so one test after close()
  // covers them all; a folder that could not be created shows up here as a failed open.
  return out ? std::string() : "cannot write " + file.string();
}

// A path from UTF-8, whatever the system's own encoding of paths.
fs::path utf8_path(std::string_view text) {
  // Copied to char8_t because fs::path takes that as UTF-8, while plain char is read in the
  // system's own encoding.
  return fs::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

std::vector<std::string> write_share_files(const Command& root, std::string_view program, const fs::path& folder,
                                           std::string_view date, std::string_view page_separator) {
  const std::string name(program);
  std::vector<std::string> failures;
  const auto write = [&failures](const fs::path& file, const std::string& text) {
    if (std::string failure = written(file, text); !failure.empty()) failures.push_back(std::move(failure));
  };
  write(folder / "bash-completion/completions" / utf8_path(name), render_completion(root, Shell::bash, program));
  write(folder / "zsh/vendor-completions" / utf8_path("_" + name), render_completion(root, Shell::zsh, program));
  write(folder / "fish/vendor_completions.d" / utf8_path(name + ".fish"),
        render_completion(root, Shell::fish, program));
  const fs::path pages = folder / "man/man1";
  std::error_code error;
  // Removes the whole man1 folder, files from elsewhere included, so pages of commands no longer
  // in the tree do not linger; written() creates it again.
  fs::remove_all(pages, error);
  for (const ManPage& page : render_manpages(root, {.program = program, .date = date, .separator = page_separator})) {
    write(pages / utf8_path(page.name + ".1"), page.text);
  }
  return failures;
}

int share_files_main(int argc, char** argv, const Command& root, std::string_view program,
                     std::string_view page_separator) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s FOLDER [DATE]\n", argc > 0 ? argv[0] : "share_files");
    return 2;
  }
  try {
    const auto failures = write_share_files(root, program, utf8_path(argv[1]), argc > 2 ? argv[2] : "", page_separator);
    for (const std::string& failure : failures) std::fprintf(stderr, "%s: %s\n", argv[0], failure.c_str());
    return failures.empty() ? 0 : 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "%s: %s\n", argv[0], fault.what());
    return 1;
  }
}

}  // namespace cmdline

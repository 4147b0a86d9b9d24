// `ivrel_share_files FOLDER [DATE]`: writes what comes with `ivrel` under
// share/, made from the same tree that parses its command line:
//   FOLDER/bash-completion/completions/ivrel
//   FOLDER/zsh/vendor-completions/_ivrel
//   FOLDER/fish/vendor_completions.d/ivrel.fish
//   FOLDER/man/man1/ivrel.1, ivrel-send.1, ivrel-live-start.1, ...
// DATE is the manual pages' date. The build runs it; status 1 when a file
// cannot be written, 2 for a wrong command line.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/completion.h"
#include "ivrel/cmdline/manpage.h"

namespace {

namespace fs = std::filesystem;

bool write(const fs::path& file, const std::string& text) {
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "ivrel_share_files: cannot write %s\n", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: ivrel_share_files FOLDER [DATE]\n", stderr);
    return 2;
  }
  try {
    const fs::path folder = fs::u8path(argv[1]);
    const std::string_view date = argc > 2 ? argv[2] : "";
    const cmdline::Command& root = cli::root_command();
    bool ok = write(folder / "bash-completion/completions/ivrel",
                    cmdline::render_completion(root, cmdline::Shell::bash)) &&
              write(folder / "zsh/vendor-completions/_ivrel", cmdline::render_completion(root, cmdline::Shell::zsh)) &&
              write(folder / "fish/vendor_completions.d/ivrel.fish",
                    cmdline::render_completion(root, cmdline::Shell::fish));
    // A page of a command since removed must not be installed with the rest.
    const fs::path pages = folder / "man/man1";
    fs::remove_all(pages);
    for (const cmdline::ManPage& page : cmdline::render_manpages(root, {.date = date})) {
      ok = ok && write(pages / fs::u8path(page.name + ".1"), page.text);
    }
    return ok ? 0 : 1;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "ivrel_share_files: %s\n", fault.what());
    return 1;
  }
}

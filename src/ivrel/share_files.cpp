// `ivrel_share_files FOLDER [DATE]`: writes what comes with `ivrel` under
// share/, made from the same tree that parses its command line:
//   FOLDER/bash-completion/completions/ivrel
//   FOLDER/zsh/vendor-completions/_ivrel
//   FOLDER/fish/vendor_completions.d/ivrel.fish
//   FOLDER/man/man1/ivrel.1, ivrel-send.1, ivrel-live-start.1, ...
// DATE is the manual pages' date. The build runs it; status 1 when a file
// cannot be written, 2 for a wrong command line.
#include "ivrel/cli/cli.h"
#include "ivrel/cmdline/share_files.h"

int main(int argc, char** argv) { return cmdline::share_files_main(argc, argv, cli::root_command(), "ivrel"); }

// `notes_share FOLDER [DATE]`: writes the completion scripts and manual pages
// of `notes` from the tree that parses its command line; the build runs it
// (cmdline_share_files in CMakeLists.txt).
#include <ivrel/cmdline/share_files.h>

#include "notes.h"

int main(int argc, char** argv) { return cmdline::share_files_main(argc, argv, notes::command(), "notes"); }

// `notes add <TEXT>... [--tag TAG]... [--pin]`, `notes list [--limit N]`,
// `notes rm <ID>`: prints what it understood on one line. Help and the version
// go to standard output with status 0; errors to standard error with status 2.
#include <cstdio>

#include <ivrel/cmdline/command_line.h>

#include "notes.h"

int main(int argc, char** argv) {
  const cmdline::CommandLine line(argc, argv);  // UTF-8 on every platform
  const notes::Outcome outcome = notes::run(line.args());
  std::FILE* stream = outcome.to_stderr ? stderr : stdout;
  if (std::fwrite(outcome.text.data(), 1, outcome.text.size(), stream) != outcome.text.size() ||
      std::fflush(stream) != 0) {
    return 1;
  }
  return outcome.status;
}

// A program whose values are completed at run time, by functions of its own, and by each shell's
// means for the kinds a value names. Its notes hold what a shell would run or split if it read them
// unquoted; a run that creates "pwned-..." in the shell's folder has run one.
//
//   pick --write-share FOLDER   the completion scripts, and FOLDER/notes.txt: the notes, one a line,
//                               a line break and a tab written \n and \t
//   pick ...                    answers the scripts' questions; any other command line is refused
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

#include "ivrel/cmdline/command_line.h"
#include "ivrel/cmdline/finish.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"
#include "ivrel/cmdline/run_time_completion.h"
#include "ivrel/cmdline/share_files.h"

namespace {

using cmdline::Candidates;
using cmdline::CompletionRequest;

constexpr std::string_view kNotes[] = {"plain",      "with space", "it's",      "quo\"te",   "-dash",
                                       "$(touch pwned-candidate)", "star*",     "amp&ersand", "colon:here",
                                       "new\nline",  "tab\there"};

// With --archived before it, the one archived note: a completer reads the words typed so far.
void notes(const CompletionRequest& request, Candidates& candidates) {
  for (const std::string_view word : request.words) {
    if (word == "--archived") {
      candidates.add("old-note", "archived");
      return;
    }
  }
  for (const std::string_view note : kNotes) candidates.add(note, "`touch pwned-help` $(touch pwned-help)");
}
void tags(const CompletionRequest&, Candidates& candidates) {
  candidates.add("red", "a colour");
  candidates.add("green");
}
// Answers after the scripts' time limit: they must have given up.
void slow(const CompletionRequest&, Candidates& candidates) {
  std::this_thread::sleep_for(std::chrono::seconds(5));
  candidates.add("late");
}
// Writes the start of an answer and fails: what it wrote is not an answer.
void partial(const CompletionRequest&, Candidates&) {
  static constexpr char half[] = "half\0a help\0";
  static_cast<void>(::write(STDOUT_FILENO, half, sizeof half - 1));
  ::_exit(1);
}
void crash(const CompletionRequest&, Candidates&) { std::abort(); }
void nothing(const CompletionRequest&, Candidates&) {}

constexpr auto kNote = cmdline::positional("note", "NOTE", 1).complete_with(&notes);
constexpr auto kArchived = cmdline::flag("archived");
constexpr auto kTag = cmdline::option("tag", "TAG").complete_with(&tags);
constexpr auto kServer = cmdline::option("server", "HOST").hint(cmdline::ValueHint::host);
constexpr auto kDir = cmdline::option("dir", "DIR").hint(cmdline::ValueHint::directory);
constexpr auto kRun = cmdline::option("run", "FILE").hint(cmdline::ValueHint::executable);
constexpr auto kWith = cmdline::option("with", "COMMAND").hint(cmdline::ValueHint::command);
constexpr auto kAs = cmdline::option("as", "USER").hint(cmdline::ValueHint::user);
constexpr auto kLink = cmdline::option("link", "URL").hint(cmdline::ValueHint::url);
constexpr cmdline::Arg kOpenArgs[] = {kNote, kArchived, kTag, kServer, kDir, kRun, kWith, kAs, kLink};
constexpr cmdline::Arg kSlowArgs[] = {cmdline::positional("x", "X", 1).complete_with(&slow)};
constexpr cmdline::Arg kPartialArgs[] = {cmdline::positional("x", "X", 1).complete_with(&partial)};
constexpr cmdline::Arg kCrashArgs[] = {cmdline::positional("x", "X", 1).complete_with(&crash)};
constexpr cmdline::Arg kEmptyArgs[] = {cmdline::positional("x", "X", 1).complete_with(&nothing)};
constexpr cmdline::Command kCommands[] = {
    {.name = "open", .about = "Opens a note", .args = kOpenArgs},
    {.name = "slow", .about = "Completes too late", .args = kSlowArgs},
    {.name = "partial", .about = "Fails halfway", .args = kPartialArgs},
    {.name = "crash", .about = "Crashes", .args = kCrashArgs},
    {.name = "empty", .about = "Completes nothing", .args = kEmptyArgs},
};
constexpr cmdline::Command kRoot{.name = "pick", .about = "Picks notes", .subcommands = kCommands};

std::string escaped(std::string_view note) {
  std::string out;
  for (const char c : note) out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string("\\t") : std::string(1, c);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const cmdline::CommandLine line(argc, argv);
  if (const std::optional<int> answered = cmdline::answer_completion(kRoot, line)) return *answered;
  if (argc == 3 && std::string_view(argv[1]) == "--write-share") {
    const std::filesystem::path folder = argv[2];
    for (const std::string& failure : cmdline::write_share_files(kRoot, "pick", folder, "2027-01-04")) {
      std::fprintf(stderr, "pick: %s\n", failure.c_str());
      return 1;
    }
    std::ofstream out(folder / "notes.txt", std::ios::binary | std::ios::trunc);
    for (const std::string_view note : kNotes) out << escaped(note) << '\n';
    return out.close(), out ? 0 : 1;
  }
  auto parsed = cmdline::parse(kRoot, line);
  if (!parsed) return cmdline::finish(parsed.error());
  return 0;
}

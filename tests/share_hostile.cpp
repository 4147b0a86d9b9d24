// Writes the completion scripts and manual pages of a command tree whose
// names and texts a shell would run or roff would obey, if either read them
// unquoted, into FOLDER (the layout of an installed share folder), the
// names that completing `hostile ` must offer into FOLDER/offered.txt, and the
// values that completing `hostile --mode ` must offer into
// FOLDER/offered_values.txt (also below, where --mode is global).
//
//   share_hostile FOLDER
//
// A name that runs a command would create a file "pwned-..." in the folder
// the shell runs in; tests/share/hostile_run.cmake looks for it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "ivrel/cmdline/builtins.h"
#include "ivrel/cmdline/definition.h"
#include "ivrel/cmdline/share_files.h"

namespace {

using cmdline::Action;
using cmdline::Arg;
using cmdline::Command;
using cmdline::ValueType;

constexpr std::string_view aliases[] = {"al'ias$(touch pwned-alias)"};
constexpr cmdline::Choice modes[] = {{"fa'st$(touch pwned-choice)", "`touch pwned-choice-help` 'x'"},
                                     {"sl ow", "line\nbreak"},
                                     {"*", "a star"}};
constexpr Arg odd_args[] = {
    {.id = "file", .value_name = "F'ILE\"", .long_name = "file$(touch pwned-option)", .short_name = '\'',
     .type = ValueType::path, .help = "`touch pwned-help` \\ 'quote' \"double\"\n.TH BROKEN"},
    {.id = "n", .value_name = "N", .long_name = "n;touch pwned-semi", .has_default = true,
     .default_value = "$(touch pwned-default)", .help = "\x1b[31mred\x1b[0m"},
    {.id = "all", .long_name = "all*", .action = Action::set_true, .help = "'\\\" no comment"},
    {.id = "where", .value_name = "P Q", .index = 1, .help = ".so /etc/passwd"},
};
// A command line handed on: after CMD, every word is the list's, so nothing of run's is offered.
constexpr Arg run_args[] = {
    {.id = "cmd", .value_name = "CMD", .index = 1, .required = true},
    {.id = "args", .value_name = "ARGS", .index = 2, .action = Action::append, .multiple = true, .trailing = true,
     .passed_on = true},
};
constexpr Command commands[] = {
    {.name = "run", .about = "Runs a command", .args = run_args},
    {.name = "plain", .about = "Takes the global --mode"},
    {.name = "$(touch pwned-name)", .about = ".so /etc/passwd", .aliases = aliases, .args = odd_args},
    {.name = "it's", .about = "'\\\" a comment? no"},
    {.name = "a b", .about = "back\\slash \\fB not bold"},
    {.name = "`touch pwned-tick`", .about = "line\nbreak\n.TH BROKEN"},
    {.name = "x&&touch pwned-and", .about = "semi; colon: here"},
    {.name = "*", .about = "star"},
    {.name = "?", .about = "a pattern"},
    {.name = ".dot", .about = ".dot"},
    {.name = "'apos", .about = "'apos"},
    {.name = "quote\"d", .about = "\"quoted\" na\xc3\xafve \xe2\x80\x94 \xff"},
    {.name = "$HOME", .about = "${HOME} and \\$HOME"},
    {.name = "hidden$(touch pwned-hidden)", .about = "never offered", .hidden = true},
};
// --yes and --interactive exclude each other, so neither is offered once the other is given.
constexpr std::string_view not_interactive[] = {"interactive"};
constexpr Arg root_args[] = {
    {.id = "mode", .value_name = "MODE", .long_name = "mode", .type = ValueType::choice,
     .help = "$(touch pwned-mode)", .choices = modes, .global = true},
    {.id = "yes", .long_name = "yes", .action = Action::set_true, .conflicts_with = not_interactive},
    {.id = "interactive", .long_name = "interactive", .action = Action::set_true},
};
constexpr Command root{.name = "hostile",
                       .about = "Hostile ' \" \\ $(touch pwned-root)",
                       .version = "1.0$(touch pwned-version)",
                       .args = root_args,
                       .subcommands = commands};

// The lists of what completion must offer, beside the share folder's files.
bool write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "share_hostile: cannot write %s\n", file.string().c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: share_hostile FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  bool ok = true;
  for (const std::string& failure : cmdline::write_share_files(root, "hostile", folder, "2026-12-16")) {
    std::fprintf(stderr, "share_hostile: %s\n", failure.c_str());
    ok = false;
  }
  std::string offered;
  for (const Command& sub : cmdline::subcommands(root)) {
    if (!sub.hidden) offered += std::string(sub.name) + '\n';
  }
  std::string values;
  for (const cmdline::Choice& mode : modes) values += std::string(mode.name) + '\n';
  return ok && write(folder / "offered.txt", offered) && write(folder / "offered_values.txt", values) &&
                 write(folder / "offered_nothing.txt", "") && write(folder / "offered_yes.txt", "--yes\n") &&
                 write(folder / "offered_mode.txt", "--mode\n")
             ? 0
             : 1;
}

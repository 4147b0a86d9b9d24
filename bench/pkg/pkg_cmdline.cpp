// pkg, a package manager's command line, on ivrel::cmdline: the same program as pkg_cli11.cpp,
// for bench/pkg_compile.sh to compare. The lines between the markers are the command line.
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <ivrel/cmdline/command_line.h>
#include <ivrel/cmdline/finish.h>
#include <ivrel/cmdline/forms.h>
#include <ivrel/cmdline/parse.h>

// command line: begin
using cmdline::ValueType;
enum class Color { auto_, always, never };
enum class Channel { stable, beta };
constexpr cmdline::Choice kColors[] = {{"auto"}, {"always"}, {"never"}};
constexpr cmdline::Choice kChannels[] = {{"stable"}, {"beta"}};

constexpr auto kVerbose = cmdline::counted_flag("verbose").short_name('v').global().help("Says more, once for each");
constexpr auto kColor = cmdline::option<Color>("color", "WHEN", kColors).default_value("auto").global();
constexpr auto kRoot = cmdline::option<ValueType::path>("root", "PATH").env("PKG_ROOT").global();

constexpr auto kNames = cmdline::positional_list("names", "NAME", 1).required();
constexpr auto kJobs = cmdline::option<ValueType::i64>("jobs", "N").short_name('j').range(1, 64).default_value("4");
constexpr auto kDryRun = cmdline::flag("dry-run").short_name('n');
constexpr auto kPrefer = cmdline::option<Channel>("prefer", "CHANNEL", kChannels).default_value("stable");
constexpr cmdline::Arg kInstallArgs[] = {kNames, kJobs, kDryRun, kPrefer};

constexpr std::string_view kNotInteractive[] = {"interactive"};
constexpr auto kPurge = cmdline::flag("purge");
constexpr auto kYes = cmdline::flag("yes").short_name('y').conflicts_with(kNotInteractive);
constexpr auto kInteractive = cmdline::flag("interactive").short_name('i');
constexpr cmdline::Arg kRemoveArgs[] = {kNames, kPurge, kYes, kInteractive};

constexpr auto kPattern = cmdline::positional("pattern", "PATTERN", 1).required();
constexpr auto kLimit = cmdline::option<ValueType::u32>("limit", "N");
constexpr auto kOffset = cmdline::option<ValueType::i64>("offset", "N");
constexpr auto kMinScore = cmdline::option<ValueType::f64>("min-score", "SCORE");
constexpr cmdline::Arg kSearchArgs[] = {kPattern, kLimit, kOffset, kMinScore};

constexpr auto kKey = cmdline::positional("key", "KEY", 1).required();
constexpr auto kValue = cmdline::positional("value", "VALUE", 2).required();
constexpr cmdline::Arg kGetArgs[] = {kKey};
constexpr cmdline::Arg kSetArgs[] = {kKey, kValue};
constexpr cmdline::Command kConfigCommands[] = {
    {.name = "get", .about = "Prints a setting", .args = kGetArgs},
    {.name = "set", .about = "Changes a setting", .args = kSetArgs},
};

constexpr auto kCommand = cmdline::positional("cmd", "CMD", 1).required();
constexpr auto kArguments = cmdline::passed_on_list("args", "ARGS", 2);
constexpr cmdline::Arg kExecArgs[] = {kCommand, kArguments};

constexpr cmdline::Command kCommands[] = {
    {.name = "install", .about = "Installs packages", .args = kInstallArgs},
    {.name = "remove", .about = "Removes packages", .args = kRemoveArgs},
    {.name = "search", .about = "Searches the packages", .args = kSearchArgs},
    {.name = "config", .about = "Reads and changes settings", .subcommand_required = true,
     .subcommands = kConfigCommands},
    {.name = "exec", .about = "Runs a command in the root", .args = kExecArgs},
};
constexpr cmdline::Arg kPkgArgs[] = {kVerbose, kColor, kRoot};
constexpr cmdline::Command kPkg{.name = "pkg", .about = "Manages packages", .version = "1.0",
                                .subcommand_required = true, .args = kPkgArgs, .subcommands = kCommands};
// command line: end

namespace {

void print(std::string_view label, std::string_view text) {
  std::printf(" %.*s=%.*s", static_cast<int>(label.size()), label.data(), static_cast<int>(text.size()), text.data());
}

}  // namespace

int main(int argc, char** argv) {
  const cmdline::CommandLine line(argc, argv);
  auto parsed = cmdline::parse(kPkg, line);
  if (!parsed) return cmdline::finish(parsed.error());
  auto command = parsed->root().take_subcommand();
  const cmdline::ArgMatches& matches = command->matches;
  std::printf("%.*s verbose=%llu color=%d", static_cast<int>(command->name.size()), command->name.data(),
              static_cast<unsigned long long>(matches.get(kVerbose)), static_cast<int>(matches.get(kColor)));
  print("root", matches.get(kRoot).value_or("/"));
  if (command->is(kCommands[0])) {
    for (const std::string_view name : matches.get(kNames)) print("name", name);
    std::printf(" jobs=%lld dry-run=%d prefer=%d", static_cast<long long>(matches.get(kJobs)),
                matches.get(kDryRun), static_cast<int>(matches.get(kPrefer)));
  } else if (command->is(kCommands[1])) {
    for (const std::string_view name : matches.get(kNames)) print("name", name);
    std::printf(" purge=%d yes=%d", matches.get(kPurge), matches.get(kYes));
  } else if (command->is(kCommands[2])) {
    print("pattern", matches.get(kPattern));
    std::printf(" limit=%u offset=%lld min-score=%g", matches.get(kLimit).value_or(20),
                static_cast<long long>(matches.get(kOffset).value_or(0)), matches.get(kMinScore).value_or(0.0));
  } else if (command->is(kCommands[3])) {
    auto setting = command->matches.take_subcommand();
    print(setting->name, setting->matches.get(kKey));
    if (setting->is(kConfigCommands[1])) print("value", setting->matches.get(kValue));
  } else {
    print("cmd", matches.get(kCommand));
    for (const std::string_view word : matches.get(kArguments)) print("arg", word);
  }
  std::printf("\n");
}

// pkg with the everyday habits a newcomer asks for: a configuration file under the environment and the
// command line, @FILE for words, and plugins (pkg-NAME on PATH), on handles rather than records. For
// bench/config_start.sh, which times its start with a 50-line file and without one.
#include <cstdint>
#include <cstdio>
#include <string>

#include <ivrel/cmdline/config_file.h>
#include <ivrel/cmdline/external.h>
#include <ivrel/cmdline/finish.h>
#include <ivrel/cmdline/forms.h>
#include <ivrel/cmdline/parse.h>
#include <ivrel/cmdline/response_files.h>

namespace {

using namespace cmdline;
// Turns a command line into one printed line, or into a plugin's run. The constexpr handles serve
// twice: they declare the arguments in the command tree, and main reads the parsed values back
// through the same handles. Words pass through response files, then configuration, then the
// parser, and each result is tested before the next step uses it. A failure leaves through finish,
// whose value becomes the exit status.
enum class Color { auto_, always, never };
enum class Channel { stable, beta };
// Entries keep the order of Color's enumerators, since an entry holds only text and nothing else
// here ties it to one. The enumerator is auto_ because auto is a keyword.
constexpr Choice kColors[] = {{"auto"}, {"always"}, {"never"}};
constexpr Choice kChannels[] = {{"stable"}, {"beta"}};

// Declared on the root but read in main from the subcommand's matches, which is why it is global.
constexpr auto kVerbose = counted_flag("verbose").short_name('v').global();
constexpr auto kColor = option<Color>("color", "WHEN", kColors).default_value("auto").global();
constexpr auto kConfig = option<ValueType::path>("config", "FILE").global().help("Reads options from FILE");
constexpr auto kNames = positional_list("names", "NAME", 1).required();
// The default is given as text, as a user would type it; without the option, install prints
// jobs=4.
constexpr auto kJobs = option<ValueType::i64>("jobs", "N").short_name('j').range(1, 64).default_value("4");
constexpr auto kDryRun = flag("dry-run").short_name('n');
constexpr auto kPrefer = option<Channel>("prefer", "CHANNEL", kChannels).default_value("stable");
constexpr auto kMirror = repeated_option("mirror", "URL").hint(ValueHint::url);
constexpr auto kPurge = flag("purge");
constexpr auto kLimit = option<ValueType::u32>("limit", "N").default_value("20");
constexpr Arg kRootArgs[] = {kVerbose, kColor, kConfig};
constexpr Arg kInstallArgs[] = {kNames, kJobs, kDryRun, kPrefer, kMirror};
constexpr Arg kRemoveArgs[] = {kNames, kPurge};
constexpr Arg kSearchArgs[] = {positional("pattern", "PATTERN", 1).required(), kLimit};
constexpr Command kCommands[] = {
    {.name = "install", .about = "Installs packages", .args = kInstallArgs},
    {.name = "remove", .about = "Removes packages", .args = kRemoveArgs},
    {.name = "search", .about = "Searches the packages", .args = kSearchArgs},
};
constexpr Command kPkg{.name = "pkg", .about = "Manages packages", .version = "1.0",
                       .external_subcommands = &plugins, .args = kRootArgs, .subcommands = kCommands};

}  // namespace

int main(int argc, char** argv) {
  // Expansion comes first so that words taken from a response file count for the configuration
  // lookup and the parse alike.
  auto line = with_response_files(CommandLine(argc, argv));
  if (!line) return finish(line.error());
  // Runs before the parse, which needs the values it loads, so it gets the raw words and the
  // kConfig handle rather than a parsed path.
  auto config = load_config(kPkg, line.value(), kConfig, "pkg");
  if (!config) return finish(config.error());
  auto parsed = parse(kPkg, line.value(), config.value());
  if (!parsed) return finish(parsed.error());
  // A null pointer means no plugin was named and the built-in commands follow. Otherwise the
  // plugin's status becomes this program's own.
  if (const ExternalSubcommand* plugin = parsed->external()) {
    auto status = run_external(*plugin);
    return status ? status.value() : finish(status.error());
  }
  ArgMatches root = parsed->root();
  auto sub = root.take_subcommand();
  if (!sub) return finish(ParseError(ErrorKind::missing_subcommand, "a command is required"));
  // A string_view need not end in NUL, so the precision bounds what printf reads, and it must be
  // an int.
  std::printf("%.*s verbose=%llu", static_cast<int>(sub->name.size()), sub->name.data(),
              static_cast<unsigned long long>(sub->matches.get(kVerbose)));
  if (sub->name == "install") {
    for (const auto name : sub->matches.get(kNames)) std::printf(" name=%.*s", static_cast<int>(name.size()), name.data());
    std::printf(" jobs=%lld", static_cast<long long>(sub->matches.get(kJobs)));
    for (const auto mirror : sub->matches.get(kMirror)) {
      std::printf(" mirror=%.*s", static_cast<int>(mirror.size()), mirror.data());
    }
  }
  // remove and search print only their name and the verbose count before this line break.
  std::printf("\n");
}

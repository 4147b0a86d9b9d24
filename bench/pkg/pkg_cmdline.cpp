// pkg, a package manager's command line, on ivrel::cmdline's records: the same program as pkg_cli11.cpp,
// for bench/pkg_compile.sh to compare. The lines between the markers are the command line.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <ivrel/cmdline/command_line.h>
#include <ivrel/cmdline/finish.h>
#include <ivrel/cmdline/records.h>

// command line: begin
using namespace cmdline;
// The trailing underscore is there because `auto` is a keyword. kColors lists its words in the
// order of these enumerators, and kChannels does the same for Channel.
enum class Color { auto_, always, never };
enum class Channel { stable, beta };
constexpr Choice kColors[] = {{"auto"}, {"always"}, {"never"}};
constexpr Choice kChannels[] = {{"stable"}, {"beta"}};
// Refers to the other flag by the name it is defined with in Remove, without dashes.
constexpr std::string_view kNotInteractive[] = {"interactive"};

// Each field() pairs an argument's definition with the member it fills. `jobs` and `prefer` can be
// plain values because their arguments have defaults.
struct Install {
  std::vector<std::string> names;
  std::int64_t jobs;
  bool dry_run;
  Channel prefer;
  // Has to follow the data members: the initializer of a static member sees only what the class
  // has declared so far, and this one takes their addresses. The same holds for every record
  // below.
  static constexpr auto description = describe(
      {.name = "install", .about = "Installs packages"},
      field(positional_list("names", "NAME", 1).required(), &Install::names),
      field(option<ValueType::i64>("jobs", "N").short_name('j').range(1, 64).default_value("4"), &Install::jobs),
      field(flag("dry-run").short_name('n'), &Install::dry_run),
      field(option<Channel>("prefer", "CHANNEL", kChannels).default_value("stable"), &Install::prefer));
};
// The conflict is declared on `yes` alone and names `interactive`.
struct Remove {
  std::vector<std::string> names;
  bool purge, yes, interactive;
  static constexpr auto description = describe(
      {.name = "remove", .about = "Removes packages"},
      field(positional_list("names", "NAME", 1).required(), &Remove::names),
      field(flag("purge"), &Remove::purge),
      field(flag("yes").short_name('y').conflicts_with(kNotInteractive), &Remove::yes),
      field(flag("interactive").short_name('i'), &Remove::interactive));
};
// These options have no default, so the optionals keep "not given" apart from a given zero. main()
// supplies 20, 0 and 0.0 when it prints.
struct Search {
  std::string pattern;
  std::optional<std::uint32_t> limit;
  std::optional<std::int64_t> offset;
  std::optional<double> min_score;
  static constexpr auto description = describe(
      {.name = "search", .about = "Searches the packages"},
      field(positional("pattern", "PATTERN", 1).required(), &Search::pattern),
      field(option<ValueType::u32>("limit", "N"), &Search::limit),
      field(option<ValueType::i64>("offset", "N"), &Search::offset),
      field(option<ValueType::f64>("min-score", "SCORE"), &Search::min_score));
};
struct Get {
  std::string key;
  static constexpr auto description =
      describe({.name = "get", .about = "Prints a setting"}, field(positional("key", "KEY", 1).required(), &Get::key));
};
// The last argument of positional() is its place: `config set color never` puts "color" in `key`
// and "never" in `value`.
struct Set {
  std::string key, value;
  static constexpr auto description = describe(
      {.name = "set", .about = "Changes a setting"},
      field(positional("key", "KEY", 1).required(), &Set::key),
      field(positional("value", "VALUE", 2).required(), &Set::value));
};
// A plain variant has no alternative for "none", so a `config` without `get` or `set` cannot
// become a record.
struct Config {
  std::variant<Get, Set> setting;
  static constexpr auto description =
      describe({.name = "config", .about = "Reads and changes settings"}, subcommands("setting", &Config::setting));
};
// The first word goes to `cmd` and is required. The rest go to `args`, which starts at place 2 and
// may be empty, as in `exec ls`.
struct Exec {
  std::string cmd;
  std::vector<std::string> args;
  static constexpr auto description = describe(
      {.name = "exec", .about = "Runs a command in the root"},
      field(positional("cmd", "CMD", 1).required(), &Exec::cmd),
      field(passed_on_list("args", "ARGS", 2), &Exec::args));
};
// Comes last because the variant needs its alternatives to be complete types. The order of those
// alternatives matters to name_of(), which uses their index.
struct Pkg {
  std::uint64_t verbose;
  Color color;
  std::optional<Path> root;
  std::variant<Install, Remove, Search, Config, Exec> command;
  static constexpr auto description = describe(
      {.name = "pkg", .about = "Manages packages", .version = "1.0"},
      field(counted_flag("verbose").short_name('v').global().help("Says more, once for each"), &Pkg::verbose),
      field(option<Color>("color", "WHEN", kColors).default_value("auto").global(), &Pkg::color),
      field(option<ValueType::path>("root", "PATH").env("PKG_ROOT").global(), &Pkg::root),
      subcommands("command", &Pkg::command));
};
// command line: end

namespace {

// Writes the separating space itself, in front, so callers can chain fields without tracking which
// comes first.
void print(const char* label, const std::string& text) { std::printf(" %s=%s", label, text.c_str()); }

// The names must stand in the order of Pkg::command's alternatives: index 1 is Remove and gives
// "remove". The compiler does not check this, so a new command has to be added in both places at
// the same position.
const char* name_of(const Pkg& pkg) {
  constexpr const char* names[] = {"install", "remove", "search", "config", "exec"};
  return names[pkg.command.index()];
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine line(argc, argv);
  const auto pkg = parse_record<Pkg>(line);
  // Has to come before any use of `pkg->`, which needs a value. What finish() returns becomes the
  // exit status.
  if (!pkg) return finish(pkg.error());
  // Enumerators are printed as their numbers, so `color=0` is auto_ and, further down, `prefer=1`
  // is beta.
  std::printf("%s verbose=%llu color=%d", name_of(pkg.value()), static_cast<unsigned long long>(pkg->verbose),
              static_cast<int>(pkg->color));
  // The fallback "/" is applied here, since the description gives `root` no default.
  print("root", pkg->root ? pkg->root->text : "/");
  // get_if returns null unless the variant holds that type, so one branch at most is taken. A new
  // command needs its own branch before the last `else`, where std::get would throw for anything
  // but Exec.
  if (const auto* install = std::get_if<Install>(&pkg->command)) {
    for (const std::string& name : install->names) print("name", name);
    std::printf(" jobs=%lld dry-run=%d prefer=%d", static_cast<long long>(install->jobs), install->dry_run,
                static_cast<int>(install->prefer));
  } else if (const auto* remove = std::get_if<Remove>(&pkg->command)) {
    for (const std::string& name : remove->names) print("name", name);
    std::printf(" purge=%d yes=%d", remove->purge, remove->yes);
  } else if (const auto* search = std::get_if<Search>(&pkg->command)) {
    print("pattern", search->pattern);
    std::printf(" limit=%u offset=%lld min-score=%g", search->limit.value_or(20),
                static_cast<long long>(search->offset.value_or(0)), search->min_score.value_or(0.0));
  } else if (const auto* config = std::get_if<Config>(&pkg->command)) {
    if (const auto* get = std::get_if<Get>(&config->setting)) {
      print("get", get->key);
    } else {
      // Only Set is left once Get is ruled out, so this std::get cannot throw.
      const auto& set = std::get<Set>(config->setting);
      print("set", set.key);
      print("value", set.value);
    }
  } else {
    const auto& exec = std::get<Exec>(pkg->command);
    print("cmd", exec.cmd);
    for (const std::string& word : exec.args) print("arg", word);
  }
  std::printf("\n");
}

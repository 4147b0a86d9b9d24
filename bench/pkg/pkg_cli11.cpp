// pkg, a package manager's command line, on CLI11: the same program as pkg_cmdline.cpp, for
// bench/pkg_compile.sh to compare. The lines between the markers are the command line.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// CLI11 keeps references to the local variables below and writes into them during the parse, so
// each must outlive it. An option that is not given leaves its variable at the initial value,
// which is how the defaults work.
int main(int argc, char** argv) {
  // command line: begin
  CLI::App app{"Manages packages", "pkg"};
  app.set_version_flag("-V,--version", "1.0");
  // Exactly one subcommand has to be given, so the code after the parse can count on one being
  // there.
  app.require_subcommand(1);
  // Lets a subcommand pass options it does not know up to its parent, as in `pkg install vim
  // --color never`. Subcommands inherit the setting when they are created, so it has to come
  // before they are added.
  app.fallthrough();
  // A flag bound to an integer counts: -vv gives 2.
  int verbose = 0;
  std::string color = "auto", root = "/";
  app.add_flag("-v,--verbose", verbose, "Says more, once for each");
  app.add_option("--color", color)->check(CLI::IsMember({"auto", "always", "never"}))->capture_default_str();
  // The command line wins over PKG_ROOT, and "/" remains when neither is given.
  app.add_option("--root", root)->envname("PKG_ROOT");

  // `install` and `remove` both fill this vector. They can share it because only one of them can
  // be chosen in a run.
  std::vector<std::string> names;
  std::int64_t jobs = 4;
  bool dry_run = false, purge = false, yes = false, interactive = false;
  std::string prefer = "stable";
  auto* install = app.add_subcommand("install", "Installs packages");
  install->add_option("names", names)->required();
  install->add_option("-j,--jobs", jobs)->check(CLI::Range(1, 64))->capture_default_str();
  install->add_flag("-n,--dry-run", dry_run);
  install->add_option("--prefer", prefer)->check(CLI::IsMember({"stable", "beta"}))->capture_default_str();

  auto* remove = app.add_subcommand("remove", "Removes packages");
  remove->add_option("names", names)->required();
  remove->add_flag("--purge", purge);
  // The inner call adds --interactive and returns the option that --yes then excludes, so giving
  // both is an error.
  remove->add_flag("-y,--yes", yes)->excludes(remove->add_flag("-i,--interactive", interactive));

  std::string pattern;
  std::uint32_t limit = 20;
  std::int64_t offset = 0;
  double min_score = 0;
  auto* search = app.add_subcommand("search", "Searches the packages");
  search->add_option("pattern", pattern)->required();
  search->add_option("--limit", limit);
  search->add_option("--offset", offset);
  search->add_option("--min-score", min_score);

  // `get` and `set` share `key`, since `config` takes exactly one of them.
  std::string key, value;
  auto* config = app.add_subcommand("config", "Reads and changes settings")->require_subcommand(1);
  auto* get = config->add_subcommand("get", "Prints a setting");
  get->add_option("key", key)->required();
  auto* set = config->add_subcommand("set", "Changes a setting");
  set->add_option("key", key)->required();
  set->add_option("value", value)->required();

  // Everything from the first positional on is left over: the command, then its arguments. CLI11 2.1
  // still answers `exec ls --help` with exec's own help.
  auto* exec = app.add_subcommand("exec", "Runs a command in the root")->prefix_command();
  // command line: end
  CLI11_PARSE(app, argc, argv);

  std::printf("%s verbose=%d color=%s root=%s", app.get_subcommands().front()->get_name().c_str(), verbose,
              color.c_str(), root.c_str());
  if (install->parsed()) {
    for (const std::string& name : names) std::printf(" name=%s", name.c_str());
    std::printf(" jobs=%lld dry-run=%d prefer=%s", static_cast<long long>(jobs), dry_run, prefer.c_str());
  } else if (remove->parsed()) {
    for (const std::string& name : names) std::printf(" name=%s", name.c_str());
    std::printf(" purge=%d yes=%d", purge, yes);
  } else if (search->parsed()) {
    std::printf(" pattern=%s limit=%u offset=%lld min-score=%g", pattern.c_str(), limit,
                static_cast<long long>(offset), min_score);
  } else if (config->parsed()) {
    std::printf(" %s=%s", get->parsed() ? "get" : "set", key.c_str());
    if (set->parsed()) std::printf(" value=%s", value.c_str());
  } else {
    // `exec` declares no positionals of its own, so its words are read from what the parser left
    // over.
    const std::vector<std::string> words = exec->remaining();
    // The comma runs fputs() first and then yields 2 as the exit status. The test has to precede
    // front(), which needs at least one word.
    if (words.empty()) return std::fputs("exec needs a command\n", stderr), 2;
    std::printf(" cmd=%s", words.front().c_str());
    for (std::size_t i = 1; i < words.size(); ++i) std::printf(" arg=%s", words[i].c_str());
  }
  std::printf("\n");
}

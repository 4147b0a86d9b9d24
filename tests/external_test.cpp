// Plugins: a word that names no subcommand runs PATH-NAME found on PATH, with the words after it; a word close
// to a subcommand's name is refused with its tip, plugin or none; help lists what is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/external.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"
#include "scratch_folder.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace external_test {

using cmdline::Command;
using std::string_view;

constexpr auto kVerbose = cmdline::flag("verbose").global();
constexpr auto kToken = cmdline::option("token", "TOKEN").required();
constexpr cmdline::Arg kRootArgs[] = {kVerbose};
constexpr cmdline::Arg kRemoteArgs[] = {kToken};
constexpr Command kRemoteSubs[] = {{.name = "add"}};
constexpr Command kSubs[] = {
    {.name = "install"},
    {.name = "remote", .external_subcommands = &cmdline::plugins, .args = kRemoteArgs, .subcommands = kRemoteSubs},
};
constexpr Command kPkg{.name = "pkg", .external_subcommands = &cmdline::plugins, .args = kRootArgs, .subcommands = kSubs};
constexpr Command kClosed{.name = "pkg", .args = kRootArgs, .subcommands = kSubs};

// A folder of programs, on a PATH of its own, removed after the test.
class Plugins : public testing::Test {
 protected:
  Plugins() {
    for (const string_view name : {"pkg-greet", "pkg-instal", "pkg-remote-sync", "pkg-install"}) add(name, true);
    add("pkg-notes.txt", false);
  }

  void add(string_view name, bool runnable) {
    const std::filesystem::path file = scratch_.write(name, "#!/bin/sh\n");
    if (runnable) {
      std::filesystem::permissions(file, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    }
  }

  // What parsing `words` gives: the plugin with its words, or the error's rendering.
  std::string outcome(const cmdline::CheckedTree& tree, std::vector<string_view> words, std::string path = {}) {
    if (path.empty()) path = "/nowhere:" + folder_.string();
    cmdline::Environment environment({"PATH=" + path});
    words.insert(words.begin(), "pkg");
    auto parsed = cmdline::parse(tree, words, environment);
    if (!parsed) return parsed.error().render();
    const cmdline::ExternalSubcommand* plugin = parsed->external();
    if (plugin == nullptr) return "no plugin";
    std::string out = std::string(plugin->name) + " -> " + std::filesystem::path(plugin->program).filename().string();
    for (const string_view word : plugin->args) out += " [" + std::string(word) + "]";
    if (parsed->root().get(kVerbose)) out += " verbose";
    return out;
  }

  testing_scratch::ScratchFolder scratch_{"plugins"};
  const std::filesystem::path& folder_ = scratch_.path();
};

TEST_F(Plugins, AnUnknownSubcommandRunsTheProgramFound) {
  EXPECT_EQ(outcome(kPkg, {"greet", "a b", "--flag", "--", "-x"}), "greet -> pkg-greet [a b] [--flag] [--] [-x]");
  EXPECT_EQ(outcome(kPkg, {"--verbose", "greet"}), "greet -> pkg-greet verbose");
  EXPECT_EQ(outcome(kPkg, {"install"}), "no plugin");  // a subcommand of its own comes first
  EXPECT_EQ(outcome(kPkg, {"remote", "--token", "t", "sync", "now"}), "sync -> pkg-remote-sync [now]");
}

TEST_F(Plugins, RefusedAsAnyUnknownSubcommand) {
  // Close to "install": the tip wins, though pkg-instal is there.
  const std::string close = outcome(kPkg, {"instal"});
  EXPECT_TRUE(close.starts_with("error: unrecognized subcommand 'instal'\n\n  tip: a similar subcommand exists: 'install'\n\n"))
      << close;
  for (const std::vector<string_view>& words : std::vector<std::vector<string_view>>{
           {"frob"}, {"notes.txt"}, {"../plugins/pkg-greet"}, {"remote", "--token", "t", "greet"}}) {
    const std::string rendered = outcome(kPkg, words);
    EXPECT_TRUE(rendered.starts_with("error: unrecognized subcommand '" + std::string(words.back()) + "'")) << rendered;
  }
  // The command above still settles its own: a required option missing is refused before any plugin runs.
  EXPECT_TRUE(outcome(kPkg, {"remote", "sync"}).starts_with("error: the following required argument")) << outcome(kPkg, {"remote", "sync"});
  // Where the tree does not ask, nothing is looked for.
  EXPECT_TRUE(outcome(kClosed, {"greet"}).starts_with("error: unrecognized subcommand 'greet'"));
}

TEST_F(Plugins, OnlyAbsoluteFoldersOfPathAreSearched) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder_);
  const std::string empty_entry = outcome(kPkg, {"greet"}, "/nowhere::.");
  // A relative folder that holds the plugin, seen from the current folder.
  std::filesystem::current_path(folder_.parent_path());
  const std::string relative = outcome(kPkg, {"greet"}, folder_.filename().string());
  std::filesystem::current_path(here);
  EXPECT_TRUE(empty_entry.starts_with("error: unrecognized subcommand 'greet'")) << empty_entry;
  EXPECT_TRUE(relative.starts_with("error: unrecognized subcommand 'greet'")) << relative;
}

TEST_F(Plugins, HelpListsThoseFound) {
  const std::string help = outcome(kPkg, {"--help"});
  EXPECT_NE(help.find("\nPlugins:\n  greet\n  instal\n  remote-sync\n"), std::string::npos) << help;
  // One of its own subcommands' names is no plugin of it.
  EXPECT_EQ(help.find("  install\n  instal"), std::string::npos) << help;
  const std::string remote_help = outcome(kPkg, {"help", "remote"});
  EXPECT_NE(remote_help.find("\nPlugins:\n  sync\n"), std::string::npos) << remote_help;
  EXPECT_EQ(outcome(kClosed, {"--help"}).find("Plugins:"), std::string::npos);
}

}  // namespace external_test

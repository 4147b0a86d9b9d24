// Configuration files: values from a TOML file under the command line and the environment and over the
// defaults, every key and value checked as the command line's words would be, every refusal naming the
// file, line and column; where the file is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ivrel/cmdline/config_file.h"
#include "ivrel/cmdline/external.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"
#include "scratch_folder.h"

namespace config_file_test {

using cmdline::Arg;
using cmdline::Command;
using std::string_view;

// These handles serve twice: as entries of the argument arrays below and as typed keys for get()
// and source(), so a test reads a value through the same object that declares it.
constexpr auto kVerbose = cmdline::counted_flag("verbose").short_name('v');
constexpr auto kColor = cmdline::flag("color").negatable();
constexpr auto kConfig = cmdline::option<cmdline::ValueType::path>("config", "FILE");
// The one option here with an environment variable and a default, so jobs can show all four
// sources: 3 from the words, 4 from PKG_JOBS, 8 from the file and 1 by default. Both ends of the
// range are allowed, and it holds for a file's value too.
constexpr auto kJobs = cmdline::option<cmdline::ValueType::u32>("jobs", "N").env("PKG_JOBS").default_value("1").range(1, 64);
constexpr auto kRatio = cmdline::option<cmdline::ValueType::f64>("ratio", "R");
constexpr auto kTags = cmdline::repeated_option("tag", "TAG");
// A value in the file satisfies the requirement: "install x" parses with the destination given in
// kFile alone.
constexpr auto kDestination = cmdline::option("destination", "DIR").required();
constexpr auto kPackage = cmdline::positional("package", "PACKAGE", 1);
constexpr auto kUrl = cmdline::option("url", "URL");
constexpr Arg kRootArgs[] = {kVerbose, kColor, kConfig};
constexpr Arg kInstallArgs[] = {kJobs, kRatio, kTags, kDestination, kPackage};
constexpr Arg kAddArgs[] = {kUrl};
// Nested one level deeper, so that a table with a dotted name, [remote.add], has a command to
// stand for.
constexpr Command kRemoteSubs[] = {{.name = "add", .args = kAddArgs}};
constexpr Command kSubs[] = {{.name = "install", .args = kInstallArgs}, {.name = "remote", .subcommands = kRemoteSubs}};
constexpr Command kPkg{.name = "pkg", .args = kRootArgs, .subcommands = kSubs};
// Differs from kPkg only in taking external subcommands, so that a word such as "greet" can be a
// plugin's name.
constexpr Command kPlugged{.name = "pkg", .external_subcommands = &cmdline::plugins, .args = kRootArgs, .subcommands = kSubs};

// Keys above the first table belong to the root command, those in a table to the subcommand it
// names. The dash in the first line is itself past ASCII, so each test that reads this text also
// needs such a comment to be accepted. [remote.add] is checked although no test here runs that
// subcommand.
constexpr string_view kFile = R"(# what pkg takes when nothing else says — past ASCII in a comment

verbose = 2
color = false

[install]
jobs = 8
ratio = 0.25
tag = ["stable", "lts"]
destination = "/opt"

[remote.add]
url = "https://example.org"
)";

// What `install` read, each value with its source.
std::string installed(std::vector<string_view> words, std::vector<std::string> environment = {},
                      string_view file = kFile) {
  // The file is checked against the command before any word is parsed. "pkg.toml" is just the name
  // that messages use, as the text comes from memory. A refusal is returned in place of the
  // summary, so a failed comparison shows it.
  auto config = cmdline::read_config(kPkg, file, "pkg.toml");
  if (!config) return config.error().render();
  const cmdline::Environment env(std::move(environment));
  // The parser expects the program's name first, as in argv; callers leave it out.
  words.insert(words.begin(), "pkg");
  auto parsed = cmdline::parse(kPkg, words, env, config.value());
  if (!parsed) return parsed.error().render();
  cmdline::ArgMatches root = parsed->root();
  std::string out = "verbose=" + std::to_string(root.get(kVerbose)) + " color=" + (root.get(kColor) ? "on" : "off");
  auto sub = root.take_subcommand();
  if (!sub || sub->name != "install") return out;
  cmdline::ArgMatches& m = sub->matches;
  // The source is dereferenced unchecked. That holds for jobs, which has a default, and for
  // destination, which is required, once parsing has succeeded; tags have neither, so their source
  // is not asked for.
  const auto source = [&m](const auto& handle) { return std::string(cmdline::source_name(*m.source(handle))); };
  out += " jobs=" + std::to_string(m.get(kJobs)) + " (" + source(kJobs) + ")";
  out += " dest=" + std::string(m.get(kDestination)) + " (" + source(kDestination) + ")";
  std::string tags;
  // A comma goes before each tag but the first: "stable" and "lts" give "stable,lts", and no tags
  // leave nothing after "tags=".
  for (const string_view tag : m.get(kTags)) tags += (tags.empty() ? "" : ",") + std::string(tag);
  return out + " tags=" + tags;
}

TEST(ConfigFile, UnderTheCommandLineAndTheEnvironment) {
  EXPECT_EQ(installed({"install", "x"}), "verbose=2 color=off jobs=8 (config file) dest=/opt (config file) tags=stable,lts");
  // A higher source replaces the file's value and does not add to it: one -v gives 1, not 3, and
  // --tag edge drops both tags of the file.
  EXPECT_EQ(installed({"-v", "--color", "install", "--jobs", "3", "--tag", "edge", "--destination=/usr", "x"}),
            "verbose=1 color=on jobs=3 (command line) dest=/usr (command line) tags=edge");
  EXPECT_EQ(installed({"install", "x"}, {"PKG_JOBS=4"}),
            "verbose=2 color=off jobs=4 (environment) dest=/opt (config file) tags=stable,lts");
  // A table with no keys is valid and sets nothing, so jobs falls through to its default and the
  // destination has to come from the words.
  EXPECT_EQ(installed({"install", "--destination", "/srv", "x"}, {}, "[install]\n"),
            "verbose=0 color=off jobs=1 (default) dest=/srv (command line) tags=");
  // Past ASCII in strings and comments, quotes escaped, a quoted key and a string over lines.
  EXPECT_EQ(installed({"install", "x"}, {},
                      "# caf\xC3\xA9\n[install]\n\"destination\" = 'caf\xC3\xA9'\n"
                      "tag = [\"na\\\"\xC3\xAF\", '''x\xC3\xA9\ny''', \"\"\"\xC3\xA9\"\"\"]  # \xC3\xA9\n"),
            "verbose=0 color=off jobs=1 (default) dest=caf\xC3\xA9 (config file) tags=na\"\xC3\xAF,x\xC3\xA9\ny,\xC3\xA9");
  // A required option that neither the command line nor the file gives is missing.
  EXPECT_TRUE(installed({"install", "x"}, {}, "").starts_with("error: the following required argument"));
}

TEST(ConfigFile, RefusedNamingFileLineAndColumn) {
  struct Case {
    string_view what;
    string_view file;
    string_view message;
  };
  // Columns count from 1 and point at the key when the key is refused, at the value when the value
  // is: in "jobs = 100" the value starts at column 8. In "[instal]" column 2 is the name after the
  // bracket. Each message is a prefix, so some stop before the end of the real text.
  const Case cases[] = {
      {"an unknown key, with the similar one", "verbos = 1",
       "config file 'pkg.toml', line 1, column 1: unknown key 'verbos'; a similar key exists: 'verbose'"},
      {"an unknown key in a subcommand's table", "[install]\njobs = 2\ndestinaton = '/x'",
       "config file 'pkg.toml', line 3, column 1: unknown key 'destinaton' in [install]; a similar key exists: "
       "'destination'"},
      {"a table that is no subcommand", "[instal]\n",
       "config file 'pkg.toml', line 1, column 2: unknown key 'instal'; a similar key exists: 'install'"},
      {"a positional, which has no name to give it by", "[install]\npackage = 'x'",
       "config file 'pkg.toml', line 2, column 1: unknown key 'package' in [install]"},
      {"a subcommand given a value", "install = 3",
       "config file 'pkg.toml', line 1, column 11: 'install' is a subcommand: its options go in its table [install]"},
      {"a value of the wrong kind", "[install]\njobs = 'many'",
       "config file 'pkg.toml', line 2, column 8: '--jobs' takes an integer"},
      {"a flag given a string", "color = 'yes'", "config file 'pkg.toml', line 1, column 9: '--color' takes true or false"},
      {"out of range, as on the command line", "[install]\njobs = 100",
       "config file 'pkg.toml', line 2, column 8: invalid value '100' for '--jobs <N>': 100 is not in 1..=64"},
      {"a count below zero", "verbose = -3",
       "config file 'pkg.toml', line 1, column 11: invalid value '-3' for '--verbose': "},
      {"a character past ASCII outside a string, which TOML takes nowhere there", "verbose = 1\ncolor = tru\xC3\xA9",
       "config file 'pkg.toml', line 2, column 12: a character past ASCII outside a string or a comment"},
      {"one first after a backslash that ends a line", "[install]\ndestination = \"\"\"/opt\\  \n  \xC3\xA9\"\"\"",
       "config file 'pkg.toml', line 3, column 3: a character past ASCII outside a string or a comment, or first after"},
      {"an escape TOML does not know", "[install]\ndestination = \"/opt\\q\"",
       "config file 'pkg.toml', line 2, column 20: a character past ASCII outside a string or a comment, or first"},
      {"a control character", "color = true\x01", "config file 'pkg.toml', line 1, column 13: a character past ASCII"},
      {"a list for one value", "[install]\njobs = [1, 2]",
       "config file 'pkg.toml', line 2, column 8: '--jobs' takes one value, not a list"},
      {"no TOML", "verbose = = 2", "config file 'pkg.toml', line 1, column 11: "},
      {"a key given twice", "color = true\ncolor = false", "config file 'pkg.toml', line 2, column "},
      {"bytes that are no UTF-8", "color = true # \xFF", "config file 'pkg.toml': it is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what));
    auto config = cmdline::read_config(kPkg, c.file, "pkg.toml");
    // error() may be read only when there is one, so a file that is wrongly accepted ends the test
    // here, and the later cases are not tried.
    ASSERT_FALSE(config);
    EXPECT_EQ(config.error().kind(), cmdline::ErrorKind::config_file);
    // message() lacks the "error: " that opens the rendered text, hence the match from "config
    // file" on.
    EXPECT_TRUE(config.error().message().starts_with(c.message)) << config.error().message();
    EXPECT_EQ(config.error().exit_code(), 2);
  }
}

// Only the path is worked out, from the variables handed in; no test step here creates the file it
// names.
TEST(ConfigFile, TheUsualPlace) {
  using cmdline::Environment;
#ifdef _WIN32
  EXPECT_EQ(cmdline::config_path("pkg", Environment({"APPDATA=C:\\Users\\me\\AppData\\Roaming"})),
            "C:\\Users\\me\\AppData\\Roaming\\pkg\\config.toml");
#else
  EXPECT_EQ(cmdline::config_path("pkg", Environment({"XDG_CONFIG_HOME=/cfg", "HOME=/home/me"})), "/cfg/pkg/config.toml");
  // A relative XDG_CONFIG_HOME is passed over as if unset, and .config under HOME is used.
  EXPECT_EQ(cmdline::config_path("pkg", Environment({"XDG_CONFIG_HOME=relative", "HOME=/home/me"})),
            "/home/me/.config/pkg/config.toml");
  EXPECT_EQ(cmdline::config_path("pkg", Environment({"HOME=/home/me"})), "/home/me/.config/pkg/config.toml");
#endif
  // With none of the variables there is no usual place, which is an empty result and not an error.
  EXPECT_EQ(cmdline::config_path("pkg", Environment()), std::nullopt);
}

TEST(ConfigFile, TheOptionThatNamesIt) {
  struct Case {
    std::vector<string_view> words;
    std::optional<string_view> value;
  };
  // The file has to be known before the full parse can use its values, so the words are searched
  // ahead of it. After "--" the words are plain values, so c.toml is not found, and an unknown
  // option ends the search without a value even though --config follows it.
  const Case cases[] = {
      {{"pkg", "--config", "a.toml", "install"}, "a.toml"},  // nothing required is missing yet
      {{"pkg", "--config=b.toml", "install", "x"}, "b.toml"},
      {{"pkg", "install", "--", "--config", "c.toml"}, std::nullopt},
      {{"pkg", "install"}, std::nullopt},
      {{"pkg", "--bogus", "--config", "d.toml"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(cmdline::value_before_config(kPkg, c.words, kConfig), c.value);
  // Before a plugin's name, which no PATH is searched for yet: what follows it is the plugin's.
  const std::vector<string_view> words{"pkg", "--config", "e.toml", "greet", "--config", "f.toml"};
  EXPECT_EQ(cmdline::value_before_config(kPlugged, words, kConfig), "e.toml");
}

// A folder for one test, with a home in it.
class Files : public testing::Test {
 protected:
  // Makes the folders but no config.toml, so a test can begin with the usual place empty.
  Files() { std::filesystem::create_directories(folder_ / "home" / ".config" / "pkg"); }
  std::string write(const std::filesystem::path& relative, string_view text) { return scratch_.write(relative, text).string(); }
  testing_scratch::ScratchFolder scratch_{"config"};
  // Refers into scratch_, so it has to stay declared after it: members are initialised in the
  // order of their declaration, and the constructor's body already uses this one.
  const std::filesystem::path& folder_ = scratch_.path();
};

// The steps build on each other's files, so their order matters: no file, one in the usual place,
// one named by option, and then a folder where the usual file was.
TEST_F(Files, FoundByTheOptionElseInTheUsualPlace) {
  const std::string home = "HOME=" + (folder_ / "home").string();
  // Goes the whole way from words to value: finds the file, loads it and parses with it. The count
  // and any error message come back through the same string, so one comparison serves both.
  const auto verbose = [&](std::vector<std::string> words) -> std::string {
    words.insert(words.begin(), "pkg");
    // Loading and parsing share this one line, so both see the same words and environment.
    const cmdline::CommandLine line(std::move(words), cmdline::Environment({home}));
    auto config = cmdline::load_config(kPkg, line, kConfig, "pkg");
    if (!config) return config.error().message();
    auto parsed = cmdline::parse(kPkg, line, config.value());
    return parsed ? std::to_string(parsed->root().get(kVerbose)) : parsed.error().message();
  };
  EXPECT_EQ(verbose({}), "0");  // no file anywhere: nothing from one
  write("home/.config/pkg/config.toml", "verbose = 3\n");
  EXPECT_EQ(verbose({}), "3");
  // The usual file still says 3 at this point, so 5 shows that the named file is read instead of
  // it, with nothing added up.
  const std::string own = write("own.toml", "verbose = 5\n");
  EXPECT_EQ(verbose({"--config", own}), "5");
  const std::string missing = (folder_ / "missing.toml").string();
  // What is not there is refused where asked for by name; a folder is refused wherever it stands.
  const std::string folder = (folder_ / "home").string();
  const std::string usual = (folder_ / "home/.config/pkg/config.toml").string();
  // The file has to go first, as a folder cannot be made at a path that a file still holds.
  std::filesystem::remove(usual);
  std::filesystem::create_directory(usual);
  // The last pair has no words, so the folder is met in the usual place: a missing file there is
  // passed over, but one that cannot be read is not.
  for (const auto& [words, file] : {std::pair{std::vector<std::string>{"--config", missing}, missing},
                                    std::pair{std::vector<std::string>{"--config", folder}, folder},
                                    std::pair{std::vector<std::string>{}, usual}}) {
    // The lambda takes its words by value and adds "pkg" to its own copy, so the second call, for
    // the failure text, starts from the same words. The reason after the prefix is left open.
    EXPECT_TRUE(verbose(words).starts_with("config file '" + file + "': it cannot be read: ")) << verbose(words);
  }
}

}  // namespace config_file_test

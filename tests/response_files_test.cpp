// Response files: the words of a file as GCC reads them, `@FILE` replaced by them on a command line,
// nested to a bound, and every failure naming its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cmdline/response_files.h"
#include "scratch_folder.h"

// Named, not anonymous: the suite's files are compiled as one unit.
namespace response_files_test {

using std::string_view;

struct WordsCase {
  string_view what;
  string_view text;
  std::vector<std::string> words;  // or, for a refusal, its message alone
  bool refused = false;
};

const WordsCase kWords[] = {
    {"words apart", "-o out.txt\n\t--verbose  main.c\r\n", {"-o", "out.txt", "--verbose", "main.c"}},
    {"nothing", " \n\t ", {}},
    {"quotes keep blanks", R"("a b" 'c  d' e"f g"h)", {"a b", "c  d", "ef gh"}},
    {"the other quote is a character", R"("it's" 'say "hi"')", {"it's", "say \"hi\""}},
    {"a backslash takes the next character, in quotes too", R"(a\ b "c\"d" 'e\'f' \\)", {"a b", "c\"d", "e'f", "\\"}},
    {"an empty quoted word is a word", R"(a "" b '')", {"a", "", "b", ""}},
    {"a byte order mark is left out", "\xEF\xBB\xBF" "-v", {"-v"}},
    {"text past ASCII", "caf\xC3\xA9 \"\xE2\x9C\x93 x\"", {"caf\xC3\xA9", "\xE2\x9C\x93 x"}},
    {"a quote never closed", "a \"b c", {"response file 'args.rsp': a double quote in it is never closed"}, true},
    {"a single quote never closed", "'", {"response file 'args.rsp': a single quote in it is never closed"}, true},
    {"a backslash at the end", "a\\", {"response file 'args.rsp': it ends with a backslash that escapes nothing"}, true},
    {"bytes that are no UTF-8", "a \xFF", {"response file 'args.rsp': it is not valid UTF-8"}, true},
};

TEST(ResponseFiles, WordsAsGccReadsThem) {
  for (const WordsCase& c : kWords) {
    SCOPED_TRACE(std::string{c.what});
    auto words = cmdline::response_file_words(c.text, "args.rsp");
    if (c.refused) {
      ASSERT_FALSE(words);
      EXPECT_EQ(words.error().kind(), cmdline::ErrorKind::response_file);
      EXPECT_EQ(std::vector<std::string>{words.error().message()}, c.words);
    } else {
      ASSERT_TRUE(words) << words.error().message();
      EXPECT_EQ(words.value(), c.words);
    }
  }
}

// A folder of files for one test, removed after it.
class Files {
 public:
  // The file `name` with `text`; its path as a command line gives it, with forward slashes, which a
  // response file also reads as they are on Windows, where a backslash escapes.
  std::string write(const std::string& name, string_view text) const { return scratch_.write(name, text).generic_string(); }

 private:
  testing_scratch::ScratchFolder scratch_{"response"};
};

std::vector<std::string> expanded(std::vector<std::string> words, std::string* error = nullptr) {
  auto line = cmdline::with_response_files(cmdline::CommandLine(std::move(words)));
  if (!line) {
    if (error != nullptr) *error = line.error().message();
    return {};
  }
  const auto args = line.value().args();
  return {args.begin(), args.end()};
}

TEST(ResponseFiles, EachFileStandsForItsWords) {
  const Files files;
  const std::string inner = files.write("inner.rsp", "-I include 'a b'");
  const std::string outer = files.write("outer.rsp", "-c @" + inner + " --\n@kept");
  EXPECT_EQ(expanded({"cc", "-O2", "@" + outer, "main.c"}),
            (std::vector<std::string>{"cc", "-O2", "-c", "-I", "include", "a b", "--", "@kept", "main.c"}));
  // Item 0, a lone "@" and what follows "--" stay as they are.
  EXPECT_EQ(expanded({"@" + inner, "@", "x", "--", "@" + inner}),
            (std::vector<std::string>{"@" + inner, "@", "x", "--", "@" + inner}));
  // An empty file stands for no words.
  EXPECT_EQ(expanded({"cc", "@" + files.write("empty.rsp", ""), "x"}), (std::vector<std::string>{"cc", "x"}));
}

TEST(ResponseFiles, AFailureNamesItsFile) {
  const Files files;
  std::string error;
  const std::string missing = (std::filesystem::temp_directory_path() / "no-such-response-file.rsp").generic_string();
  EXPECT_TRUE(expanded({"cc", "@" + missing}, &error).empty());
  EXPECT_TRUE(error.starts_with("response file '" + missing + "': it cannot be read: ")) << error;
  const std::string folder = std::filesystem::temp_directory_path().generic_string();
  EXPECT_TRUE(expanded({"cc", "@" + folder}, &error).empty());
  EXPECT_TRUE(error.starts_with("response file '" + folder + "': it cannot be read: ")) << error;
  const std::string broken = files.write("broken.rsp", "\"open");
  EXPECT_TRUE(expanded({"cc", "@" + files.write("holder.rsp", "@" + broken)}, &error).empty());
  EXPECT_EQ(error, "response file '" + broken + "': a double quote in it is never closed");
  // A file that names itself is stopped at the bound.
  const std::string self = files.write("self.rsp", "");
  files.write("self.rsp", "x @" + self);
  EXPECT_TRUE(expanded({"cc", "@" + self}, &error).empty());
  EXPECT_EQ(error, "response file '" + self + "': response files name response files more than " +
                       std::to_string(cmdline::response_file_depth) + " deep");
}

// The environment a line came with comes along, so that variables still give values.
TEST(ResponseFiles, TheEnvironmentComesAlong) {
  auto line = cmdline::with_response_files(
      cmdline::CommandLine({"cc"}, cmdline::Environment({"CC_FLAGS=-O2"})));
  ASSERT_TRUE(line);
  EXPECT_EQ(line.value().environment().find("CC_FLAGS"), std::optional<string_view>{"-O2"});
}

}  // namespace response_files_test

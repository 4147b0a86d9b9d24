// UTF-16 command lines and UTF-8 output conversions (the Windows paths use
// them; the conversions themselves are plain code, tested everywhere), and
// paths and environment names as the system reads them, each case with what
// POSIX and what Windows expect; C streams that write "\n" as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/platform/console.h"
#include "ivrel/platform/filesystem.h"
#include "ivrel/platform/hand_over.h"
#include "ivrel/platform/path.h"
#include "ivrel/platform/streams.h"
#include "scratch_folder.h"

namespace {

struct Utf16Case {
  const char* what;
  std::u16string wide;
  std::string utf8;
};

TEST(PlatformConversion, Utf16ToUtf8) {
  const Utf16Case cases[] = {
      {"ascii", u"ring target", "ring target"},
      {"two bytes", u"\u00e9", "\xc3\xa9"},
      {"three bytes", u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"embedded NUL", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      // Unpaired surrogates keep their three-byte forms: bytes no UTF-8 validator accepts.
      {"lone high surrogate", std::u16string(1, char16_t{0xD83D}), "\xed\xa0\xbd"},
      {"lone low surrogate", std::u16string(1, char16_t{0xDE00}), "\xed\xb8\x80"},
      {"high then ascii", std::u16string{char16_t{0xD83D}, u'x'}, "\xed\xa0\xbdx"},
      {"reversed pair", std::u16string{char16_t{0xDE00}, char16_t{0xD83D}},
       "\xed\xb8\x80\xed\xa0\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::to_utf8(c.wide), c.utf8);
  }
}

TEST(PlatformConversion, Utf8ToUtf16) {
  const Utf16Case cases[] = {
      {"ascii", u"Ring { target: \"t\" }\n", "Ring { target: \"t\" }\n"},
      {"non-ascii", u"\u00e9\u65e5\U0001F600", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"invalid byte", u"a\uFFFDb", "a\xff" "b"},
      {"truncated sequence", u"\uFFFD\uFFFD", "\xe6\x97"},
      {"overlong", u"\uFFFD\uFFFD", "\xc0\x80"},
      {"encoded surrogate", u"\uFFFD\uFFFD\uFFFD", "\xed\xa0\xbd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::to_utf16(c.utf8), c.wide);
  }
}

struct SeparatorCase {
  std::string_view path;
  std::string_view posix;
  std::string_view windows;

  [[nodiscard]] std::string_view expected() const { return platform::kBackslashSeparates ? windows : posix; }
};

TEST(PlatformPath, LastComponentEndsAtTheSystemsSeparators) {
  constexpr SeparatorCase cases[] = {
      {"tool", "tool", "tool"},
      {"", "", ""},
      {"some/dir/tool", "tool", "tool"},
      {"/usr/bin/tool", "tool", "tool"},
      {"C:\\tools\\tool.exe", "C:\\tools\\tool.exe", "tool.exe"},
      {"dir\\sub/tool", "tool", "tool"},
      {"dir/sub\\tool", "sub\\tool", "tool"},
      {"dir/", "", ""},
      {"dir\\", "dir\\", ""},
      {"/", "", ""},
      {"my tool", "my tool", "my tool"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::last_component(c.path), c.expected());
  }
}

TEST(PlatformPath, NativePathWritesTheSystemsSeparator) {
  constexpr SeparatorCase cases[] = {
      {"", "", ""},
      {"fixture.cpp", "fixture.cpp", "fixture.cpp"},
      {"tests/checkrun/fixture.cpp", "tests/checkrun/fixture.cpp", "tests\\checkrun\\fixture.cpp"},
      {"/abs//double/", "/abs//double/", "\\abs\\\\double\\"},
      // A backslash already there stays; nothing turns it into '/'.
      {"mixed\\sep/x", "mixed\\sep/x", "mixed\\sep\\x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::native_path(std::string{c.path}), c.expected());
  }
  EXPECT_EQ(platform::kNativeSeparator, platform::kBackslashSeparates ? '\\' : '/');
}

// Windows tells environment variables apart without regard to the case of their names, and POSIX by every byte.
TEST(PlatformEnvironment, SameNameAsTheSystemComparesThem) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool posix;
    bool windows;
  };
  constexpr Case cases[] = {
      {"PATH", "PATH", true, true},
      {"Path", "PATH", false, true},
      {"path", "PATH", false, true},
      {"PKG_ROOT", "pkg_root", false, true},
      {"PATH", "PATHS", false, false},
      {"", "", true, true},
      {"PATH", "BATH", false, false},
      // Only letters have a case: these stand just outside 'A' to 'Z' and 'a' to 'z'.
      {"@", "`", false, false},
      {"[", "{", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string{c.a} + " " + std::string{c.b});
#ifdef _WIN32
    EXPECT_EQ(platform::same_environment_name(c.a, c.b), c.windows);
#else
    EXPECT_EQ(platform::same_environment_name(c.a, c.b), c.posix);
#endif
  }
}

// Read back as UTF-16 the path names the same characters on every system; a
// conversion through the code page would make two characters of each
// non-ASCII byte pair on Windows.
TEST(PlatformPath, PathFromUtf8KeepsTheCharacters) {
  const Utf16Case cases[] = {
      {"ascii", u"notes/body.txt", "notes/body.txt"},
      {"two bytes", u"caf\u00e9.txt", "caf\xc3\xa9.txt"},
      {"three bytes", u"\u65e5\u672c/\u8a9e", "\xe6\x97\xa5\xe6\x9c\xac/\xe8\xaa\x9e"},
      {"four bytes", u"\U0001F600", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path path = platform::path_from_utf8(c.utf8);
    EXPECT_EQ(path.u16string(), c.wide);
    const std::u8string utf8 = path.u8string();
    EXPECT_EQ(std::string(utf8.begin(), utf8.end()), c.utf8);
  }
}

// The bytes that `write` leaves in a file opened in the C runtime's text mode.
template <class Write>
std::string written_in_text_mode(Write write) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("ivrel_platform_test_" + std::to_string(std::random_device{}()));
  std::FILE* file = std::fopen(path.string().c_str(), "w");
  if (file == nullptr) {
    ADD_FAILURE() << "cannot open " << path;
    return {};
  }
  write(file);
  std::fclose(file);
  std::ifstream in{path, std::ios::binary};
  std::string bytes{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
  in.close();
  std::filesystem::remove(path);
  return bytes;
}

// What text mode makes of "\n" is the system's ("\r\n" on Windows); the
// guarded lines must stay "\n" even while still buffered when the guard ends,
// and text mode must come back after it.
TEST(PlatformStreams, BinaryModeWritesNewlinesAsTheyAreWhileAlive) {
  const std::string text_mode_newline = written_in_text_mode([](std::FILE* file) { std::fputs("\n", file); });
  ASSERT_FALSE(text_mode_newline.empty());
  const std::string bytes = written_in_text_mode([](std::FILE* file) {
    {
      const platform::BinaryMode binary{file};
      std::fputs("a\nb\n", file);
    }
    std::fputs("after\n", file);
  });
  EXPECT_EQ(bytes, "a\nb\nafter" + text_mode_newline);
}

// The programs of a folder whose names start so: those that may run, by the name they are asked for, whatever
// the case of a Windows program's suffix.
TEST(PlatformHandOver, ProgramsStartingAreTheOnesThatMayRun) {
  const testing_scratch::ScratchFolder scratch{"hand-over"};
  const std::filesystem::path& folder = scratch.path();
  const auto add = [&](const std::string& name, bool runnable) {
    const std::filesystem::path file = scratch.write(name, "#!/bin/sh\n");
    if (runnable) {
      std::filesystem::permissions(file, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    }
  };
#ifdef _WIN32
  for (const char* name : {"pkg-a.exe", "pkg-b.EXE", "pkg-c.Com", "pkg-.exe"}) add(name, true);
  add("pkg-d.txt", true);
#else
  for (const char* name : {"pkg-a", "pkg-b", "pkg-c", "pkg-"}) add(name, true);
  add("pkg-d", false);
#endif
  add("other", true);
  std::filesystem::create_directory(folder / "pkg-e");
  const std::string path = folder.string();
  EXPECT_EQ(platform::programs_starting("pkg-", path), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(platform::find_program("pkg-b", path));
  EXPECT_FALSE(platform::find_program("pkg-d", path));
}

}  // namespace

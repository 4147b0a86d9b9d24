/*
 * Opens log files, records results in them and compares the bytes that arrive, then checks which
 * paths are refused and with what reason. Each test that writes follows one order: open, record,
 * close, and only then read back. A ScratchFolder is declared before the Logfile that writes
 * inside it, so the log is destroyed first and the folder is removed last. The tests on standard
 * streams and FIFOs need POSIX paths and calls and are left out on Windows.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "report/logfile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace checkrun::detail {
namespace {

// A folder of the test's own, removed with everything in it however the test ends.
class ScratchFolder {
 public:
  // The object's address in the name keeps folders apart when two with the same name are alive in
  // one process.
  explicit ScratchFolder(const std::string& name)
      : path_{std::filesystem::temp_directory_path() / ("checkrun_logfile_" + name + "_" +
                                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)))} {
    std::filesystem::create_directories(path_);
  }
  // Uses the overload that reports through an error code, because an exception leaving a
  // destructor would end the process.
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

CheckDescriptor named(std::string_view name) { return CheckDescriptor{.name = name}; }

TEST(Logfile, WritesALinePerResult) {
  const ScratchFolder folder{"lines"};
  const std::string path = folder.file("run.log");
  auto opened = Logfile::open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().reason;
  Logfile log = std::move(opened).value();
  // Named locals, because each CheckResult holds a pointer to its descriptor.
  const CheckDescriptor a = named("a");
  const CheckDescriptor b = named("b");
  const CheckDescriptor c = named("c");
  log.record(CheckResult{&a, Outcome::passed});
  CheckResult slow{&b, Outcome::failed};
  slow.over_time_limit = true;
  log.record(slow);
  log.record(CheckResult{&c, Outcome::ignored});
  // nullopt means that no error was met.
  EXPECT_EQ(log.close(), std::nullopt);
  // Binary mode, so that the line ends are compared as they were written.
  std::ifstream in{path, std::ios::binary};
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>{in}, {}), "ok a\nfailed (time limit exceeded) b\nignored c\n");
}

#ifndef _WIN32

TEST(Logfile, RefusesTheStandardStreamsFiles) {
  for (const char* path : {"/dev/stdout", "/dev/stderr", "/proc/self/fd/1"}) {
    SCOPED_TRACE(path);
    const auto opened = Logfile::open(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().reason.starts_with("it is where standard ")) << opened.error().reason;
  }
}

// Opening a FIFO to write waits for a reader; the log file must not hold up the run that way.
TEST(Logfile, AFifoNobodyReadsIsRefusedAtOnce) {
  const ScratchFolder folder{"fifo"};
  const std::string path = folder.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const auto refused = Logfile::open(path);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().reason, "it is a FIFO that no process reads");

  // With a reader it is a log file like any other, and a blocking one: every line arrives.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the reading end open before there is a writer. Both ends belong to this one
  // thread, so an open that waited would never return.
  ASSERT_GE(reader, 0);
  auto opened = Logfile::open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().reason;
  Logfile log = std::move(opened).value();
  const CheckDescriptor a = named("a");
  log.record(CheckResult{&a, Outcome::passed});
  EXPECT_EQ(log.close(), std::nullopt);
  // Larger than the 5 bytes of "ok a\n", so that anything extra would show in the count.
  char buffer[16] = {};
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "ok a\n");
  ::close(reader);
}

#endif

}  // namespace
}  // namespace checkrun::detail

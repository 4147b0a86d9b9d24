/*
 * Runs Logfile against real files: the lines it writes for results, and the paths it refuses to
 * open. Each test that writes goes through open, record and close in that order, then compares the
 * bytes that arrived. The tests on stream paths and FIFOs are for POSIX systems only.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../scratch_folder.h"
#include "report/logfile.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace checkrun::detail {
namespace {

using testing_scratch::ScratchFolder;

CheckDescriptor named(std::string_view name) { return CheckDescriptor{.name = name}; }

TEST(Logfile, WritesALinePerResult) {
  const ScratchFolder folder{"checkrun_logfile_lines"};
  const std::string path = (folder.path() / "run.log").string();
  auto opened = Logfile::open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().reason;
  Logfile log = std::move(opened).value();
  // Named locals, since each CheckResult holds only a pointer to its descriptor.
  const CheckDescriptor a = named("a");
  const CheckDescriptor b = named("b");
  const CheckDescriptor c = named("c");
  log.record(CheckResult{&a, Outcome::passed});
  CheckResult slow{&b, Outcome::failed};
  // The flag is separate from the outcome: the line reads "failed (time limit exceeded) b", not
  // "failed b".
  slow.over_time_limit = true;
  log.record(slow);
  log.record(CheckResult{&c, Outcome::ignored});
  // Closed before the file is read back; nullopt means that no error came up.
  EXPECT_EQ(log.close(), std::nullopt);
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
  const ScratchFolder folder{"checkrun_logfile_fifo"};
  const std::string path = (folder.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const auto refused = Logfile::open(path);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().reason, "it is a FIFO that no process reads");

  // With a reader it is a log file like any other, and a blocking one: every line arrives.
  const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets this open return with no writer there yet; without it the test would wait here
  // for ever, as the writer is opened later in this same thread.
  ASSERT_GE(reader, 0);
  auto opened = Logfile::open(path);
  ASSERT_TRUE(opened.ok()) << opened.error().reason;
  Logfile log = std::move(opened).value();
  const CheckDescriptor a = named("a");
  log.record(CheckResult{&a, Outcome::passed});
  EXPECT_EQ(log.close(), std::nullopt);
  char buffer[16] = {};
  // "ok a\n" is 5 bytes. They stay in the pipe after the log is closed because the reader is still
  // open, and if nothing had come, the non-blocking read would return at once and fail the check.
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "ok a\n");
  ::close(reader);
}

#endif

}  // namespace
}  // namespace checkrun::detail

// The framing of a worker's channel: a message is taken only whole, and anything but a length, a line feed and
// that many bytes is refused rather than read on; and how its output pipe is cut between requests.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ivrel/platform/process.h"

namespace {

using platform::Framing;

// Drives the three functions that cut a worker's byte stream, take_message, framed and
// take_before, on plain strings. The cutting functions shorten the caller's string in place, so
// the tables state both what comes out and what must remain. Whatever is not yet whole, or is
// refused, has to leave that string exactly as it was.
struct Case {
  const char* name;
  std::string received;
  Framing framing;
  std::string message;
  std::string left;
};

TEST(Framing, TakesWholeMessagesAndRefusesTheRest) {
  // Built as std::string with explicit sizes where a NUL occurs: a bare literal would end at it,
  // while the 5 keeps "3\n" plus three payload bytes. A missing line feed means incomplete for
  // "12" but malformed for 21 digits, so a sender cannot keep the reader waiting on an endless
  // length.
  const std::vector<Case> cases{
      {"whole", "5\nhello", Framing::complete, "hello", ""},
      {"empty message", std::string{"0\n"}, Framing::complete, "", ""},
      {"followed by the next", "2\nab3\nxyz", Framing::complete, "ab", "3\nxyz"},
      {"bytes of any value", std::string{"3\n\0\n\xff", 5}, Framing::complete, std::string{"\0\n\xff", 3}, ""},
      {"nothing yet", "", Framing::incomplete, "", ""},
      {"length cut", "12", Framing::incomplete, "", "12"},
      {"message cut", "5\nhel", Framing::incomplete, "", "5\nhel"},
      {"no length", "\nabc", Framing::malformed, "", "\nabc"},
      {"sign", "+3\nabc", Framing::malformed, "", "+3\nabc"},
      {"negative", "-3\nabc", Framing::malformed, "", "-3\nabc"},
      {"not a number", "3a\nabc", Framing::malformed, "", "3a\nabc"},
      {"too long a length", "123456789012345678901", Framing::malformed, "", "123456789012345678901"},
      {"past 64 bits", "99999999999999999999\n", Framing::malformed, "", "99999999999999999999\n"},
  };
  for (const Case& row : cases) {
    std::string received = row.received;
    std::string message;
    EXPECT_EQ(platform::take_message(received, message), row.framing) << row.name;
    // The message is compared only on success; the other rows promise nothing about its content.
    if (row.framing == Framing::complete) {
      EXPECT_EQ(message, row.message) << row.name;
    }
    EXPECT_EQ(received, row.left) << row.name;
  }
}

TEST(Framing, WhatIsFramedIsTakenBack) {
  // The last text consists of 70000 line feeds, the delimiter itself, so only the length can tell
  // where it ends.
  for (const std::string& text : {std::string{}, std::string{"a"}, std::string(70000, '\n')}) {
    std::string received = platform::framed(text) + platform::framed("next");
    std::string message;
    ASSERT_EQ(platform::take_message(received, message), Framing::complete);
    EXPECT_EQ(message, text);
    ASSERT_EQ(platform::take_message(received, message), Framing::complete);
    EXPECT_EQ(message, "next");
    EXPECT_TRUE(received.empty());
  }
}

// What a worker wrote before its boundary is one request's output; the rest waits for the next.
TEST(Framing, OutputIsTakenUpToTheBoundary) {
  struct Row {
    const char* name;
    std::string output;
    std::optional<std::string> before;
    std::string left;
  };
  // The literal is split because a hex escape swallows following hex digits: "\x1fb0" would be
  // read as one escape.
  const std::string boundary = "\x1f" "b0\x1f";
  const std::vector<Row> rows{
      {"nothing written", boundary, "", ""},
      {"written before", "out\n" + boundary, "out\n", ""},
      {"the next request's output after", "a" + boundary + "b", "a", "b"},
      {"two boundaries: the first", "a" + boundary + "b" + boundary, "a", "b" + boundary},
      {"not come yet", "partial output", std::nullopt, "partial output"},
      {"half a boundary", "a\x1f" "b", std::nullopt, "a\x1f" "b"},
      {"bytes of any value", std::string{"\0\xff", 2} + boundary, std::string{"\0\xff", 2}, ""},
  };
  for (const Row& row : rows) {
    // A copy, because take_before removes the output and the boundary from it: "a", boundary, "b"
    // leaves "b".
    std::string output = row.output;
    EXPECT_EQ(platform::take_before(output, boundary), row.before) << row.name;
    EXPECT_EQ(output, row.left) << row.name;
  }
  std::string output = "anything";
  EXPECT_EQ(platform::take_before(output, ""), std::nullopt) << "an empty boundary marks nothing";
}

}  // namespace

// The one-line debug rendering of records built by hand, independent of parsing.
// (The escaping of texts has its own suite.)
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "ivrel/cli/commands.h"
#include "ivrel/cli/render.h"

namespace {

// Pairs records filled in by hand with the exact line that render must give for them, so a failure
// here points to the rendering and not to the parser. The first test goes through cli::Commands,
// where a live command appears nested in `Live { command: ... }`. The second renders
// cli::LiveCommands directly, without that wrapper.
struct RenderCase {
  cli::Commands command;
  std::string_view expected;
};

TEST(Render, RecordsBuiltByHand) {
  // Whether a number gets `Some(...)` depends on the member and not on the value: Revive's period
  // of 300 is optional and gives `Some(300)`, while Poll's timeout gives a bare 500. An empty
  // optional text is `Some("")`, distinct from `None`, and has_psyche is a text, so its `true` is
  // quoted. The largest values, 18446744073709551615 for 64 bits and 4294967295 for 32, would
  // expose a signed or narrowed conversion. Records without fields have no braces.
  const RenderCase cases[] = {
      // The documented examples.
      {cli::Whoami{}, "Whoami"},
      {cli::List{}, "List { online: false }"},
      {cli::Ring{.target = "target", .from = "from"}, R"(Ring { target: "target", from: Some("from") })"},
      {cli::Stop{.id = std::nullopt, .all = true}, "Stop { id: None, all: true }"},
      {cli::Live{cli::live::Revive{.id = "myid", .period = 300}},
       R"(Live { command: Revive { id: "myid", period: Some(300) } })"},
      {cli::Live{cli::live::ContextSave{.self_id = "selfid", .summary = {"summary", "text"}}},
       R"(Live { command: ContextSave { self_id: "selfid", summary: ["summary", "text"] } })"},
      {cli::Poll{.id = "myid",
                 .mode = "listen",
                 .timeout = 500,
                 .session_id = std::nullopt,
                 .pulse_interval = std::nullopt},
       R"(Poll { id: "myid", mode: "listen", setup: false, live: false, psyche: false, timeout: 500, session_id: None, pulse_interval: None, once: false })"},
      // Lists, paths, numbers and optional texts at their edges.
      {cli::Live{cli::live::ContextSave{.self_id = "selfid", .summary = {}}},
       R"(Live { command: ContextSave { self_id: "selfid", summary: [] } })"},
      {cli::Live{cli::live::AmendSignoff{.self_id = "doyle", .message = {"one"}}},
       R"(Live { command: AmendSignoff { self_id: "doyle", message: ["one"] } })"},
      {cli::NewAlarm{.self_id = "selfid",
                     .time_spec = "10m",
                     .message_file = cli::Path{"notes/body.txt"},
                     .message = {"wake", "up"}},
       R"(NewAlarm { self_id: "selfid", time_spec: "10m", message_file: Some("notes/body.txt"), message: ["wake", "up"] })"},
      // A path is written like a text, escapes included.
      {cli::NewAlarm{.self_id = "s",
                     .time_spec = "t",
                     .message_file = cli::Path{"a\\b \"c\""},
                     .message = {}},
       R"(NewAlarm { self_id: "s", time_spec: "t", message_file: Some("a\\b \"c\""), message: [] })"},
      {cli::PsycheWrapper{.self_id = "s",
                          .period = std::numeric_limits<std::uint64_t>::max(),
                          .gen = std::numeric_limits<std::uint32_t>::max(),
                          .session_name = ""},
       R"(PsycheWrapper { self_id: "s", period: 18446744073709551615, gen: 4294967295, session_name: "" })"},
      {cli::Poll{.id = "", .mode = "", .setup = true, .live = true, .psyche = true, .timeout = 0,
                 .session_id = "", .pulse_interval = 0, .once = true},
       R"(Poll { id: "", mode: "", setup: true, live: true, psyche: true, timeout: 0, session_id: Some(""), pulse_interval: Some(0), once: true })"},
      {cli::Live{cli::live::Signoff{.id = "a", .has_psyche = "true", .message = std::nullopt}},
       R"(Live { command: Signoff { id: "a", has_psyche: Some("true"), message: None } })"},
      {cli::Live{cli::live::List{}}, "Live { command: List }"},
      {cli::EchoCommune{.session_uuid = "u", .self_id = "s", .psyche_id = "p"},
       R"(EchoCommune { session_uuid: "u", self_id: "s", psyche_id: "p" })"},
  };
  for (const RenderCase& c : cases) {
    // Names the case by its expected line, as the loop would otherwise report the same source line
    // for each failure.
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(cli::render(c.command), c.expected);
  }
}

TEST(Render, LiveCommandsOnTheirOwn) {
  // The variant is spelled out because render is called here with LiveCommands itself, not with a
  // Live record around it.
  EXPECT_EQ(cli::render(cli::LiveCommands{cli::live::ListPsyches{}}), "ListPsyches");
  EXPECT_EQ(cli::render(cli::LiveCommands{cli::live::PulseWait{.seconds = 120}}),
            "PulseWait { seconds: 120 }");
  // Both forms of number again: period is optional and wrapped in `Some`, whereas the seconds of
  // PulseWait above are not.
  EXPECT_EQ(cli::render(cli::LiveCommands{cli::live::Fork{.src = "a", .new_id = "b", .period = 7}}),
            R"(Fork { src: "a", new_id: "b", period: Some(7) })");
}

}  // namespace

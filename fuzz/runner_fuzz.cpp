// Feeds arbitrary command lines and environments to the runner's front half:
// option parsing, the thread count, selection, the listing and the help. No
// check runs. The input is
//
//   byte 0     flags: 1 NO_COLOR, 2 CHECKRUN_UNSTABLE_OPTIONS=1,
//              4 CHECKRUN_TEST_THREADS is set; (byte >> 3) & 3 processors
//   if flag 4  the value of CHECKRUN_TEST_THREADS, up to the first NUL
//   the rest   the words of the command line separated by NUL, item 0
//              (the program name) first; none when the rest is empty
//
// The seeds begin with a digit, readable as flags: '0' sets nothing (two
// processors), '1' NO_COLOR, '2' unstable options, '4' a thread setting.
//
// Whatever comes, nothing throws, a refusal is a short printable line, and
// the selection, the listing and the help keep the promises their headers make.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/checkrun/check_descriptor.h"
#include "ivrel/text/utf8.h"

#include "options/environment.h"
#include "options/help.h"
#include "options/options.h"
#include "options/thread_count.h"
#include "report/console.h"
#include "select/listing.h"
#include "select/selection.h"

namespace {

using checkrun::CheckDescriptor;
using checkrun::ShouldPanic;
using namespace checkrun::detail;

constexpr std::array descriptors{
    CheckDescriptor{.name = "parse_live"},
    CheckDescriptor{.name = "parse_live_start"},
    CheckDescriptor{.name = "parse_send"},
    CheckDescriptor{.name = "stop_twice", .should_panic = ShouldPanic::yes()},
    CheckDescriptor{.name = "slow_network", .ignore = true, .ignore_message = "needs a network"},
    CheckDescriptor{.name = "gr\xC3\xB6\xC3\x9F" "e"},
};
constexpr std::array<const CheckDescriptor*, descriptors.size()> registration{
    &descriptors[0], &descriptors[1], &descriptors[2], &descriptors[3], &descriptors[4], &descriptors[5]};

constexpr std::size_t message_limit = 4096;

// A broken property is a finding: say which and abort, so that the fuzzer keeps the input.
void require(bool property, const char* what) {
  if (!property) {
    std::fprintf(stderr, "runner_fuzz: broken property: %s\n", what);
    std::abort();
  }
}

// No C0 control other than the allowed line break, no DEL and no C1 control, which in UTF-8 is C2 80..C2 9F.
bool printable(std::string_view text, bool line_breaks) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && !(line_breaks && byte == '\n')) || byte == 0x7F) {
      return false;
    }
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      return false;
    }
  }
  return true;
}

void require_clean_message(const std::string& reason) {
  require(!reason.empty(), "a refusal gives a reason");
  require(reason.size() <= message_limit, "a reason is at most 4 KiB");
  require(text::is_valid_utf8(reason), "a reason is UTF-8");
  require(printable(reason, false), "a reason has no control character");
}

bool contains(const std::vector<std::string>& texts, std::string_view name, bool whole) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
    return whole ? name == text : name.find(text) != std::string_view::npos;
  });
}

void check_selection(const Selection& selection, const Options& options) {
  require(selection.checks.size() + selection.filtered_out == registration.size(),
          "selected and filtered out add up to all checks");
  auto next = registration.begin();
  for (const PlannedCheck& planned : selection.checks) {
    next = std::find(next, registration.end(), planned.check);
    require(next != registration.end(), "the selection keeps the registration order");
    ++next;
    const std::string_view name = planned.check->name;
    if (!options.filters.empty()) {
      require(contains(options.filters, name, options.exact), "a selected check matches a filter");
    }
    require(!contains(options.skips, name, false), "a selected check matches no skip");
    if (options.ignored == IgnoredMode::only) {
      require(planned.check->ignore, "--ignored selects only ignored checks");
    }
  }
}

void check_listing(const Selection& selection, ReportFormat format) {
  StringOutput out;
  Console console{out, false};
  write_listing(console, selection.checks, format);
  const std::string& listing = out.text();
  require(listing.empty() || listing.back() == '\n', "every listing line ends in a line break");

  std::string expected;
  for (const PlannedCheck& planned : selection.checks) {
    expected += planned.check->name;
    expected += ": test\n";
  }
  if (format != ReportFormat::terse) {
    const std::size_t count = selection.checks.size();
    expected += count == 0 ? "" : "\n";
    expected += std::to_string(count) + (count == 1 ? " test" : " tests") + ", 0 benchmarks\n";
  }
  require(listing == expected, "the listing has one line per selected check, then the count");
}

void check_help(std::string_view program) {
  const std::string help = help_text(program);
  require(text::is_valid_utf8(help), "the help is UTF-8");
  require(printable(help, true), "the help has no control character but line breaks");
  require(!help.empty() && help.back() == '\n', "the help ends in a line break");
}

void exercise(std::span<const std::string_view> words, const Environment& env, unsigned processors) {
  const std::string_view program = words.empty() ? std::string_view{} : words.front();
  const auto args = words.empty() ? words : words.subspan(1);
  check_help(program);

  const auto parsed = parse_options(args, env);
  if (!parsed.ok()) {
    require_clean_message(parsed.error().reason);
    return;
  }
  const Options& options = parsed.value();
  const auto threads = resolve_thread_count(options.test_threads, env.test_threads, processors);
  if (threads.ok()) {
    require(threads.value() >= 1, "a thread count is at least 1");
  } else {
    require_clean_message(threads.error().reason);
  }
  const Selection selection = select_checks(registration, options);
  check_selection(selection, options);
  check_listing(selection, options.format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Environment env;
  unsigned processors = 0;
  if (!input.empty()) {
    const auto flags = static_cast<unsigned char>(input.front());
    input.remove_prefix(1);
    env.no_color = (flags & 1U) != 0;
    env.unstable_options = (flags & 2U) != 0;
    processors = (flags >> 3U) & 3U;
    if ((flags & 4U) != 0) {
      const std::size_t end = std::min(input.find('\0'), input.size());
      env.test_threads = std::string{input.substr(0, end)};
      input.remove_prefix(std::min(end + 1, input.size()));
    }
  }
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= input.size() && !input.empty()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    words.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  try {
    exercise(words, env, processors);
  } catch (const std::exception& thrown) {
    std::fprintf(stderr, "runner_fuzz: threw: %s\n", thrown.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "runner_fuzz: threw something other than an exception\n");
    std::abort();
  }
  return 0;
}

// Times `cli::parse_args` on the check executable's argument vectors and
// counts the heap allocations of each call (counter `allocs`); then fits the
// cost of very many words and of very long words, which must grow linearly.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ivrel/cli/cli.h"
#include "ivrel/cli/render.h"
#include "ivrel/cmdline/forms.h"
#include "ivrel/cmdline/parse.h"

namespace {

// The replaced operator new at the end of this file adds one here for each call. Benchmarks read
// it before and after their loop and use the difference, so what was allocated earlier does not
// matter. Relaxed order is enough, since the number guards no other data.
std::atomic<long> allocations{0};

// One command line to time. `name` is the benchmark's name and also decides, in parse(), whether
// the parse must succeed. The views in `args` point at string literals, which live as long as the
// program.
struct Vector {
  const char* name;
  std::vector<std::string_view> args;
};

// The list is built on the first call and lives until exit. register_all() depends on that: its
// lambdas keep references to the elements and run long after it has returned.
const std::vector<Vector>& vectors() {
  static const std::vector<Vector> all = {
      {"parse_setup", {"ivrel", "setup", "testid"}},
      {"parse_setup_with_mode", {"ivrel", "setup", "testid", "wait"}},
      {"parse_poll_minimal", {"ivrel", "poll", "myid"}},
      {"parse_poll_all_flags", {"ivrel", "poll", "myid", "listen", "--setup", "--live", "--psyche"}},
      {"parse_poll_session_id", {"ivrel", "poll", "myid", "--session-id", "abc-123-uuid"}},
      {"parse_send", {"ivrel", "send", "target", "from"}},
      {"parse_send_without_from", {"ivrel", "send", "target"}},
      {"parse_send_with_reply_to", {"ivrel", "send", "target", "--reply-to", "myid"}},
      {"parse_send_deferred", {"ivrel", "send", "target", "from", "--deferred"}},
      {"parse_deliver_alias", {"ivrel", "deliver", "target", "from"}},
      {"parse_ring", {"ivrel", "ring", "target", "from"}},
      {"parse_ring_without_from", {"ivrel", "ring", "target"}},
      {"parse_ask_alias", {"ivrel", "ask", "target", "from"}},
      {"parse_reply_deprecated", {"ivrel", "reply", "sender", "myid"}},
      {"parse_list", {"ivrel", "list"}},
      {"parse_stop_id", {"ivrel", "stop", "myid"}},
      {"parse_stop_all", {"ivrel", "stop", "--all"}},
      {"parse_doctor", {"ivrel", "doctor"}},
      {"parse_doctor_fix", {"ivrel", "doctor", "--fix"}},
      {"parse_cleanup_session", {"ivrel", "cleanup-session"}},
      {"parse_cleanup_session_with_id", {"ivrel", "cleanup-session", "sess123"}},
      {"parse_gsd_setup", {"ivrel", "gsd-setup"}},
      {"parse_reboot", {"ivrel", "reboot", "myid"}},
      {"parse_reboot_without_id", {"ivrel", "reboot"}},
      {"parse_stash", {"ivrel", "stash", "myid"}},
      {"parse_stash_with_psyche", {"ivrel", "stash", "myid", "has_psyche"}},
      {"parse_session_resume", {"ivrel", "session-resume"}},
      {"parse_live_start", {"ivrel", "live", "start", "waffle"}},
      {"parse_live_start_period", {"ivrel", "live", "start", "waffle", "--period", "600"}},
      {"parse_live_stop", {"ivrel", "live", "stop", "myid"}},
      {"parse_live_stop_all", {"ivrel", "live", "stop", "--all"}},
      {"parse_live_list", {"ivrel", "live", "list"}},
      {"parse_live_commune", {"ivrel", "live", "commune", "selfid"}},
      {"parse_live_commune_no_id", {"ivrel", "live", "commune"}},
      {"parse_live_amend_signoff", {"ivrel", "live", "amend-signoff", "doyle", "extra", "work", "done"}},
      {"parse_live_pulse_wait", {"ivrel", "live", "pulse-wait", "120"}},
      {"parse_live_list_psyches", {"ivrel", "live", "list-psyches"}},
      {"parse_live_context_save", {"ivrel", "live", "context-save", "selfid", "summary", "text"}},
      {"parse_live_psyche_download", {"ivrel", "live", "psyche-download", "selfid"}},
      {"parse_live_clear_psyche", {"ivrel", "live", "clear-psyche", "selfid"}},
      {"parse_live_revive", {"ivrel", "live", "revive", "myid"}},
      {"parse_live_revive_period", {"ivrel", "live", "revive", "myid", "--period", "300"}},
      {"reject_unknown_subcommand", {"ivrel", "foobar"}},
  };
  return all;
}

// Times one command line. The counter is read just outside the loop, so `allocs` covers the parse
// and nothing from registration or set-up.
void parse(benchmark::State& state, const Vector& vector) {
  bool ok = true;
  const long before = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    auto parsed = cli::parse_args(vector.args);
    benchmark::DoNotOptimize(parsed);
    // Every vector must parse except the one named "reject_unknown_subcommand", which must fail.
    // The string_view makes this a comparison of text, where two plain pointers would compare
    // addresses. Once `ok` is false it stays false, so a single wrong outcome is enough to report.
    ok = ok && (parsed.has_value() == (std::string_view(vector.name) != "reject_unknown_subcommand"));
  }
  const long after = allocations.load(std::memory_order_relaxed);
  // kAvgIterations divides the total by the number of iterations: 3,000 allocations over 1,000
  // iterations show as 3.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(after - before),
                                                benchmark::Counter::kAvgIterations);
  if (!ok) state.SkipWithError("unexpected parse outcome");
}

// Parses `args` into a record and renders it, with `state.range(0)` as the input's size.
void parse_and_render(benchmark::State& state, const std::vector<std::string_view>& args) {
  for (auto _ : state) {
    auto parsed = cli::parse_args(args);
    // Both the result and its optional command are tested before the render below dereferences
    // them. SkipWithError does not leave the loop by itself, hence the break.
    if (!parsed || !parsed->command) {
      state.SkipWithError("unexpected parse outcome");
      break;
    }
    // Rendering is part of the measured time. DoNotOptimize keeps the compiler from dropping a
    // string that nobody reads.
    benchmark::DoNotOptimize(cli::render(*parsed->command));
  }
  // Hands the input's size to the library, which needs it to fit the times to the linear curve
  // asked for in register_all().
  state.SetComplexityN(state.range(0));
}

// `live context-save ID SUMMARY...` with `state.range(0)` summary words, parsed and rendered.
void many_words(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> storage;
  for (std::size_t i = 0; i < count; ++i) storage.push_back(std::string("w").append(std::to_string(i)));
  std::vector<std::string_view> args = {"ivrel", "live", "context-save", "selfid"};
  // The views are taken only once `storage` is full. Taken while it grew, they could dangle,
  // because a reallocation moves the strings and short ones keep their text inside the object. A
  // count of 1,000 gives the words w0 to w999 and 1,004 arguments.
  args.insert(args.end(), storage.begin(), storage.end());
  parse_and_render(state, args);
}

// `send TARGET FROM` where FROM is `state.range(0)` bytes of mixed ASCII and
// non-ASCII text, parsed and rendered.
void long_word(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  // Whole chunks of 14 bytes are appended, so no multi-byte character is cut and the text can run
  // up to 13 bytes over: a size of 4,096 takes 293 chunks, which is 4,102 bytes.
  std::string from;
  while (from.size() < size) from += "abc \"\xc3\xa9\t\xe6\x97\xa5x\xcc\x81";
  parse_and_render(state, {"ivrel", "send", "target", from});
}

// The value kinds that ivrel's grammar does not use, matched by the parser alone: a successful
// match allocates nothing with them either.
enum class Color { auto_, always, never };
constexpr cmdline::Choice kColors[] = {{"auto"}, {"always"}, {"never"}};
constexpr auto kOffset = cmdline::option<cmdline::ValueType::i64>("offset", "N");
constexpr auto kDepth = cmdline::option<cmdline::ValueType::i32>("depth", "N");
constexpr auto kScore = cmdline::option<cmdline::ValueType::f64>("min-score", "SCORE");
constexpr auto kColor = cmdline::option<Color>("color", "WHEN", kColors).default_value("auto");
// The default is written as text, as a user would type it. The benchmark passes 8, inside the
// range of 1 to 64.
constexpr auto kJobs = cmdline::option<cmdline::ValueType::u32>("jobs", "N").range(1, 64).default_value("4");
constexpr auto kShift = cmdline::positional<cmdline::ValueType::i64>("shift", "SHIFT", 1);
constexpr cmdline::Arg kKindArgs[] = {kOffset, kDepth, kScore, kColor, kJobs, kShift};
constexpr cmdline::Command kKinds{.name = "search", .args = kKindArgs};

// The first item stands where the program's name would. Two values begin with a dash: -5 must be
// taken as the value of --offset and -3 as the positional `shift`. If either were refused as an
// unknown option, the parse would fail and the benchmark would report an error.
void match_value_kinds(benchmark::State& state) {
  const std::vector<std::string_view> args = {"search", "--offset", "-5", "--depth", "7", "--min-score",
                                              "0.75",   "--color",  "never", "--jobs", "8", "-3"};
  // Read after `args` is built, so that the vector's own allocation is left out of `allocs`.
  const long before = allocations.load(std::memory_order_relaxed);
  bool ok = true;
  for (auto _ : state) {
    auto parsed = cmdline::parse(kKinds, args);
    ok = ok && parsed.has_value();
    benchmark::DoNotOptimize(parsed);
  }
  const long after = allocations.load(std::memory_order_relaxed);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(after - before),
                                                benchmark::Counter::kAvgIterations);
  if (!ok) state.SkipWithError("unexpected parse outcome");
}

// Must run before RunSpecifiedBenchmarks(), which sees only what is registered. The ranges give
// 1,000, 10,000 and 100,000 words, and long words of 4,096, 65,536 and 1,048,576 bytes.
int register_all() {
  benchmark::RegisterBenchmark("match_value_kinds", match_value_kinds);
  for (const Vector& vector : vectors()) {
    benchmark::RegisterBenchmark(vector.name, [&vector](benchmark::State& state) { parse(state, vector); });
  }
  benchmark::RegisterBenchmark("many_words", many_words)
      ->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity(benchmark::oN);
  benchmark::RegisterBenchmark("long_word", long_word)
      ->RangeMultiplier(16)->Range(1 << 12, 1 << 20)->Complexity(benchmark::oN);
  return 0;
}

}  // namespace

// Kept out of line: inlined into std::allocator, g++ 12 takes the malloc()
// and free() of these replacements for a mismatched pair.
[[gnu::noinline]] void* operator new(std::size_t size) {
  // The default array form of new calls this one, so arrays are counted too.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which operator new must not do, so a request for nothing asks for
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc(), so it has to go back through free().
// Releases are not counted.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
// The sized form, which compilers may call when they know the type. free() needs only the pointer.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  // Initialize() has removed the flags it knows from argv, so whatever is left besides the
  // program's name is a mistake and ends the run with status 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

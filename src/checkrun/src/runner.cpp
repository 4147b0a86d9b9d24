#include "ivrel/checkrun/runner.h"

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ivrel/platform/console.h"
#include "ivrel/platform/filesystem.h"
#include "ivrel/platform/path.h"
#include "ivrel/platform/process.h"
#include "ivrel/platform/streams.h"
#include "ivrel/text/escape.h"

#include "options/environment.h"
#include "options/help.h"
#include "options/options.h"
#include "options/thread_count.h"
#include "report/console.h"
#include "report/logfile.h"
#include "report/report_files.h"
#include "report/reporter.h"
#include "run/engine.h"
#include "run/executor.h"
#include "run/isolation.h"
#include "run/recorder.h"
#include "select/listing.h"
#include "select/selection.h"
#include "select/shard.h"
#include "select/shuffle.h"

namespace checkrun {

namespace {

constexpr int success_status = 0;
constexpr int failure_status = 101;

int refuse(std::string_view reason) {
  detail::write_stderr("error: " + std::string{reason} + "\n");
  return failure_status;
}

// Tools that drive check executables know a failed listing or report by this start of the message.
constexpr std::string_view io_error = "io error when listing tests: ";

// `what` failed to be written to standard output.
int output_failure(std::string_view what, const detail::StreamOutput& out) {
  return refuse(std::string{what} + out.error()->message());
}

// What a report names the run: the program's file name without a Windows extension.
std::string suite_name(std::string_view program) {
  std::string_view name = platform::last_component(program);
  if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".EXE"))) {
    name.remove_suffix(4);
  }
  return name.empty() ? std::string{"checks"} : std::string{name};
}

// Creates the file `path` names (empty), as Bazel asks of a run; false when it could not.
bool create_empty(const std::optional<std::string>& path, const char* setting) {
  if (!path) {
    return false;
  }
  std::error_code error;
  if (!platform::create_file(*path, error)) {
    detail::write_stderr("warning: cannot create the file " + text::quoted(*path) + " that " + setting +
                         " names: " + error.message() + "\n");
    return false;
  }
  return true;
}

// The file of TEST_PREMATURE_EXIT_FILE: there while the run is, so that a run that ends before its report
// is told from one that ended normally, whatever its status.
class PrematureExitMarker {
 public:
  explicit PrematureExitMarker(const std::optional<std::string>& path)
      : path_{create_empty(path, "TEST_PREMATURE_EXIT_FILE") ? path : std::nullopt} {}
  PrematureExitMarker(const PrematureExitMarker&) = delete;
  PrematureExitMarker& operator=(const PrematureExitMarker&) = delete;
  ~PrematureExitMarker() {
    if (path_) {
      std::error_code ignored;
      std::filesystem::remove(platform::path_from_utf8(*path_), ignored);
    }
  }

 private:
  std::optional<std::string> path_;
};

int run_checks_and_report(const detail::Options& options, const RunSettings& settings, const detail::Environment& env,
                          std::string_view program, std::span<const CheckDescriptor* const> checks,
                          detail::Selection selection) {
  const auto threads =
      detail::resolve_thread_count(options.test_threads, env.test_threads, std::thread::hardware_concurrency());
  if (!threads.ok()) {
    return refuse(threads.error().reason);
  }
  const bool serial = threads.value() == 1;
  bool colored = options.color == detail::ColorChoice::always;
  if (options.color == detail::ColorChoice::automatic) {
    colored = serial && !env.no_color && platform::is_terminal(platform::Stream::out);
  }
  if (colored) {
    colored = platform::enable_colour_sequences(platform::Stream::out);
  }

  std::optional<std::uint64_t> seed;
  if (options.shuffle) {
    seed = options.shuffle_seed ? *options.shuffle_seed : detail::seed_from_clock();
  }
  // Each run of the same checks in an order of its own, from the seed after the last: its seed replays it.
  const std::vector<detail::PlannedCheck> unshuffled = seed && options.repeat > 1 ? selection.checks
                                                                                 : std::vector<detail::PlannedCheck>{};
  if (seed) {
    detail::shuffle_checks(selection.checks, *seed);
  }

  std::optional<detail::Logfile> logfile;
  if (options.logfile) {
    auto opened = detail::Logfile::open(*options.logfile);
    if (!opened.ok()) {
      return refuse("cannot open the log file " + text::quoted(*options.logfile) + ": " + opened.error().reason);
    }
    logfile.emplace(std::move(opened).value());
  }

  const detail::ReporterSettings report_settings{serial, options.show_output, options.time_limits,
                                                 suite_name(program)};
  // Reports to files beside the one on standard output, as CI systems read them.
  std::vector<std::unique_ptr<detail::ReportFile>> report_files;
  for (const detail::ReportFileRequest& request : detail::requested_report_files(env)) {
    auto opened = detail::ReportFile::open(request, report_settings);
    if (!opened.ok()) {
      return refuse(opened.error().reason);
    }
    report_files.push_back(std::move(opened).value());
  }
  const Executor author_choice =
      settings.executor != Executor::in_thread ? settings.executor
      : settings.isolate                       ? Executor::process_per_check
                                               : Executor::in_thread;
  const Executor executor = options.executor.value_or(author_choice);
  const bool isolated = executor != Executor::in_thread;
  // Run in this process, what the checks write past their streams (printf, write, programs they start) is
  // theirs, and the report keeps standard output to itself. Where that cannot be, their bytes go where they
  // would.
  std::unique_ptr<platform::DescriptorCapture> descriptors;
  if (options.capture && !isolated) {
    std::error_code not_captured;
    // Read by the thread that watches the run, which saves one of its own.
    descriptors = platform::DescriptorCapture::start(not_captured, platform::DescriptorCapture::Reader::caller);
  }
  detail::StreamOutput out{platform::Stream::out, descriptors.get()};
  detail::StreamOutput errors{platform::Stream::err, descriptors.get()};
  detail::Console console{out, colored};
  const auto console_reporter = detail::make_reporter(options.format, report_settings, console);
  std::vector<detail::Reporter*> reporters{console_reporter.get()};
  for (const auto& file : report_files) {
    reporters.push_back(&file->reporter());
  }
  detail::ReporterTee tee{reporters};
  detail::Reporter* const reporter = report_files.empty() ? console_reporter.get() : &tee;
  // The files' last words, once; false when one of them could not be written whole.
  const auto close_report_files = [&] {
    bool written = true;
    for (const auto& file : report_files) {
      if (const auto error = file->close()) {
        errors.write("error: " + *error + "\n");
        errors.flush();
        written = false;
      }
    }
    return written;
  };
  detail::RunTotals totals;
  totals.filtered_out = selection.filtered_out;
  detail::Recorder recorder{*reporter, console, errors, logfile ? &*logfile : nullptr, totals, options.show_output};

  auto started = std::chrono::steady_clock::now();
  detail::EngineSettings engine{threads.value(), options.capture, options.fail_fast, options.time_limits};
  engine.retries = options.retries;
  // A check ended or crashed the process: the report is completed all the same, and the checks it cut off named.
  engine.on_process_end = [&](std::string_view what, std::span<const CheckDescriptor* const> not_run) {
    totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    reporter->run_end(totals);
    reporter->finish();
    console.flush();
    if (logfile) {
      static_cast<void>(logfile->close());
    }
    static_cast<void>(close_report_files());
    std::string message = "error: " + std::string{what};
    if (!not_run.empty()) {
      message += "; not run:";
      for (const CheckDescriptor* check : not_run) {
        message += ' ';
        message += check->name;
      }
    }
    errors.write(message + "\n");
    errors.flush();
  };
  engine.descriptors = descriptors.get();
  // The fork server's children look checks up in it.
  detail::CheckIndex index{checks};
  std::unique_ptr<platform::ForkServer> fork_server;
  if (isolated) {
    engine.isolated_program = platform::own_executable(program);
    if (executor == Executor::worker_process) {
      index.sort();
    }
    // Forked while no thread but this one runs, so that each check's process costs a fork, not a program's start.
    fork_server = platform::ForkServer::start(
        [&index](const platform::ChildRole& role) { return detail::run_as_child(role, index); });
    engine.fork_server = fork_server.get();
    engine.workers = executor == Executor::worker_process;
  } else {
    engine.rescue_program = platform::own_executable(program);
  }
  // What the checks of this process share, and the processes of checks kept for each run of a repeat with what
  // they share, ended once all runs are done.
  detail::SharedResources resources;
  engine.shared_resources = &resources;
  detail::ExecutorPark park;
  engine.park = &park;
  // The same checks again and again with CHECKRUN_REPEAT, to the first run in which one fails.
  for (std::size_t iteration = 1;; ++iteration) {
    if (iteration > 1) {
      totals = detail::RunTotals{};
      totals.filtered_out = selection.filtered_out;
      started = std::chrono::steady_clock::now();
      if (seed) {
        selection.checks = unshuffled;
        detail::shuffle_checks(selection.checks, ++*seed);
      }
    }
    reporter->run_start({selection.checks.size(), seed, iteration, options.repeat});
    console.flush();
    detail::run_checks(selection.checks, engine, recorder);
    const bool last = iteration == options.repeat || detail::run_failed(totals);
    if (last) {
      detail::end_shared_resources(engine, recorder);
      if (descriptors) {
        // Bytes of threads that checks left running, say: no check's, and not the report's.
        if (const std::string unclaimed = descriptors->stop(); !unclaimed.empty()) {
          errors.write("---- written to the standard streams while no check ran ----\n" + unclaimed);
          if (!unclaimed.ends_with('\n')) {
            errors.write("\n");
          }
          errors.flush();
        }
      }
    }
    totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    reporter->run_end(totals);
    console.flush();
    if (last) {
      break;
    }
  }
  reporter->finish();
  console.flush();

  int status = detail::run_failed(totals) ? failure_status : success_status;
  // So that CTest can show a check that skipped itself as skipped: it runs it alone.
  if (options.skip_status && !detail::run_failed(totals) && totals.passed == 0 && totals.ignored != 0) {
    status = *options.skip_status;
  }
  if (out.error()) {
    status = output_failure(std::string{io_error} + "cannot write the report to standard output: ", out);
  }
  if (const auto log_error = logfile ? logfile->close() : std::nullopt) {
    status = refuse("cannot write the log file " + text::quoted(*options.logfile) + ": " + log_error->message());
  }
  if (!close_report_files()) {
    status = failure_status;
  }
  return status;
}

int run_unguarded(std::span<const std::string_view> args, std::span<const CheckDescriptor* const> checks,
                  const RunSettings& settings) {
  if (const auto role = platform::take_child_role(detail::child_variable)) {
    detail::CheckIndex index{checks};
    return detail::run_as_child(*role, index);
  }
  if (const std::error_code error = platform::reserve_standard_streams()) {
    return refuse("cannot open the null device in place of a closed standard stream: " + error.message());
  }
  // The report is byte-exact on every platform.
  const platform::BinaryMode binary_stdout{stdout};
  const platform::BinaryMode binary_stderr{stderr};
  const std::string_view program = args.empty() ? std::string_view{} : args.front();
  if (const auto duplicate = detail::duplicate_name(checks)) {
    return refuse(*duplicate);
  }
  const auto env = detail::read_environment();
  const auto parsed = detail::parse_options(args.empty() ? args : args.subspan(1), env);
  if (!parsed.ok()) {
    return refuse(parsed.error().reason);
  }
  const detail::Options& options = parsed.value();
  detail::StreamOutput out{platform::Stream::out};

  if (options.help) {
    out.write(detail::help_text(program));
    out.flush();
    return out.error() ? output_failure("cannot write the help to standard output: ", out) : success_status;
  }
  if (options.logfile) {
    detail::write_stderr("warning: `--logfile` is deprecated\n");
  }
  detail::Selection selection = detail::select_checks(checks, options);
  if (options.list) {
    detail::Console console{out, false};
    detail::write_listing(console, selection.checks, options.format);
    console.flush();
    return out.error() ? output_failure(io_error, out) : success_status;
  }
  if (options.shard) {
    detail::keep_shard(selection, *options.shard);
  }
  // Bazel learns that the shard settings were read, and sees a run that ended before its report.
  create_empty(env.shard_status_file, "TEST_SHARD_STATUS_FILE");
  const PrematureExitMarker premature_exit{env.premature_exit_file};
  return run_checks_and_report(options, settings, env, program, checks, std::move(selection));
}

// A machine's limit, not a fault of the checks; said without allocating.
int out_of_memory() {
  detail::write_stderr("error: out of memory\n");
  return failure_status;
}

}  // namespace

int run(std::span<const std::string_view> args, std::span<const CheckDescriptor* const> checks,
        const RunSettings& settings) {
  try {
    return run_unguarded(args, checks, settings);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

int run_main(int argc, char** argv, std::span<const CheckDescriptor* const> checks, const RunSettings& settings) {
  try {
    const std::vector<std::string> arguments = platform::arguments(argc, argv);
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return run(views, checks, settings);
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

}  // namespace checkrun

/*
 * Turns environment settings into requests for report files, and feeds such files the run's
 * events. A request opens into a ReportFile, whose reporter prints to a console over a FileOutput;
 * that buffers text until a flush passes it to the ReportWriter. ReporterTee forwards an event to
 * its reporters in list order. ReportFile::close must come after the reporter's last event, as it
 * writes what is still buffered and tells of any write that failed earlier.
 */
#include "report/report_files.h"

#include "ivrel/text/escape.h"
#include "report/logfile.h"

namespace checkrun::detail {

std::vector<ReportFileRequest> requested_report_files(const Environment& env) {
  std::vector<ReportFileRequest> requests;
  const auto add = [&](const char* setting, const std::optional<std::string>& path, ReportFormat format) {
    if (!path || path->empty()) {
      return;
    }
    for (const ReportFileRequest& earlier : requests) {
      // The first setting to name a path keeps it: if both JUnit settings say "out.xml", there is
      // one request, and its errors name CHECKRUN_JUNIT_FILE.
      if (earlier.path == *path && earlier.format == format) {
        return;
      }
    }
    requests.push_back({setting, *path, format});
  };
  add("CHECKRUN_JUNIT_FILE", env.junit_file, ReportFormat::junit);
  add("XML_OUTPUT_FILE", env.xml_output_file, ReportFormat::junit);
  add("CHECKRUN_JSON_FILE", env.json_file, ReportFormat::json);
  return requests;
}

void ReportFile::FileOutput::flush() {
  writer_.write(pending_);
  pending_.clear();
}

std::optional<std::error_code> ReportFile::FileOutput::close() {
  // Text written since the last flush would be lost if the writer closed first.
  flush();
  return writer_.close();
}

Result<std::unique_ptr<ReportFile>> ReportFile::open(const ReportFileRequest& request,
                                                     const ReporterSettings& settings) {
  auto file = create_report_file(request.path);
  if (!file.ok()) {
    return Error{"cannot open the report file " + text::quoted(request.path) + " that " + request.setting +
                 " names: " + file.error().reason};
  }
  // A plain new, as make_unique cannot reach the private constructor.
  return std::unique_ptr<ReportFile>{new ReportFile{request, std::move(file).value(), settings}};
}

// Members are built in declaration order, which matters here: the console needs the output, and
// the reporter the console.
ReportFile::ReportFile(const ReportFileRequest& request, platform::File file, const ReporterSettings& settings)
    : request_{request},
      output_{std::move(file)},
      console_{output_, false},
      reporter_{make_reporter(request.format, settings, console_)} {}

std::optional<std::string> ReportFile::close() {
  if (closed_) {
    return std::nullopt;
  }
  // Set before the outcome is known, so that a failure is told once.
  closed_ = true;
  if (const auto error = output_.close()) {
    return "cannot write the report file " + text::quoted(request_.path) + " that " + request_.setting +
           " names: " + error->message();
  }
  return std::nullopt;
}

void ReporterTee::run_start(const RunStart& start) {
  for (Reporter* reporter : reporters_) {
    reporter->run_start(start);
  }
}

void ReporterTee::check_start(const CheckDescriptor& check) {
  for (Reporter* reporter : reporters_) {
    reporter->check_start(check);
  }
}

void ReporterTee::check_slow(const CheckDescriptor& check) {
  for (Reporter* reporter : reporters_) {
    reporter->check_slow(check);
  }
}

void ReporterTee::check_result(const CheckResult& result) {
  for (Reporter* reporter : reporters_) {
    reporter->check_result(result);
  }
}

void ReporterTee::run_end(const RunTotals& totals) {
  for (Reporter* reporter : reporters_) {
    reporter->run_end(totals);
  }
}

void ReporterTee::finish() {
  for (Reporter* reporter : reporters_) {
    reporter->finish();
  }
}

}  // namespace checkrun::detail

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "options/environment.h"
#include "report/console.h"
#include "ivrel/platform/filesystem.h"
#include "common/result.h"
#include "report/logfile.h"
#include "report/reporter.h"

namespace checkrun::detail {

/// A report the environment asks for in a file, beside the one on standard output: CHECKRUN_JUNIT_FILE and
/// Bazel's XML_OUTPUT_FILE in JUnit, CHECKRUN_JSON_FILE in JSON.
struct ReportFileRequest {
  const char* setting = "";
  std::string path{};
  ReportFormat format = ReportFormat::junit;
};

/// The report files `env` asks for, a path asked for twice in one format once.
std::vector<ReportFileRequest> requested_report_files(const Environment& env);

/// One report written to a file as the run goes. A failed write is kept for `close`, so that the run goes on.
class ReportFile {
 public:
  /// Creates the file (see create_report_file); the error names the file and the setting.
  static Result<std::unique_ptr<ReportFile>> open(const ReportFileRequest& request, const ReporterSettings& settings);

  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  /// The report's reporter, to be given every event of the run.
  [[nodiscard]] Reporter& reporter() noexcept { return *reporter_; }
  /// Writes what the reporter left and closes the file; the text to print after "error: " when the report could
  /// not be written whole. Later calls do nothing.
  [[nodiscard]] std::optional<std::string> close();

 private:
  class FileOutput final : public Output {
   public:
    explicit FileOutput(platform::File file) : writer_{std::move(file)} {}
    void write(std::string_view text) override { pending_ += text; }
    void flush() override;
    std::optional<std::error_code> close();

   private:
    ReportWriter writer_;
    std::string pending_;
  };

  ReportFile(const ReportFileRequest& request, platform::File file, const ReporterSettings& settings);

  ReportFileRequest request_;
  FileOutput output_;
  Console console_;
  std::unique_ptr<Reporter> reporter_;
  bool closed_ = false;
};

/// Hands every event to each of several reporters in turn.
class ReporterTee final : public Reporter {
 public:
  explicit ReporterTee(std::vector<Reporter*> reporters) : reporters_{std::move(reporters)} {}

  void run_start(const RunStart& start) override;
  void check_start(const CheckDescriptor& check) override;
  void check_slow(const CheckDescriptor& check) override;
  void check_result(const CheckResult& result) override;
  void run_end(const RunTotals& totals) override;
  void finish() override;

 private:
  std::vector<Reporter*> reporters_;
};

}  // namespace checkrun::detail

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "ivrel/platform/console.h"
#include "ivrel/platform/descriptor_capture.h"

namespace checkrun::detail {

/// Where report text goes.
class Output {
 public:
  virtual ~Output() = default;
  /// Appends text.
  virtual void write(std::string_view text) = 0;
  /// Pushes buffered text out.
  virtual void flush() = 0;
};

/// Writes to a standard stream, a console included, in UTF-8; text is held
/// until `flush`. After the first error it writes nothing more and keeps that error.
class StreamOutput final : public Output {
 public:
  /// Through `capture`, where the stream led before it, when given.
  explicit StreamOutput(platform::Stream stream, platform::DescriptorCapture* capture = nullptr)
      : stream_{stream}, capture_{capture} {}
  void write(std::string_view text) override;
  void flush() override;
  /// The first write error, if any.
  [[nodiscard]] const std::optional<std::error_code>& error() const noexcept { return error_; }

 private:
  platform::Stream stream_;
  platform::DescriptorCapture* capture_;
  std::string pending_;
  std::optional<std::error_code> error_{};
};

/// Collects text in memory.
class StringOutput final : public Output {
 public:
  void write(std::string_view text) override { text_ += text; }
  void flush() override {}
  /// Everything written so far.
  [[nodiscard]] const std::string& text() const noexcept { return text_; }

 private:
  std::string text_;
};

/// The colours a report uses.
enum class Color { green, red, yellow };

/// Report text with optional colour (ANSI escape sequences).
class Console {
 public:
  /// Writes to `out`, colouring styled text when `colored`.
  Console(Output& out, bool colored) : out_{out}, colored_{colored} {}
  /// Plain text.
  void write(std::string_view text) { out_.write(text); }
  /// Text in `color` when colouring is on.
  void write_styled(std::string_view text, Color color);
  /// Pushes everything out, so that progress shows while checks run.
  void flush() { out_.flush(); }

 private:
  Output& out_;
  bool colored_;
};

/// Writes `text` straight to standard error, bypassing std::cerr (which may be captured).
void write_stderr(std::string_view text);

/// Writes `text` straight to standard output, bypassing std::cout: what an uncaptured check's process wrote.
void write_stdout(std::string_view text);

}  // namespace checkrun::detail

/*
 * Diverts the three standard output streams by thread. Each stream gets a replacement buffer that
 * asks one shared table where the calling thread's text belongs: into the attached string, or on
 * to the stream's original buffer. Lookup and append happen under the table's mutex, so once a
 * route is removed no write into its string is still under way.
 */
#include "run/capture.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <thread>
#include <unordered_map>

namespace checkrun::detail {

class OutputCapture::Routes {
 public:
  void attach(std::string& buffer) {
    const std::lock_guard lock{mutex_};
    buffers_[std::this_thread::get_id()] = &buffer;
  }

  void detach() {
    const std::lock_guard lock{mutex_};
    buffers_.erase(std::this_thread::get_id());
  }

  void detach_all() {
    const std::lock_guard lock{mutex_};
    buffers_.clear();
  }

  // Searches by buffer, not by thread id, because the caller is not the thread that attached it.
  // The text is copied under the mutex, after the route is gone, so a later write by that thread
  // cannot change it.
  std::optional<std::string> take_over(const std::string& buffer) {
    const std::lock_guard lock{mutex_};
    const auto found = std::find_if(buffers_.begin(), buffers_.end(),
                                    [&buffer](const auto& route) { return route.second == &buffer; });
    if (found == buffers_.end()) {
      return std::nullopt;
    }
    buffers_.erase(found);
    return buffer;
  }

  // False when the calling thread is not attached, and the text must go elsewhere.
  bool append(const char* text, std::size_t size) {
    const std::lock_guard lock{mutex_};
    const auto found = buffers_.find(std::this_thread::get_id());
    if (found == buffers_.end()) {
      return false;
    }
    found->second->append(text, size);
    return true;
  }

  bool attached() {
    const std::lock_guard lock{mutex_};
    return buffers_.contains(std::this_thread::get_id());
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::thread::id, std::string*> buffers_;
};

// Unbuffered, so that every write is routed by the thread that makes it.
class OutputCapture::DivertingBuffer final : public std::streambuf {
 public:
  // Installing this buffer yields the previous one, which is kept for unattached threads and for
  // the destructor to put back. routes_ is set first, as members are initialised in declaration
  // order.
  DivertingBuffer(std::ostream& stream, Routes& routes)
      : stream_{stream}, routes_{routes}, original_{stream.rdbuf(this)} {}

  ~DivertingBuffer() override { stream_.rdbuf(original_); }

  DivertingBuffer(const DivertingBuffer&) = delete;
  DivertingBuffer& operator=(const DivertingBuffer&) = delete;
  DivertingBuffer(DivertingBuffer&&) = delete;
  DivertingBuffer& operator=(DivertingBuffer&&) = delete;

 protected:
  int_type overflow(int_type ch) override {
    // An end-of-file argument carries no character to write, and any other value than end-of-file
    // reports success.
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
      return traits_type::not_eof(ch);
    }
    const char c = traits_type::to_char_type(ch);
    if (routes_.append(&c, 1)) {
      return ch;
    }
    return original_ == nullptr ? traits_type::eof() : original_->sputc(c);
  }

  std::streamsize xsputn(const char* text, std::streamsize size) override {
    // The size test comes first, so a negative size is never cast to a huge unsigned one.
    if (size <= 0 || routes_.append(text, static_cast<std::size_t>(size))) {
      return size;
    }
    return original_ == nullptr ? 0 : original_->sputn(text, size);
  }

  int sync() override {
    // An attached thread's text is already in its string, so there is nothing to flush.
    if (original_ == nullptr || routes_.attached()) {
      return 0;
    }
    return original_->pubsync();
  }

 private:
  std::ostream& stream_;
  Routes& routes_;
  std::streambuf* original_;
};

// The table is declared before the three buffers and so destroyed after them: each stream has its
// original buffer back before the table goes.
OutputCapture::OutputCapture()
    : routes_{std::make_unique<Routes>()},
      out_{std::make_unique<DivertingBuffer>(std::cout, *routes_)},
      err_{std::make_unique<DivertingBuffer>(std::cerr, *routes_)},
      log_{std::make_unique<DivertingBuffer>(std::clog, *routes_)} {}

// Defined here because the header only declares the nested classes, and unique_ptr needs them
// complete to delete them.
OutputCapture::~OutputCapture() = default;

void OutputCapture::attach(std::string& buffer) { routes_->attach(buffer); }

void OutputCapture::detach() { routes_->detach(); }

void OutputCapture::detach_all() { routes_->detach_all(); }

std::optional<std::string> OutputCapture::take_over(const std::string& buffer) { return routes_->take_over(buffer); }

}  // namespace checkrun::detail

/*
 * Passes each call on to the system's own `Impl`, which holds the pipe and the joined parties.
 * `start` hands out a capture only once the descriptors are taken over; on failure it returns null
 * with `error` set.
 */
#include "ivrel/platform/descriptor_capture.h"

#include <utility>

#include "capture_parties.h"

namespace platform {

std::unique_ptr<DescriptorCapture> DescriptorCapture::start(std::error_code& error, Reader reader) {
  std::unique_ptr<Impl> impl = Impl::make();
  error = impl->take_over(reader == Reader::own_thread);
  if (error) {
    return nullptr;
  }
  return std::unique_ptr<DescriptorCapture>{new DescriptorCapture{std::move(impl)}};
}

bool DescriptorCapture::write(Stream stream, std::string_view text) { return impl_->write(stream, text); }
void DescriptorCapture::join(Collected& collected) { impl_->join(collected); }
void DescriptorCapture::leave(Collected& collected) { impl_->leave(collected); }
// Unlike `leave`, does not wait for a C stream that another thread has locked.
void DescriptorCapture::abandon(Collected& collected) { impl_->leave(collected, false); }
void DescriptorCapture::release() { impl_->release(); }
std::string DescriptorCapture::stop() {
  // Released first, so that nothing more enters the pipe through descriptors 1 and 2 when the
  // unclaimed text is taken.
  impl_->release();
  return impl_->take_unclaimed();
}
std::optional<Waitable> DescriptorCapture::waitable() const { return impl_->waitable(); }
void DescriptorCapture::read() { impl_->drain_now(); }

DescriptorCapture::DescriptorCapture(std::unique_ptr<Impl> impl) : impl_{std::move(impl)} {}
DescriptorCapture::~DescriptorCapture() = default;

}  // namespace platform

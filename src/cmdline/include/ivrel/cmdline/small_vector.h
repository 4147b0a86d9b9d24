// A vector that keeps its first N elements inline, so that typical parses
// allocate nothing. Only for trivially copyable elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace cmdline::detail {

// Keeps elements in a raw byte buffer inside the object until there are more than N, then in one
// heap block. data() picks between the two by whether heap_ is set, and element access and
// iteration go through it, so heap_ and capacity_ must change together: a null heap_ goes with a
// capacity of N. Growth, copies and inline moves use memcpy, hence the demand for trivially
// copyable elements. Growth invalidates pointers and iterators, and so does moving a vector that
// is still inline.
template <class T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  SmallVector() noexcept = default;
  SmallVector(const SmallVector& other) { append_all(other); }
  SmallVector(SmallVector&& other) noexcept { steal(other); }
  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) {
      size_ = 0;
      append_all(other);
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      // The old block goes first: steal leaves heap_ alone when the source is inline, and data()
      // would then keep reading that block.
      release();
      steal(other);
    }
    return *this;
  }
  ~SmallVector() { release(); }

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] T* data() noexcept { return heap_ ? heap_.get() : inline_data(); }
  [[nodiscard]] const T* data() const noexcept { return heap_ ? heap_.get() : inline_data(); }
  T& operator[](std::size_t i) noexcept { return data()[i]; }
  const T& operator[](std::size_t i) const noexcept { return data()[i]; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size_; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size_; }
  T& back() noexcept { return data()[size_ - 1]; }
  const T& back() const noexcept { return data()[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) grow(capacity_ * 2);
    data()[size_++] = value;
  }
  /// Grows to `n` elements, new ones value-initialised.
  void resize(std::size_t n) {
    // From a capacity of 32, resize(33) makes room for 64 and resize(100) for exactly 100; a
    // smaller n keeps the storage and lowers the size.
    if (n > capacity_) grow(std::max(n, capacity_ * 2));
    for (std::size_t i = size_; i < n; ++i) data()[i] = T{};
    size_ = n;
  }

 private:
  T* inline_data() noexcept { return std::launder(reinterpret_cast<T*>(storage_)); }
  const T* inline_data() const noexcept {
    return std::launder(reinterpret_cast<const T*>(storage_));
  }
  void grow(std::size_t capacity) {
    auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
    // Copied before heap_ is replaced, because data() may point into the block which that
    // assignment frees.
    std::memcpy(bigger.get(), data(), size_ * sizeof(T));
    heap_ = std::move(bigger);
    capacity_ = capacity;
  }
  void append_all(const SmallVector& other) {
    if (other.size_ > capacity_) grow(other.size_);
    std::memcpy(data(), other.data(), other.size_ * sizeof(T));
    size_ = other.size_;
  }
  void steal(SmallVector& other) noexcept {
    if (other.heap_) {
      heap_ = std::move(other.heap_);
      capacity_ = other.capacity_;
    } else {
      std::memcpy(storage_, other.storage_, other.size_ * sizeof(T));
      capacity_ = N;
    }
    size_ = other.size_;
    // The source ends empty and inline, its heap_ already null, so it can be filled again.
    other.size_ = 0;
    other.capacity_ = N;
  }
  void release() noexcept {
    heap_.reset();
    size_ = 0;
    capacity_ = N;
  }

  alignas(T) std::byte storage_[N * sizeof(T)];
  std::unique_ptr<T[]> heap_;
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
};

}  // namespace cmdline::detail

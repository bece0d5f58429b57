// A copy of a large array of floats in memory the system may back with huge pages.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include <sys/mman.h>

namespace kv {

// The first touch of fresh memory costs a page fault per 4 KB page; a copy of the semimatrix of
// 8,000 objects (128 MB) then spends most of its time in the kernel. Memory aligned to 2 MB and
// marked for huge pages takes one fault per 2 MB where the system allows it, and plain pages
// otherwise.
class LargeFloatCopy {
 public:
  void assign(std::span<const float> values) {
    release();
    if (values.empty()) return;
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    const std::size_t bytes = values.size() * sizeof(float);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    auto* p = static_cast<float*>(std::aligned_alloc(kHugePage, rounded));
    if (p == nullptr) throw std::bad_alloc();
    data_.reset(p);
    madvise(p, rounded, MADV_HUGEPAGE);  // advice only: without huge pages the copy still holds
    std::memcpy(p, values.data(), bytes);
    size_ = values.size();
  }
  std::span<const float> view() const { return {data_.get(), size_}; }
  void release() {
    data_.reset();
    size_ = 0;
  }

 private:
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  std::unique_ptr<float, Free> data_;
  std::size_t size_ = 0;
};

}  // namespace kv

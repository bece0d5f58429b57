// Arrays of floats as large as a semimatrix, in memory that comes zeroed and may be backed by
// huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace kv {

// The first touch of fresh memory costs a page fault per 4 KB page, and a vector's own zero-fill
// is a second pass over memory the system has already zeroed: for the semimatrix of 8,000 objects
// (128 MB) the two together take about as long as the single-link hierarchy. This allocator takes
// a block of 2 MB or more straight from the system, aligned to 2 MB and marked for huge pages (one
// fault per 2 MB where the system allows it, plain pages otherwise), and a smaller one from calloc;
// either way the memory is zero, so a value-initialized element is left as it comes.
//
// A vector with this allocator reads zero in every element it is sized with. Growing it again
// after shrinking it, within its capacity, shows the old values rather than zeros: arrays of this
// kind are sized once.
template <class T>
class ZeroedPagesAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

 public:
  using value_type = T;
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  ZeroedPagesAllocator() = default;
  template <class U>
  ZeroedPagesAllocator(const ZeroedPagesAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePage) {
      void* p = std::calloc(count == 0 ? 1 : count, sizeof(T));
      if (p == nullptr) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
    // A mapping one huge page longer than needed holds an aligned stretch; the rest is returned.
    if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    const std::size_t rounded = roundedBytes(bytes);
    void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* start = static_cast<unsigned char*>(mapped);
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (head != 0) munmap(start, head);
    if (head != kHugePage) munmap(start + head + rounded, kHugePage - head);
    madvise(start + head, rounded, MADV_HUGEPAGE);  // advice only: without huge pages the memory still holds
    return reinterpret_cast<T*>(start + head);
  }

  void deallocate(T* p, std::size_t count) noexcept {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kHugePage) {
      std::free(p);
    } else {
      munmap(p, roundedBytes(bytes));
    }
  }

  // Value-initialization of an element is the zero the memory already holds.
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const ZeroedPagesAllocator<U>&) const noexcept {
    return true;
  }

 private:
  static std::size_t roundedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }
};

// The semimatrix of a large run and the copies made of it.
using LargeFloatArray = std::vector<float, ZeroedPagesAllocator<float>>;

}  // namespace kv

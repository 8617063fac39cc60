// Counts heap allocations of the benchmark process: include in exactly one bench source.
//   uint64_t before = AllocCount();  ...  state.counters["allocs/frame"] = (AllocCount() - before) / frames;
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

inline std::atomic<uint64_t> gAllocCount{0};

inline uint64_t AllocCount() { return gAllocCount.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) {
  gAllocCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Counts every heap allocation of the benchmark process, on every thread: ours, the C++
// library's, SDL's and the C library's. The benchmark binary interposes the C allocator
// (malloc, calloc, realloc and the aligned forms) and forwards to glibc's own entry points, so
// operator new and every library's SDL_malloc are counted too. Include in exactly one source of
// a benchmark executable.
//   uint64_t before = AllocCount();  ...  state.counters["allocs/frame"] = (AllocCount() - before) / frames;
//   uint64_t bytes = AllocBytes();   // bytes asked for, likewise
#pragma once
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
void* __libc_valloc(size_t);
void* __libc_pvalloc(size_t);
}

inline std::atomic<uint64_t> gAllocCount{0};
inline std::atomic<uint64_t> gAllocBytes{0};

// Heap allocations in the process so far (a realloc counts as one).
inline uint64_t AllocCount() { return gAllocCount.load(std::memory_order_relaxed); }
// Bytes those allocations asked for.
inline uint64_t AllocBytes() { return gAllocBytes.load(std::memory_order_relaxed); }

inline void CountAlloc(size_t n) {
  gAllocCount.fetch_add(1, std::memory_order_relaxed);
  gAllocBytes.fetch_add(n, std::memory_order_relaxed);
}

// The address sanitizer brings its own allocator: under it nothing is interposed (the counts stay 0).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBIT_ALLOC_NO_INTERPOSE 1
#endif
#endif
#ifndef ORBIT_ALLOC_NO_INTERPOSE

// Declared by the C library with the same (non-throwing) signatures.
#define ORBIT_ALLOC_EXPORT extern "C" __attribute__((visibility("default"), used))

ORBIT_ALLOC_EXPORT void* malloc(size_t n) noexcept {
  CountAlloc(n);
  return __libc_malloc(n);
}
ORBIT_ALLOC_EXPORT void* calloc(size_t count, size_t size) noexcept {
  CountAlloc(count * size);
  return __libc_calloc(count, size);
}
ORBIT_ALLOC_EXPORT void* realloc(void* p, size_t n) noexcept {
  if (n) CountAlloc(n);
  return __libc_realloc(p, n);
}
ORBIT_ALLOC_EXPORT void free(void* p) noexcept { __libc_free(p); }
ORBIT_ALLOC_EXPORT void* memalign(size_t alignment, size_t n) noexcept {
  CountAlloc(n);
  return __libc_memalign(alignment, n);
}
ORBIT_ALLOC_EXPORT void* aligned_alloc(size_t alignment, size_t n) noexcept {
  CountAlloc(n);
  return __libc_memalign(alignment, n);
}
// Under another C++ name: the compiler's <mm_malloc.h> redeclares posix_memalign in a way only a
// system header's declaration may precede.
ORBIT_ALLOC_EXPORT int OrbitPosixMemalign(void** out, size_t alignment, size_t n) noexcept __asm__("posix_memalign");
ORBIT_ALLOC_EXPORT int OrbitPosixMemalign(void** out, size_t alignment, size_t n) noexcept {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  CountAlloc(n);
  void* p = __libc_memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

ORBIT_ALLOC_EXPORT void* valloc(size_t n) noexcept {
  CountAlloc(n);
  return __libc_valloc(n);
}
ORBIT_ALLOC_EXPORT void* pvalloc(size_t n) noexcept {
  CountAlloc(n);
  return __libc_pvalloc(n);
}

#undef ORBIT_ALLOC_EXPORT
#endif  // ORBIT_ALLOC_NO_INTERPOSE

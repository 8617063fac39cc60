// Counts every heap allocation of the benchmark process, on every thread: ours, the C++
// library's, SDL's and the C library's. The benchmark binary interposes the C allocator
// (malloc, calloc, realloc and the aligned forms) and forwards to glibc's own entry points, so
// operator new and every library's SDL_malloc are counted too. Include in exactly one source of
// a benchmark executable.
//   uint64_t before = AllocCount();  ...  state.counters["allocs/frame"] = (AllocCount() - before) / frames;
//   uint64_t bytes = AllocBytes();   // bytes asked for, likewise
// Debug switch: with ORBIT_ALLOC_TRACE=1 in the environment, the call stack of every allocation
// made between AllocTraceBegin() and AllocTraceEnd() is kept, and if AllocTraceCommit(true)
// follows, added to the sites, grouped by stack; AllocTraceReport() prints the sites to stderr
// (resolve them with tools/alloc_sites.sh).
//   AllocTraceBegin(); Loop::Frame(dt); AllocTraceEnd(); AllocTraceCommit(counted);  ...  AllocTraceReport("x");
#pragma once
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The stacks of one traced stretch (a frame), kept until AllocTraceEnd says whether it counts.
namespace alloc_trace {
constexpr int kDepth = 28;         // frames kept per stack
constexpr int kPending = 512;      // stacks kept per stretch; more are counted in `dropped`
constexpr int kSites = 2048;       // distinct stacks kept over the run
struct Stack {
  void* frames[kDepth];
  int depth = 0;
  size_t bytes = 0;
};
struct Site {
  Stack stack;
  uint64_t count = 0, bytes = 0;
};
inline std::atomic<bool> on{false};
inline std::atomic_flag lock = ATOMIC_FLAG_INIT;
inline thread_local bool inside = false;  // backtrace() may allocate itself
inline Stack pending[kPending];
inline int pendingCount = 0;
inline uint64_t dropped = 0;
inline Site sites[kSites];
inline int siteCount = 0;

inline bool Enabled() {
  static const bool enabled = [] {
    const char* v = getenv("ORBIT_ALLOC_TRACE");
    return v && *v && strcmp(v, "0") != 0;
  }();
  return enabled;
}
inline void Record(size_t n) {
  if (!on.load(std::memory_order_relaxed) || inside) return;
  inside = true;
  Stack s;
  s.depth = backtrace(s.frames, kDepth);
  s.bytes = n;
  while (lock.test_and_set(std::memory_order_acquire)) {
  }
  if (pendingCount < kPending) pending[pendingCount++] = s;
  else ++dropped;
  lock.clear(std::memory_order_release);
  inside = false;
}
}  // namespace alloc_trace

// Starts keeping the stacks of allocations (when ORBIT_ALLOC_TRACE is set).
inline void AllocTraceBegin() {
  if (!alloc_trace::Enabled()) return;
  static bool warmed = [] {  // backtrace() loads its unwinder on first use: not inside a stretch
    void* f[4];
    return backtrace(f, 4) > 0;
  }();
  (void)warmed;
  alloc_trace::pendingCount = 0;
  alloc_trace::on.store(true);
}
// Stops keeping stacks (the stretch's stacks wait for AllocTraceCommit).
inline void AllocTraceEnd() {
  if (alloc_trace::Enabled()) alloc_trace::on.store(false);
}
// `keep` adds the last stretch's stacks to the sites, otherwise they are dropped.
inline void AllocTraceCommit(bool keep) {
  using namespace alloc_trace;
  if (!Enabled()) return;
  while (lock.test_and_set(std::memory_order_acquire)) {
  }
  for (int i = 0; keep && i < pendingCount; ++i) {
    const Stack& s = pending[i];
    Site* site = nullptr;
    for (int j = 0; j < siteCount && !site; ++j)
      if (sites[j].stack.depth == s.depth && memcmp(sites[j].stack.frames, s.frames, sizeof(void*) * s.depth) == 0)
        site = &sites[j];
    if (!site && siteCount < kSites) {
      site = &sites[siteCount++];
      *site = Site{s};
    }
    if (!site) {
      ++dropped;
      continue;
    }
    ++site->count;
    site->bytes += s.bytes;
  }
  pendingCount = 0;
  lock.clear(std::memory_order_release);
}
// Prints the kept sites to stderr, most frequent first, each stack as backtrace_symbols_fd does.
inline void AllocTraceReport(const char* title) {
  using namespace alloc_trace;
  if (!Enabled()) return;
  std::sort(sites, sites + siteCount, [](const Site& a, const Site& b) { return a.count > b.count; });
  fprintf(stderr, "=== allocation sites: %s (%d sites, %llu dropped)\n", title, siteCount,
          static_cast<unsigned long long>(dropped));
  for (int i = 0; i < siteCount; ++i) {
    fprintf(stderr, "--- site %d: %llu allocations, %llu bytes\n", i, static_cast<unsigned long long>(sites[i].count),
            static_cast<unsigned long long>(sites[i].bytes));
    fflush(stderr);
    backtrace_symbols_fd(sites[i].stack.frames + 2, sites[i].stack.depth - 2, 2);  // past Record and malloc
  }
  siteCount = 0;
  dropped = 0;
}

inline void CountAlloc(size_t n) {
  gAllocCount.fetch_add(1, std::memory_order_relaxed);
  gAllocBytes.fetch_add(n, std::memory_order_relaxed);
  alloc_trace::Record(n);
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

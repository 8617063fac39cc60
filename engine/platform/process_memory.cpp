#include "engine/platform/process_memory.h"

#include <cstddef>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {
namespace {

// Blocks from this size on are mapped on their own (bytes). glibc starts at the same 128 KiB but
// raises the bar to the size of every mapped block freed, up to 32 MiB: after the first scene's
// images are let go, the next scene's land inside the arenas, where they leave holes that
// the later scenes' allocations only partly fill, run after run.
constexpr size_t kMapFromBytes = 128 << 10;
// Arenas: the main thread's and one that every other thread (the decoding workers, the sound
// mixer, the preference store's writer) shares. An arena per thread lets each one keep its own
// free pages; those threads allocate seldom, so sharing costs them next to nothing.
constexpr int kArenas = 2;

}  // namespace

MemoryUse ProcessMemory::Now() {
  MemoryUse m;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long long kb = 0;
      if (std::sscanf(line, "VmRSS: %lld", &kb) == 1) m.residentKb = kb;
      else if (std::sscanf(line, "RssAnon: %lld", &kb) == 1) m.anonymousKb = kb;
      else if (std::sscanf(line, "RssFile: %lld", &kb) == 1) m.fileKb = kb;
    }
    std::fclose(f);
  }
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  m.heapInUseKb = static_cast<int64_t>((info.uordblks + info.hblkhd) / 1024);
#endif
  return m;
}

void ProcessMemory::ConfigureHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMapFromBytes));
  mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace engine

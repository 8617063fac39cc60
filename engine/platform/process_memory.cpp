#include "engine/platform/process_memory.h"

#include <cstddef>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {
namespace {

// Arenas: the main thread's and one that every other thread (the decoding workers, the sound
// mixer, the preference store's writer) shares. With an arena per thread, each decoding worker
// kept free pages of its own that the others never reused, and every one of them grew a little
// with each scene change; those threads allocate seldom, so sharing costs them next to nothing.
constexpr int kArenas = 2;
// Blocks this large and larger are mapped on their own.
constexpr int kOwnMappingFrom = 128 * 1024;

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
  mallopt(M_ARENA_MAX, kArenas);
  // Blocks from 128 KiB up (decoded images, song buffers) get mappings of their own and go back to
  // the system when freed, instead of leaving holes in the arenas after each scene's loads.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
#endif
}

}  // namespace engine

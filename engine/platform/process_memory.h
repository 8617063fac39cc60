// What the process holds in memory right now, for soaks and memory checks: resident pages (the
// anonymous and the file-backed part, from /proc/self/status) and the bytes the heap has handed
// out and not had back (glibc's mallinfo2, every arena and the mapped blocks). Zeros where the
// platform does not tell. ConfigureHeap sets the allocator up for a long session.
//   ProcessMemory::ConfigureHeap();   // first thing in main, before any thread starts
//   MemoryUse m = ProcessMemory::Now();
//   Log("resident " + std::to_string(m.residentKb) + " KB, heap " + std::to_string(m.heapInUseKb) + " KB");
#pragma once
#include <cstdint>

namespace engine {

struct MemoryUse {
  int64_t residentKb = 0;   // all resident pages
  int64_t anonymousKb = 0;  // of them, the anonymous ones (heap, stacks, mappings of our own)
  int64_t fileKb = 0;       // of them, the file-backed ones (the executable, libraries, mapped files)
  int64_t heapInUseKb = 0;  // allocated and not yet freed, whatever pages it lies on
};

class ProcessMemory {
 public:
  // Reads the figures now (a few tens of microseconds).
  static MemoryUse Now();
  // Keeps the heap from spreading over a long session (glibc; nothing elsewhere): every thread
  // but the main one shares one more arena, and blocks of 128 KiB and more are mapped on
  // their own. Call it before any thread starts.
  static void ConfigureHeap();
};

}  // namespace engine

// SdlMemory: SDL's heap. Two kinds of block get special care, everything else goes to the C
// library as before:
//   - Small blocks SDL and its libraries allocate in passing during a frame (the 16-byte entry
//     it adds whenever a surface is blitted to another destination than the last one, say) come
//     from a pool of fixed-size slots, so they never reach the heap. Past the pool's size they
//     come from the C library; a block made before the pool was put in place is freed where it
//     came from.
//   - Large blocks SDL is about to ask for (the headless window's surface, a texture's copy of its
//     pixels on the software renderer) can be allocated and their pages touched on a background
//     worker beforehand, so the thread that draws the first frame does not spend it taking page
//     faults. Nothing ever waits for one.
//   SdlMemory::Install();                    // first thing in main, before any SDL call
//   SdlMemory::Prepare(4 * 540 * 960);       // SDL's next request of that size gets it
//   SdlMemory::DropUnused();                 // after the frame: blocks nobody took are freed
#pragma once
#include <cstddef>

namespace engine {

class SdlMemory {
 public:
  // Bytes a slot holds: larger blocks do not come from the pool.
  static constexpr size_t kSlotBytes = 32;
  // Requests below this many bytes are never served from made blocks.
  static constexpr size_t kMinBytes = 256 * 1024;
  // A made block serves a request from its size up to this many bytes more (SDL pads a surface's
  // pixels for alignment).
  static constexpr size_t kSlackBytes = 4096;

  // Routes SDL's allocations through here. Call before SDL allocates anything, on the main thread
  // (later calls do nothing); false when SDL refused.
  static bool Install();
  // Starts making, on a background worker, a block for one SDL request of `bytes` (at least
  // kMinBytes) to `bytes` + kSlackBytes. A request that comes before the block is made is
  // allocated as usual.
  static void Prepare(size_t bytes);
  // Frees the made blocks no request took (any thread).
  static void DropUnused();

  // True when `p` is a slot of the pool (tests).
  static bool Owns(const void* p);
  // Slots handed out and not given back, and how many there are (tests, benchmarks).
  static int slotsInUse();
  static int slotCount();
  // Made blocks waiting for a request, and blocks taken by requests so far (tests).
  static int waitingCount();
  static int takenCount();
};

}  // namespace engine

// SDL's heap, with large blocks made ahead: a block SDL is about to ask for (the headless
// window's surface, a texture's copy of its pixels on the software renderer) is allocated and
// its pages touched on a background worker beforehand, so the thread that draws the first frame
// does not spend it taking page faults. Everything else goes straight to malloc and free.
//   SdlMemory::Install();                    // first thing in main, before any SDL call
//   SdlMemory::Prepare(4 * 540 * 960);       // SDL's next request of that size gets it
//   SdlMemory::DropUnused();                 // after the frame: blocks nobody took are freed
#pragma once
#include <cstddef>

namespace engine {

class SdlMemory {
 public:
  // Requests below this many bytes are never served from made blocks.
  static constexpr size_t kMinBytes = 256 * 1024;
  // A made block serves a request from its size up to this many bytes more (SDL pads a surface's
  // pixels for alignment).
  static constexpr size_t kSlackBytes = 4096;

  // Routes SDL's allocations through here (the C library's malloc and free underneath, so memory
  // SDL allocated before is freed the same way). Call before SDL allocates anything, on the main
  // thread; false when SDL refused.
  static bool Install();
  // Starts making, on a background worker, a block for one SDL request of `bytes` (at least
  // kMinBytes) to `bytes` + kSlackBytes. A request that comes before the block is made is
  // allocated as usual: nothing ever waits for one.
  static void Prepare(size_t bytes);
  // Frees the made blocks no request took (any thread).
  static void DropUnused();
  // Made blocks waiting for a request, and blocks taken by requests so far (tests).
  static int waitingCount();
  static int takenCount();
};

}  // namespace engine

// SdlMemory: the small blocks SDL and its libraries (image, font) allocate through SDL_malloc
// come from a pool of fixed-size slots, so what SDL makes and frees in passing during a frame
// (the 16-byte entry it adds whenever a surface is blitted to another destination than the last
// one, say) never reaches the heap. Larger blocks, and small ones once the pool is full, go to
// the C library as before; a block made before the pool was put in place is freed where it came
// from. Window::Open installs it before SDL starts.
//   SdlMemory::Install();   // once, before threads that call SDL start
#pragma once
#include <cstddef>

namespace engine {

class SdlMemory {
 public:
  // Hands SDL's allocation functions to the pool (later calls do nothing).
  static void Install();
  // True when `p` is a slot of the pool (tests).
  static bool Owns(const void* p);
  // Slots handed out and not given back, and how many there are (tests, benchmarks).
  static int slotsInUse();
  static int slotCount();
  // Bytes a slot holds: larger blocks come from the C library.
  static constexpr size_t kSlotBytes = 32;
};

}  // namespace engine

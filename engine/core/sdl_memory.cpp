#include "engine/core/sdl_memory.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Slots in the pool: 256 KiB, touched only as slots are first handed out. SDL keeps a few
// hundred small blocks alive at a time; past the pool's size blocks come from the C library.
constexpr int kSlots = 8192;

struct Pool {
  alignas(16) unsigned char bytes[kSlots * SdlMemory::kSlotBytes];
  std::atomic_flag lock = ATOMIC_FLAG_INIT;  // SDL allocates on the decoding workers too
  int fresh = 0;      // slots from here on were never handed out
  int freeHead = -1;  // the last slot given back; each free slot holds the index of the next
  int inUse = 0;
  bool installed = false;
  SDL_malloc_func libMalloc = nullptr;
  SDL_calloc_func libCalloc = nullptr;
  SDL_realloc_func libRealloc = nullptr;
  SDL_free_func libFree = nullptr;
};

Pool& P() {
  static Pool* p = new Pool();  // process lifetime: SDL frees blocks after main returns
  return *p;
}

struct Locked {
  Pool& p;
  explicit Locked(Pool& pool) : p(pool) {
    while (p.lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { p.lock.clear(std::memory_order_release); }
};

bool InPool(const Pool& p, const void* ptr) {
  const auto* b = static_cast<const unsigned char*>(ptr);
  return b >= p.bytes && b < p.bytes + sizeof p.bytes;
}

// A free slot, or null when the pool is full.
void* Take() {
  Pool& p = P();
  Locked hold(p);
  int slot = -1;
  if (p.freeHead >= 0) {
    slot = p.freeHead;
    std::memcpy(&p.freeHead, p.bytes + static_cast<size_t>(slot) * SdlMemory::kSlotBytes, sizeof(int));
  } else if (p.fresh < kSlots) {
    slot = p.fresh++;
  } else {
    return nullptr;
  }
  ++p.inUse;
  return p.bytes + static_cast<size_t>(slot) * SdlMemory::kSlotBytes;
}

void Give(void* ptr) {
  Pool& p = P();
  Locked hold(p);
  const int slot = static_cast<int>((static_cast<unsigned char*>(ptr) - p.bytes) / SdlMemory::kSlotBytes);
  std::memcpy(ptr, &p.freeHead, sizeof(int));
  p.freeHead = slot;
  --p.inUse;
}

void* SDLCALL Malloc(size_t n) {
  if (n <= SdlMemory::kSlotBytes)
    if (void* slot = Take()) return slot;
  return P().libMalloc(n);
}

void* SDLCALL Calloc(size_t count, size_t size) {
  if (size == 0 || count <= SdlMemory::kSlotBytes / size)
    if (void* slot = Take()) return std::memset(slot, 0, SdlMemory::kSlotBytes);
  return P().libCalloc(count, size);
}

void* SDLCALL Realloc(void* ptr, size_t n) {
  Pool& p = P();
  if (!ptr) return Malloc(n);
  if (!InPool(p, ptr)) return p.libRealloc(ptr, n);
  if (n <= SdlMemory::kSlotBytes) return ptr;  // it still fits its slot
  void* grown = p.libMalloc(n);
  if (!grown) return nullptr;  // the old block stays, as realloc leaves it
  std::memcpy(grown, ptr, SdlMemory::kSlotBytes);
  Give(ptr);
  return grown;
}

void SDLCALL Free(void* ptr) {
  if (!ptr) return;
  Pool& p = P();
  if (InPool(p, ptr)) Give(ptr);
  else p.libFree(ptr);
}

}  // namespace

void SdlMemory::Install() {
  Pool& p = P();
  if (p.installed) return;
  SDL_GetMemoryFunctions(&p.libMalloc, &p.libCalloc, &p.libRealloc, &p.libFree);
  if (SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) == 0) p.installed = true;
}

bool SdlMemory::Owns(const void* ptr) { return ptr && InPool(P(), ptr); }

int SdlMemory::slotsInUse() {
  Pool& p = P();
  Locked hold(p);
  return p.inUse;
}

int SdlMemory::slotCount() { return kSlots; }

}  // namespace engine

#include "engine/core/sdl_memory.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/background_jobs.h"

namespace engine {
namespace {

// Slots in the pool: 256 KiB, touched only as slots are first handed out. SDL keeps a few
// hundred small blocks alive at a time; past the pool's size blocks come from the C library.
constexpr int kSlots = 8192;
// The smallest page size of the systems we run on: a write this often touches every page.
constexpr size_t kPageBytes = 4096;

// A block made ahead for a large request.
struct Block {
  void* memory;
  size_t bytes;  // the smallest request it serves; kSlackBytes more are allocated
};

struct State {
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
  std::mutex madeMu;
  std::vector<Block> waiting;
  std::atomic<int> waitingCount{0};  // read without the lock on every large request
  std::atomic<int> taken{0};
};

State& S() {
  static State* s = new State();  // process lifetime: SDL frees blocks after main returns
  return *s;
}

struct Locked {
  State& s;
  explicit Locked(State& state) : s(state) {
    while (s.lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { s.lock.clear(std::memory_order_release); }
};

bool InPool(const State& s, const void* ptr) {
  const auto* b = static_cast<const unsigned char*>(ptr);
  return b >= s.bytes && b < s.bytes + sizeof s.bytes;
}

// A free slot, or null when the pool is full.
void* TakeSlot() {
  State& s = S();
  Locked hold(s);
  int slot = -1;
  if (s.freeHead >= 0) {
    slot = s.freeHead;
    std::memcpy(&s.freeHead, s.bytes + static_cast<size_t>(slot) * SdlMemory::kSlotBytes, sizeof(int));
  } else if (s.fresh < kSlots) {
    slot = s.fresh++;
  } else {
    return nullptr;
  }
  ++s.inUse;
  return s.bytes + static_cast<size_t>(slot) * SdlMemory::kSlotBytes;
}

void GiveSlot(void* ptr) {
  State& s = S();
  Locked hold(s);
  const int slot = static_cast<int>((static_cast<unsigned char*>(ptr) - s.bytes) / SdlMemory::kSlotBytes);
  std::memcpy(ptr, &s.freeHead, sizeof(int));
  s.freeHead = slot;
  --s.inUse;
}

// A made block for a request of `bytes`, or null.
void* TakeMade(size_t bytes) {
  State& s = S();
  std::lock_guard lock(s.madeMu);
  for (auto it = s.waiting.begin(); it != s.waiting.end(); ++it) {
    if (bytes < it->bytes || bytes > it->bytes + SdlMemory::kSlackBytes) continue;
    void* memory = it->memory;
    s.waiting.erase(it);
    --s.waitingCount;
    ++s.taken;
    return memory;
  }
  return nullptr;
}

void* SDLCALL Malloc(size_t n) {
  State& s = S();
  if (n <= SdlMemory::kSlotBytes)
    if (void* slot = TakeSlot()) return slot;
  if (n >= SdlMemory::kMinBytes && s.waitingCount.load(std::memory_order_relaxed) > 0)
    if (void* made = TakeMade(n)) return made;
  return s.libMalloc(n);
}

void* SDLCALL Calloc(size_t count, size_t size) {
  if (size == 0 || count <= SdlMemory::kSlotBytes / size)
    if (void* slot = TakeSlot()) return std::memset(slot, 0, SdlMemory::kSlotBytes);
  return S().libCalloc(count, size);
}

void* SDLCALL Realloc(void* ptr, size_t n) {
  State& s = S();
  if (!ptr) return Malloc(n);
  if (!InPool(s, ptr)) return s.libRealloc(ptr, n);
  if (n <= SdlMemory::kSlotBytes) return ptr;  // it still fits its slot
  void* grown = s.libMalloc(n);
  if (!grown) return nullptr;  // the old block stays, as realloc leaves it
  std::memcpy(grown, ptr, SdlMemory::kSlotBytes);
  GiveSlot(ptr);
  return grown;
}

void SDLCALL Free(void* ptr) {
  if (!ptr) return;
  State& s = S();
  if (InPool(s, ptr)) GiveSlot(ptr);
  else s.libFree(ptr);  // made blocks too: they come from the same C library
}

}  // namespace

bool SdlMemory::Install() {
  State& s = S();
  if (s.installed) return true;
  SDL_GetMemoryFunctions(&s.libMalloc, &s.libCalloc, &s.libRealloc, &s.libFree);
  s.installed = SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) == 0;
  return s.installed;
}

void SdlMemory::Prepare(size_t bytes) {
  State& s = S();
  if (bytes < kMinBytes || !s.installed) return;
  BackgroundJobs::Start([bytes] {
    State& st = S();
    void* memory = st.libMalloc(bytes + kSlackBytes);
    if (!memory) return;
    // The page faults, here rather than at SDL's first touch: a write to every page (not a
    // memset of zeros, which the compiler may turn into a calloc that touches nothing).
    auto* page = static_cast<volatile unsigned char*>(memory);
    for (size_t at = 0; at < bytes + kSlackBytes; at += kPageBytes) page[at] = 0;
    std::lock_guard lock(st.madeMu);
    st.waiting.push_back({memory, bytes});
    ++st.waitingCount;
  });
}

void SdlMemory::DropUnused() {
  State& s = S();
  if (s.waitingCount.load(std::memory_order_relaxed) == 0) return;
  std::vector<Block> unused;
  {
    std::lock_guard lock(s.madeMu);
    unused.swap(s.waiting);
    s.waitingCount = 0;
  }
  for (const Block& b : unused) s.libFree(b.memory);
}

bool SdlMemory::Owns(const void* ptr) { return ptr && InPool(S(), ptr); }

int SdlMemory::slotsInUse() {
  State& s = S();
  Locked hold(s);
  return s.inUse;
}

int SdlMemory::slotCount() { return kSlots; }
int SdlMemory::waitingCount() { return S().waitingCount.load(); }
int SdlMemory::takenCount() { return S().taken.load(); }

}  // namespace engine

#include "engine/core/sdl_memory.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/core/background_jobs.h"

namespace engine {
namespace {

// The smallest page size of the systems we run on: a write this often touches every page.
constexpr size_t kPageBytes = 4096;

struct Block {
  void* memory;
  size_t bytes;  // the smallest request it serves; kSlackBytes more are allocated
};

struct State {
  std::mutex mu;
  std::vector<Block> waiting;
  std::atomic<int> waitingCount{0};  // read without the lock on every large request
  std::atomic<int> taken{0};
};

// Process lifetime: SDL may allocate and free after main returns.
State& S() {
  static State* s = new State();
  return *s;
}

// A made block for a request of `bytes`, or null.
void* Take(size_t bytes) {
  auto& s = S();
  std::lock_guard lock(s.mu);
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

void* Malloc(size_t bytes) {
  if (bytes >= SdlMemory::kMinBytes && S().waitingCount.load(std::memory_order_relaxed) > 0)
    if (void* made = Take(bytes)) return made;
  return std::malloc(bytes);
}

void* Calloc(size_t count, size_t size) { return std::calloc(count, size); }
void* Realloc(void* memory, size_t bytes) { return std::realloc(memory, bytes); }
void Free(void* memory) { std::free(memory); }

}  // namespace

bool SdlMemory::Install() { return SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free) == 0; }

void SdlMemory::Prepare(size_t bytes) {
  if (bytes < kMinBytes) return;
  BackgroundJobs::Start([bytes] {
    void* memory = std::malloc(bytes + kSlackBytes);
    if (!memory) return;
    // The page faults, here rather than at SDL's first touch: a write to every page (not a
    // memset of zeros, which the compiler may turn into a calloc that touches nothing).
    auto* page = static_cast<volatile unsigned char*>(memory);
    for (size_t at = 0; at < bytes + kSlackBytes; at += kPageBytes) page[at] = 0;
    auto& s = S();
    std::lock_guard lock(s.mu);
    s.waiting.push_back({memory, bytes});
    ++s.waitingCount;
  });
}

void SdlMemory::DropUnused() {
  auto& s = S();
  if (s.waitingCount.load(std::memory_order_relaxed) == 0) return;
  std::vector<Block> unused;
  {
    std::lock_guard lock(s.mu);
    unused.swap(s.waiting);
    s.waitingCount = 0;
  }
  for (const Block& b : unused) std::free(b.memory);
}

int SdlMemory::waitingCount() { return S().waitingCount.load(); }
int SdlMemory::takenCount() { return S().taken.load(); }

}  // namespace engine

// SDL's heap with blocks made ahead: a made block goes to SDL's next request of its size (and
// only of its size), and the blocks nobody took are freed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/sdl_memory.h"

using namespace engine;

namespace {

// Waits (a few seconds at most) until `count` made blocks wait for a request.
bool WaitForBlocks(int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SdlMemory::waitingCount() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return SdlMemory::waitingCount() == count;
}

}  // namespace

TEST(SdlMemory, AMadeBlockServesOnlyARequestOfItsSizeAndTheUntakenAreFreed) {
  ASSERT_TRUE(SdlMemory::Install());
  SdlMemory::DropUnused();
  const size_t bytes = 2 * SdlMemory::kMinBytes;

  SdlMemory::Prepare(SdlMemory::kMinBytes - 1);  // too small to be worth it: nothing is made
  SdlMemory::Prepare(bytes);
  ASSERT_TRUE(WaitForBlocks(1)) << "waiting: " << SdlMemory::waitingCount();

  // Requests outside [bytes, bytes + slack] and small ones are allocated as usual.
  const int taken = SdlMemory::takenCount();
  for (size_t other : {bytes - 1, bytes + SdlMemory::kSlackBytes + 1, size_t{64}}) {
    void* p = SDL_malloc(other);
    ASSERT_NE(p, nullptr);
    SDL_free(p);
    EXPECT_EQ(SdlMemory::takenCount(), taken) << other << " bytes took the made block";
  }
  // SDL pads a surface's pixels a little: that request gets the block, all of it usable.
  void* p = SDL_malloc(bytes + 40);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5a, bytes + 40);
  EXPECT_EQ(SdlMemory::takenCount(), taken + 1);
  EXPECT_EQ(SdlMemory::waitingCount(), 0);
  SDL_free(p);

  SdlMemory::Prepare(bytes);
  ASSERT_TRUE(WaitForBlocks(1));
  SdlMemory::DropUnused();
  EXPECT_EQ(SdlMemory::waitingCount(), 0);
  void* later = SDL_malloc(bytes);
  EXPECT_EQ(SdlMemory::takenCount(), taken + 1) << "a dropped block was handed out";
  SDL_free(later);
}

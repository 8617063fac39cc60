/*
 * Tests the allocator installed behind SDL_malloc and its relatives: large blocks made ahead by
 * Prepare() and small ones served from a pool of slots. Its counters are static and shared by the
 * whole process, so the tests compare with values read beforehand or drop leftover blocks first.
 */
#include "engine/core/sdl_memory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Waits (a few seconds at most) until `count` made blocks wait for a request.
bool WaitForBlocks(int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SdlMemory::waitingCount() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Demands the exact number: if two blocks wait when one was asked for, the loop ends at once and
  // the result is false.
  return SdlMemory::waitingCount() == count;
}

TEST(SdlMemoryTest, AMadeBlockServesOnlyARequestOfItsSizeAndTheUntakenAreFreed) {
  ASSERT_TRUE(SdlMemory::Install());
  SdlMemory::DropUnused();
  const size_t bytes = 2 * SdlMemory::kMinBytes;

  SdlMemory::Prepare(SdlMemory::kMinBytes - 1);  // too small to be worth it: nothing is made
  SdlMemory::Prepare(bytes);
  ASSERT_TRUE(WaitForBlocks(1)) << "waiting: " << SdlMemory::waitingCount();

  // Requests outside [bytes, bytes + slack] and small ones are allocated as usual.
  const int taken = SdlMemory::takenCount();
  // One byte below the range, one byte above it, and a request far too small: none may use up the
  // waiting block.
  for (size_t other : {bytes - 1, bytes + SdlMemory::kSlackBytes + 1, size_t{64}}) {
    void* p = SDL_malloc(other);
    ASSERT_NE(p, nullptr);
    SDL_free(p);
    EXPECT_EQ(SdlMemory::takenCount(), taken) << other << " bytes took the made block";
  }
  // SDL pads a surface's pixels a little: that request gets the block, all of it usable.
  void* p = SDL_malloc(bytes + 40);
  ASSERT_NE(p, nullptr);
  // Writes to the whole requested size, including the 40 bytes beyond what Prepare() was asked
  // for.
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

TEST(SdlMemoryTest, SmallBlocksComeFromThePoolAndGoBackToItLargeOnesFromTheCLibrary) {
  SdlMemory::Install();
  SdlMemory::Install();  // a second call changes nothing
  const int before = SdlMemory::slotsInUse();
  void* small = SDL_malloc(16);
  // One byte past the slot size is the smallest request that cannot fit a slot.
  void* large = SDL_malloc(SdlMemory::kSlotBytes + 1);
  EXPECT_TRUE(SdlMemory::Owns(small));
  EXPECT_FALSE(SdlMemory::Owns(large));
  EXPECT_EQ(SdlMemory::slotsInUse(), before + 1);
  SDL_free(small);
  SDL_free(large);
  EXPECT_EQ(SdlMemory::slotsInUse(), before) << "the slot was given back";
  void* again = SDL_malloc(8);
  EXPECT_EQ(again, small) << "a slot given back is the next one handed out";
  SDL_free(again);

  auto* zeroed = static_cast<unsigned char*>(SDL_calloc(4, 8));
  ASSERT_TRUE(SdlMemory::Owns(zeroed));
  // A slot can be reused with old bytes in it, so SDL_calloc has to clear all 4 x 8 = 32 of them.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(zeroed[i], 0) << "byte " << i;
  SDL_free(zeroed);
}

TEST(SdlMemoryTest, ABlockGrownPastItsSlotKeepsItsBytesAndFreesTheSlot) {
  SdlMemory::Install();
  const int before = SdlMemory::slotsInUse();
  auto* p = static_cast<char*>(SDL_malloc(12));
  std::memcpy(p, "orbiting cat", 12);
  EXPECT_EQ(SDL_realloc(p, 30), p) << "still fits its slot";
  // 4096 bytes no longer fit a slot, so the block moves to the C library; the 12 bytes must be
  // copied before the slot is given back.
  auto* grown = static_cast<char*>(SDL_realloc(p, 4096));
  ASSERT_NE(grown, nullptr);
  EXPECT_FALSE(SdlMemory::Owns(grown));
  EXPECT_EQ(std::memcmp(grown, "orbiting cat", 12), 0);
  EXPECT_EQ(SdlMemory::slotsInUse(), before);
  SDL_free(grown);
}

TEST(SdlMemoryTest, AFullPoolHandsOutBlocksFromTheCLibrary) {
  SdlMemory::Install();
  std::vector<void*> held;
  // Slots may already be in use when the test begins, so it fills only the ones left; the next
  // small request then finds none.
  const int free = SdlMemory::slotCount() - SdlMemory::slotsInUse();
  for (int i = 0; i < free; ++i) held.push_back(SDL_malloc(16));
  void* extra = SDL_malloc(16);
  ASSERT_NE(extra, nullptr);
  EXPECT_FALSE(SdlMemory::Owns(extra));
  EXPECT_EQ(SdlMemory::slotsInUse(), SdlMemory::slotCount());
  SDL_free(extra);
  for (void* p : held) SDL_free(p);
}

}  // namespace
}  // namespace engine

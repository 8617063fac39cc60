#include "engine/core/sdl_memory.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

TEST(SdlMemoryTest, SmallBlocksComeFromThePoolAndGoBackToItLargeOnesFromTheCLibrary) {
  SdlMemory::Install();
  SdlMemory::Install();  // a second call changes nothing
  const int before = SdlMemory::slotsInUse();
  void* small = SDL_malloc(16);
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
  for (int i = 0; i < 32; ++i) EXPECT_EQ(zeroed[i], 0) << "byte " << i;
  SDL_free(zeroed);
}

TEST(SdlMemoryTest, ABlockGrownPastItsSlotKeepsItsBytesAndFreesTheSlot) {
  SdlMemory::Install();
  const int before = SdlMemory::slotsInUse();
  auto* p = static_cast<char*>(SDL_malloc(12));
  std::memcpy(p, "orbiting cat", 12);
  EXPECT_EQ(SDL_realloc(p, 30), p) << "still fits its slot";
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

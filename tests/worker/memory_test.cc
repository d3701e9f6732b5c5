// The allocator that libxml2 and libxslt use: every block is its own and
// keeps what was written into it, across sizes, reuse and growth.
#include "memory.h"

#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

void fill(void* block, std::size_t size, unsigned char value) { std::memset(block, value, size); }

bool holds(const void* block, std::size_t size, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != value) return false;
  return true;
}

TEST(AllocatorTest, BlocksOfEverySizeAreDistinctAndKeepTheirContents) {
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (int round = 0; round < 200; ++round) {
    for (std::size_t size = 0; size <= 300; size += 7) {
      void* block = engine::allocate(size);
      ASSERT_NE(block, nullptr);
      fill(block, size, static_cast<unsigned char>(size + round));
      blocks.push_back({block, size});
    }
  }
  std::set<void*> distinct;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    distinct.insert(blocks[i].first);
    std::size_t round = i / 43;
    ASSERT_TRUE(holds(blocks[i].first, blocks[i].second, static_cast<unsigned char>(blocks[i].second + round)));
  }
  EXPECT_EQ(distinct.size(), blocks.size());
  for (auto& [block, size] : blocks) engine::release(block);
}

TEST(AllocatorTest, ReleasedBlocksAreReusedWithoutDisturbingOthers) {
  void* kept = engine::allocate(24);
  fill(kept, 24, 0xAB);
  for (int i = 0; i < 10000; ++i) engine::release(engine::allocate(24));
  std::vector<void*> again;
  for (int i = 0; i < 100; ++i) {
    again.push_back(engine::allocate(24));
    fill(again.back(), 24, 0x11);
  }
  EXPECT_TRUE(holds(kept, 24, 0xAB));
  for (void* block : again) engine::release(block);
  engine::release(kept);
  engine::release(nullptr);
}

TEST(AllocatorTest, ReallocationKeepsTheContentsWhenGrowingAndShrinking) {
  void* block = engine::allocate(10);
  fill(block, 10, 0x5A);
  block = engine::reallocate(block, 60);
  ASSERT_TRUE(holds(block, 10, 0x5A));
  fill(block, 60, 0x5B);
  block = engine::reallocate(block, 5000);
  ASSERT_TRUE(holds(block, 60, 0x5B));
  fill(block, 5000, 0x5C);
  block = engine::reallocate(block, 20);
  ASSERT_TRUE(holds(block, 20, 0x5C));
  void* same = engine::reallocate(block, 16);
  ASSERT_TRUE(holds(same, 16, 0x5C));
  engine::release(same);
  void* fresh = engine::reallocate(nullptr, 33);
  ASSERT_NE(fresh, nullptr);
  engine::release(fresh);
}

}  // namespace

// The allocator that libxml2 and libxslt use: every block is its own, as
// aligned as malloc's must be, and keeps what was written into it across
// sizes, reuse and growth; the small blocks end where their address space
// does, and under AddressSanitizer any touch outside a block in use is caught.
#include "libxslt/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "libxslt/small_blocks.h"

namespace engine = worker::engine;

namespace {

using engine::SmallBlocks;

void fill(void* block, std::size_t size, unsigned char value) { std::memset(block, value, size); }

// A size of 0 holds any value, so blocks of no bytes pass the content checks.
bool holds(const void* block, std::size_t size, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != value) return false;
  return true;
}

class AllocatorTest : public testing::Test {
 protected:
  // As the worker does; the small blocks are made once per process.
  static void SetUpTestSuite() { engine::install_allocator(); }
};

// Keeps 8600 blocks at once, small ones and ones past the small limit, and checks them only when
// all are written, so that a later fill running into an earlier block shows.
TEST_F(AllocatorTest, BlocksOfEverySizeAreDistinctAndKeepTheirContents) {
  std::vector<std::pair<void*, std::size_t>> blocks;
  for (int round = 0; round < 200; ++round) {
    for (std::size_t size = 0; size <= 300; size += 7) {
      void* block = engine::allocate(size);
      ASSERT_NE(block, nullptr);
      // Sizes next to each other differ by 7 in their fill byte, so a write that spills into a
      // neighbour changes what it holds.
      fill(block, size, static_cast<unsigned char>(size + round));
      blocks.push_back({block, size});
    }
  }
  std::set<void*> distinct;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    distinct.insert(blocks[i].first);
    // A round takes the 43 sizes 0, 7 to 294, so the index gives back the round: block 50 is from
    // round 1, has 49 bytes and holds the value 50. Change the sizes above and the 43 must follow.
    std::size_t round = i / 43;
    ASSERT_TRUE(holds(blocks[i].first, blocks[i].second, static_cast<unsigned char>(blocks[i].second + round)));
  }
  // Blocks of size 0 count too: each must have an address of its own.
  EXPECT_EQ(distinct.size(), blocks.size());
  for (auto& [block, size] : blocks) engine::release(block);
}

// What an object that fits in `size` bytes can need: its alignment divides
// its size, and nothing needs more than 16 (long double, vectors).
std::size_t needed_alignment(std::size_t size) {
  // Doubles while the result still fits: 7 bytes give 4, 12 give 8, 24 give 16, and 0 or 1 gives
  // 1.
  std::size_t alignment = 1;
  while (alignment < 16 && alignment * 2 <= size) alignment *= 2;
  return alignment;
}

TEST_F(AllocatorTest, EveryBlockIsAlignedAsMallocsWouldBe) {
  // Enough blocks of each size to span the slots of a slab whatever their
  // stride, kept until the end so that none is handed out twice.
  std::vector<void*> blocks;
  for (std::size_t size = 1; size <= 300; ++size) {
    for (int i = 0; i < 8; ++i) {
      void* block = engine::allocate(size);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % needed_alignment(size), 0u)
          << "a block of " << size << " bytes at " << block;
      blocks.push_back(block);
    }
  }
  for (void* block : blocks) engine::release(block);
}

// Keeps one block in use while others of its size come and go. If its slot were handed out again,
// the 0x11 fills would replace its 0xAB.
TEST_F(AllocatorTest, ReleasedBlocksAreReusedWithoutDisturbingOthers) {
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
  // Releasing null must be accepted and do nothing, as with free.
  engine::release(nullptr);
}

// Each case fills the old size, reallocates, and expects only the bytes common to both sizes to
// survive: 100 to 20 checks 20 bytes, 17 to 32 checks 17, and 0 to 40 checks none.
TEST_F(AllocatorTest, ReallocationKeepsTheContentsAcrossEverySizeBoundary) {
  struct Case {
    const char* name;
    std::size_t from, to;
  };
  const Case cases[] = {
      {"within the 8-byte blocks", 3, 8},          {"from 8 to 16 bytes", 8, 9},
      {"shrinking in place", 100, 20},             {"growing within the block", 17, 32},
      {"to the next small size", 32, 33},          {"largest small to the system's", 128, 129},
      {"system's to largest small", 129, 128},     {"small to large", 60, 5000},
      {"large to small", 5000, 20},                {"large to larger", 5000, 70000},
      {"nothing to small", 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* block = engine::allocate(c.from);
    ASSERT_NE(block, nullptr);
    fill(block, c.from, 0x5A);
    block = engine::reallocate(block, c.to);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(holds(block, std::min(c.from, c.to), 0x5A));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % needed_alignment(c.to), 0u);
    // Writes the whole new size, so that a block left too short is caught when AddressSanitizer
    // watches.
    fill(block, c.to, 0x5B);
    engine::release(block);
  }
  // With no block to grow, reallocate has to act as allocate.
  void* fresh = engine::reallocate(nullptr, 33);
  ASSERT_NE(fresh, nullptr);
  engine::release(fresh);
}

TEST_F(AllocatorTest, BlocksFromTheSystemAllocatorGoBackToIt) {
  // Large blocks, and blocks that libxml2 got before the allocator was
  // installed, are the system allocator's to release and to grow.
  void* large = engine::allocate(SmallBlocks::largest + 1);
  ASSERT_NE(large, nullptr);
  engine::release(large);
  // Comes straight from malloc, so reallocate has to tell from the address that it is not a small
  // block, and carry its contents over.
  auto* earlier = static_cast<char*>(std::malloc(16));
  ASSERT_NE(earlier, nullptr);
  std::strcpy(earlier, "earlier");
  earlier = static_cast<char*>(engine::reallocate(earlier, 4000));
  ASSERT_NE(earlier, nullptr);
  EXPECT_STREQ(earlier, "earlier");
  engine::release(earlier);
  // Handing a request on to the system allocator must not be recorded as running out of memory.
  EXPECT_FALSE(engine::memory_ran_out());
}

// The reservation is two slabs and 100 bytes; the remainder is too short for a third slab and must
// yield nothing. The loop relies on allocate returning null once the slabs are used up.
TEST(SmallBlocksTest, AFullReservationGivesNoMoreBlocksButReusesReleasedOnes) {
  SmallBlocks blocks(2 * SmallBlocks::slab_size + 100);
  std::vector<void*> taken;
  while (void* block = blocks.allocate(64)) {
    ASSERT_TRUE(blocks.holds(block));
    taken.push_back(block);
  }
  // Two slabs, each cut into blocks of one size; a second size finds none.
  EXPECT_GE(taken.size(), 2 * SmallBlocks::slab_size / (64 + 16));
  // The two bounds allow up to 16 bytes of overhead for each 64-byte block, but no overlap.
  EXPECT_LE(taken.size(), 2 * SmallBlocks::slab_size / 64);
  EXPECT_EQ(blocks.allocate(8), nullptr);
  EXPECT_EQ(blocks.allocate(64), nullptr);
  std::set<void*> distinct(taken.begin(), taken.end());
  EXPECT_EQ(distinct.size(), taken.size());
  for (void* block : taken) blocks.release(block);
  // Under AddressSanitizer released blocks wait longer before their reuse.
  if (SmallBlocks::watched()) return;
  // 50 bytes are served from the released 64-byte blocks, so the address must be one seen before.
  void* again = blocks.allocate(50);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(distinct.count(again), 1u);
}

// The capacities go up in steps of 16 here, except for 8 and 120: 17 bytes take 32, while 113 take
// 120 and 121 take 128.
TEST(SmallBlocksTest, EachSizeGetsTheSmallestBlockThatHoldsIt) {
  struct Case {
    std::size_t size, capacity;
  };
  // 120 bytes is libxml2's tree node.
  const Case cases[] = {{0, 8},     {1, 8},     {8, 8},     {9, 16},    {16, 16},   {17, 32},
                        {112, 112}, {113, 120}, {120, 120}, {121, 128}, {128, 128}};
  SmallBlocks blocks(std::size_t{4} << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    void* block = blocks.allocate(c.size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(blocks.capacity(block), c.capacity);
  }
}

// Nodes of 120 bytes aligned to 16 stand 128 apart, which leaves 8 bytes behind each. With a
// single slab, already cut into nodes, requests for 8 bytes can come only from those remainders.
TEST(SmallBlocksTest, TheBytesThatFollowEachNodeAreABlockOfTheirOwn) {
  // One slab of nodes, each with 8 bytes after it that alignment leaves.
  SmallBlocks blocks(SmallBlocks::slab_size);
  std::vector<char*> nodes;
  while (auto* node = static_cast<char*>(blocks.allocate(120))) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % 16, 0u);
    EXPECT_EQ(blocks.capacity(node), 120u);
    fill(node, 120, 0xA5);
    nodes.push_back(node);
  }
  ASSERT_GT(nodes.size(), 0u);
  // As many small blocks, without another slab; then none.
  std::vector<char*> spares;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    auto* spare = static_cast<char*>(blocks.allocate(8));
    ASSERT_NE(spare, nullptr) << "spare block " << i;
    // A spare starts 120 bytes after a 16-byte boundary, so 8 is the best alignment it can have.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(spare) % 8, 0u);
    EXPECT_EQ(blocks.capacity(spare), 8u);
    fill(spare, 8, 0x5A);
    spares.push_back(spare);
  }
  EXPECT_EQ(blocks.allocate(8), nullptr);
  // 121 bytes need the next larger block, for which no slab is left.
  EXPECT_EQ(blocks.allocate(121), nullptr);
  // The nodes were filled before the spares, so a spare that overlapped a node would have changed
  // its 0xA5 bytes.
  for (char* node : nodes) EXPECT_TRUE(holds(node, 120, 0xA5));
  for (char* spare : spares) EXPECT_TRUE(holds(spare, 8, 0x5A));
  std::set<char*> distinct(spares.begin(), spares.end());
  distinct.insert(nodes.begin(), nodes.end());
  EXPECT_EQ(distinct.size(), 2 * nodes.size());
  // Released, each part comes back for its own size.
  blocks.release(spares.back());
  blocks.release(nodes.back());
  if (!SmallBlocks::watched()) {
    // 5 rounds up to 8 and 113 to 120, so each request must find the one block of its kind just
    // released.
    EXPECT_EQ(blocks.allocate(5), spares.back());
    EXPECT_EQ(blocks.allocate(113), nodes.back());
  }
}

// Of a 4 MiB reservation the first block makes 1 MiB accessible. Giving back drops the other 3
// MiB, and a second call has nothing left to give back and returns false.
TEST(SmallBlocksTest, GivingBackTheUnusedAddressSpaceKeepsTheBlocksInUse) {
  SmallBlocks blocks(std::size_t{4} << 20);
  auto* first = static_cast<char*>(blocks.allocate(8));
  ASSERT_NE(first, nullptr);
  fill(first, 8, 0x77);
  // One step of the reservation is accessible, and stays.
  EXPECT_TRUE(blocks.give_back_unused());
  EXPECT_FALSE(blocks.give_back_unused());
  EXPECT_TRUE(holds(first, 8, 0x77));
  // The first block lies at the start of the reservation, so distances from it measure what is
  // still held: the last byte of the first MiB is, the one after it is not.
  EXPECT_TRUE(blocks.holds(first + (std::size_t{1} << 20) - 1));
  EXPECT_FALSE(blocks.holds(first + (std::size_t{1} << 20)));
  std::vector<void*> taken;
  while (void* block = blocks.allocate(128)) taken.push_back(block);
  EXPECT_GT(taken.size(), 0u);
  // One slab is already cut into 8-byte blocks, so the 128-byte ones can fill only the rest of
  // that MiB.
  EXPECT_LE(taken.size(), ((std::size_t{1} << 20) - SmallBlocks::slab_size) / 128);
  for (void* block : taken) blocks.release(block);
  blocks.release(first);

  // No block was taken, so the whole reservation goes back and later requests get null.
  SmallBlocks untouched(std::size_t{4} << 20);
  EXPECT_TRUE(untouched.give_back_unused());
  EXPECT_EQ(untouched.allocate(8), nullptr);
}

// A reservation that is empty, too short for one slab or refused by the system leaves an object
// that can still be used: it allocates nothing and claims no address.
TEST(SmallBlocksTest, WithoutAReservationEveryBlockIsSomeoneElses) {
  struct Case {
    const char* name;
    std::size_t reservation;
  };
  const Case cases[] = {
      {"none asked for", 0},
      {"less than a slab", SmallBlocks::slab_size - 1},
      {"more than the address space", ~std::size_t{0} / 2},
  };
  int on_the_stack = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallBlocks blocks(c.reservation);
    EXPECT_EQ(blocks.allocate(1), nullptr);
    EXPECT_EQ(blocks.allocate(SmallBlocks::largest), nullptr);
    EXPECT_FALSE(blocks.holds(&on_the_stack));
    // Null must not pass for a small block either, even where there is no reservation.
    EXPECT_FALSE(blocks.holds(nullptr));
  }
}

// The range includes its first byte and excludes its end. The reservation is one slab, so the byte
// at slab_size is already outside.
TEST(SmallBlocksTest, HoldsExactlyItsReservation) {
  SmallBlocks blocks(SmallBlocks::slab_size);
  auto* first = static_cast<char*>(blocks.allocate(128));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(blocks.holds(first));
  EXPECT_TRUE(blocks.holds(first + SmallBlocks::slab_size - 1));
  EXPECT_FALSE(blocks.holds(first - 1));
  EXPECT_FALSE(blocks.holds(first + SmallBlocks::slab_size));
  blocks.release(first);
}

// The reservation is a quarter of the limit, at most 16 GiB. A limit of 300000 KiB gives 75000
// KiB; 64 GiB and 40000 KiB would give 10000 KiB too much and is cut to 16 GiB. No limit gives the
// full 16 GiB.
TEST(SmallBlockReservationTest, LeavesMostOfALimitedAddressSpaceToOthers) {
  constexpr std::uint64_t kib = 1024;
  constexpr std::uint64_t largest = std::uint64_t{16} << 30;
  struct Case {
    const char* name;
    std::optional<std::uint64_t> limit;
    std::uint64_t reservation;
  };
  const Case cases[] = {
      {"unlimited", std::nullopt, largest},
      {"far above", std::uint64_t{1} << 40, largest},
      {"just above four times the largest", 4 * largest + 40000 * kib, largest},
      {"just above the largest", 16820000 * kib, 16820000 * kib / 4},
      {"a few hundred megabytes", 300000 * kib, 75000 * kib},
      {"nothing", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::small_block_reservation(c.limit), c.reservation);
  }
}

// The size is a template parameter so that each instance, such as release_twice<48>, is a plain
// function that fits the `fault` pointer in the table below.
template <std::size_t size>
void release_twice(SmallBlocks& blocks) {
  void* block = blocks.allocate(size);
  blocks.release(block);
  blocks.release(block);
}

// Under AddressSanitizer each of these touches a byte that is no block's in
// use, or releases a block that is not in use, and is reported.
TEST(SmallBlocksTest, ReachingOutsideTheBlocksInUseIsReported) {
  if (!SmallBlocks::watched()) GTEST_SKIP() << "AddressSanitizer is not watching the blocks in this build";
  // The threadsafe style starts the test program afresh for each death test instead of going on
  // from a fork of the running one.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The name AddressSanitizer reports for a touch of memory that the program itself has marked as
  // off limits.
  const char* const touched = "use-after-poison";
  const char* const released = "released a small block that is not in use";
  struct Case {
    const char* name;
    void (*fault)(SmallBlocks&);
    const char* report;
  };
  const Case cases[] = {
      {"reading a released block",
       [](SmallBlocks& blocks) {
         // Volatile keeps the compiler from dropping a read whose value is not used.
         auto* block = static_cast<volatile char*>(blocks.allocate(40));
         blocks.release(const_cast<char*>(block));
         (void)block[0];
       },
       touched},
      {"writing past the size asked for",
       [](SmallBlocks& blocks) { static_cast<volatile char*>(blocks.allocate(20))[20] = 1; }, touched},
      {"writing past a full block",
       [](SmallBlocks& blocks) { static_cast<volatile char*>(blocks.allocate(32))[32] = 1; }, touched},
      {"reading past a shrunk block",
       [](SmallBlocks& blocks) {
         auto* block = static_cast<volatile char*>(blocks.allocate(64));
         // Byte 12 lay within the 64 asked for at first, but is outside the 10 that remain, so the
         // resize must have put the tail off limits.
         blocks.resize(const_cast<char*>(block), 10);
         (void)block[12];
       },
       touched},
      {"reading a slot never handed out",
       [](SmallBlocks& blocks) { (void)static_cast<volatile char*>(blocks.allocate(8))[64]; }, touched},
      {"writing past a node into the bytes that follow it",
       [](SmallBlocks& blocks) { static_cast<volatile char*>(blocks.allocate(120))[120] = 1; }, touched},
      {"writing past the block that follows a node",
       [](SmallBlocks& blocks) {
         // The node has to come first: it takes the only slab, so the 8 bytes asked for next are
         // those that follow a node.
         blocks.allocate(120);
         static_cast<volatile char*>(blocks.allocate(8))[8] = 1;
       },
       touched},
      {"releasing the block that follows a node twice",
       [](SmallBlocks& blocks) {
         blocks.allocate(120);
         release_twice<8>(blocks);
       },
       released},
      {"releasing twice", release_twice<48>, released},
      {"releasing a block of size 0 twice", release_twice<0>, released},
      {"releasing from the middle of a block",
       [](SmallBlocks& blocks) { blocks.release(static_cast<char*>(blocks.allocate(48)) + 16); }, released},
      {"releasing a slot never handed out",
       [](SmallBlocks& blocks) { blocks.release(static_cast<char*>(blocks.allocate(16)) + 256); }, released},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The blocks are made inside the statement, so each fault happens in a child process with a
    // slab of its own, whose error output must contain the expected report.
    EXPECT_DEATH(
        {
          SmallBlocks blocks(SmallBlocks::slab_size);
          c.fault(blocks);
        },
        c.report);
  }
}

}  // namespace

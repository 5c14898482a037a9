// The PostScript layer's own memory: page runs, pools with their tree of
// free blocks, and the boundary tags.
#include "fonts/GFPSMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {
using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
constexpr uint32_t kPage = GFPSMemory::kPage;
constexpr uint32_t kBase = GFPSMemory::kFirstAddress;

// The pool's free blocks as a tree walk sees them must be tagged free, sized
// as their node says, and never inside a block handed out.
void ExpectFreeBlocksTagged(const GFPSMemory& memory, GFPSMemory::Pool pool) {
  for (const auto& [block, size] : memory.FreeBlocks(pool)) {
    EXPECT_EQ(memory.Read16(block), GFPSMemory::kFreeTag);
    EXPECT_EQ(memory.Read32(block + 2), size);
    EXPECT_EQ(memory.Read16(block + size - 2), GFPSMemory::kFreeTag);
  }
}
}  // namespace

TEST(GFPSMemoryTest, PageRunsSplitAndMergeByAddress) {
  GFPSMemory memory;
  EXPECT_EQ(memory.FreeRuns(), (Runs{{kBase, 4}}));  // the first 16 KB block
  const uint32_t a = memory.TakePages(kPage);
  const uint32_t b = memory.TakePages(kPage);
  EXPECT_EQ(a, kBase);
  EXPECT_EQ(b, kBase + kPage);
  EXPECT_EQ(memory.FreeRuns(), (Runs{{kBase + 2 * kPage, 2}}));
  // An exact fit is unlinked whole.
  const uint32_t c = memory.TakePages(2 * kPage);
  EXPECT_EQ(c, kBase + 2 * kPage);
  EXPECT_TRUE(memory.FreeRuns().empty());
  // Given back: a lone run, then one that touches it after, then before.
  memory.GiveBackPages(a, 1);
  EXPECT_EQ(memory.FreeRuns(), (Runs{{a, 1}}));
  memory.GiveBackPages(c, 2);
  EXPECT_EQ(memory.FreeRuns(), (Runs{{a, 1}, {c, 2}}));
  memory.GiveBackPages(b, 1);
  EXPECT_EQ(memory.FreeRuns(), (Runs{{a, 4}}));
  EXPECT_EQ(memory.Read32(a), 4u << 8);  // page count, kind 0
  EXPECT_EQ(memory.SystemBlockCount(), 1);
  // More than the list holds takes a system block of the size asked, which
  // lies apart from the first, so the two runs never merge.
  const uint32_t big = memory.TakePages(8 * kPage);
  EXPECT_EQ(memory.SystemBlockCount(), 2);
  EXPECT_GE(big, kBase + 5 * kPage);
  EXPECT_EQ(memory.FreeRuns(), (Runs{{a, 4}}));
  memory.GiveBackPages(big, 8);
  EXPECT_EQ(memory.FreeRuns(), (Runs{{a, 4}, {big, 8}}));
  EXPECT_EQ(memory.At(big + 8 * kPage), nullptr);
  EXPECT_EQ(memory.At(kBase - 1), nullptr);
}

TEST(GFPSMemoryTest, ARegionIsTaggedAndItsBlockSplitOrUsedWhole) {
  GFPSMemory memory;
  // The first request makes a one-page region: run header, region tags and
  // one free block of 4096 - 20 bytes, from which the block is cut.
  const uint32_t first = memory.PoolAlloc(GFPSMemory::kSmallPool, 40);
  const uint32_t region = first - 2 - GFPSMemory::kRunHeader - 2;
  EXPECT_EQ(memory.Read32(region), 1u << 8 | GFPSMemory::kGeneralRun);
  EXPECT_EQ(memory.Read32(region + 4), 0u);  // global memory
  EXPECT_EQ(memory.Read16(region + 16), GFPSMemory::kRegionTag);
  EXPECT_EQ(memory.Read16(region + kPage - 2), GFPSMemory::kRegionTag);
  EXPECT_EQ(memory.Read16(first - 2), GFPSMemory::kUsedTag);
  EXPECT_EQ(memory.Read16(first + 40), GFPSMemory::kUsedTag);
  const uint32_t restBlock = first + 42;
  EXPECT_EQ(memory.FreeBlocks(GFPSMemory::kSmallPool), (Runs{{restBlock, 4076 - 44}}));
  ExpectFreeBlocksTagged(memory, GFPSMemory::kSmallPool);

  // A block 12 bytes larger than needed is split.
  uint32_t rest = 4076 - 44;
  const uint32_t split = memory.PoolAlloc(GFPSMemory::kSmallPool, rest - 16);
  EXPECT_EQ(memory.FreeBlocks(GFPSMemory::kSmallPool), (Runs{{split + rest - 14, 12}}));
  ExpectFreeBlocksTagged(memory, GFPSMemory::kSmallPool);

  // One exceeding the need by 8 bytes is used whole with 8 bytes of filler.
  const uint32_t whole = memory.PoolAlloc(GFPSMemory::kSmallPool, 0);
  EXPECT_TRUE(memory.FreeBlocks(GFPSMemory::kSmallPool).empty());
  EXPECT_EQ(memory.Read16(whole - 2), GFPSMemory::kUsedTag);
  for (uint32_t a = whole; a < whole + 8; a += 2) EXPECT_EQ(memory.Read16(a), GFPSMemory::kFillerWord);
  EXPECT_EQ(memory.Read16(whole + 8), GFPSMemory::kUsedTag);
  EXPECT_EQ(memory.Read16(whole + 10), GFPSMemory::kRegionTag);

  // The next request needs a new region; the large pool is apart.
  const uint32_t next = memory.PoolAlloc(GFPSMemory::kSmallPool, 4);
  EXPECT_GT(next, whole);
  EXPECT_TRUE(memory.FreeBlocks(GFPSMemory::kLargePool).empty());
}

TEST(GFPSMemoryTest, GeneralBlocksHaveASizeHeaderAndTheirPool) {
  GFPSMemory memory;
  const uint32_t small = memory.Alloc(123);  // 124 + 4: still small
  EXPECT_EQ(memory.Read32(small - 4), 124u);
  EXPECT_EQ(memory.FreeBlocks(GFPSMemory::kLargePool).size(), 0u);
  EXPECT_EQ(memory.FreeBlocks(GFPSMemory::kSmallPool).size(), 1u);
  const uint32_t large = memory.Alloc(125);  // 128 + 4: large
  EXPECT_EQ(memory.Read32(large - 4), 128u);
  EXPECT_EQ(memory.FreeBlocks(GFPSMemory::kLargePool).size(), 1u);
  // A block larger than a page gets a region of (s + 4116) rounded down.
  const uint32_t huge = memory.Alloc(10000);
  const uint32_t region = huge - 4 - 2 - 18;
  EXPECT_EQ(memory.Read32(region) >> 8, (10004u + 4116u) / kPage);
  EXPECT_EQ(memory.Read32(huge - 4), 10000u);
  EXPECT_EQ(small % 4, 0u);
  EXPECT_EQ(huge % 4, 0u);
}

TEST(GFPSMemoryTest, TheFreeBlockTreeStaysOrderedUnderManyRequests) {
  // Random requests over both pools: every block handed out is tagged and
  // overlaps no other; a request that some free block can serve is served
  // from one (so the root stays the largest), and the free blocks stay in
  // address order.
  GFPSMemory memory;
  std::mt19937 random(7);
  std::map<uint32_t, uint32_t> used;  // caller address -> size
  for (int i = 0; i < 3000; ++i) {
    const uint32_t size = random() % 3 == 0 ? random() % 9000 : random() % 120;
    const uint32_t rounded = (size + 3) & ~3u;
    const auto pool = rounded + 4 <= GFPSMemory::kSmallBlockLimit ? GFPSMemory::kSmallPool : GFPSMemory::kLargePool;
    const Runs before = memory.FreeBlocks(pool);
    const uint32_t at = memory.Alloc(size);
    ASSERT_NE(memory.At(at - 4), nullptr);
    EXPECT_EQ(memory.Read16(at - 6), GFPSMemory::kUsedTag);
    uint32_t end = at + rounded;  // past any filler of a block used whole
    while (memory.Read16(end) == GFPSMemory::kFillerWord) end += 2;
    EXPECT_LT(end - (at + rounded), 12u);
    EXPECT_EQ(memory.Read16(end), GFPSMemory::kUsedTag);
    bool fits = false, servedFromOne = false;
    for (const auto& [block, blockSize] : before) {
      fits = fits || blockSize >= rounded + 8;
      servedFromOne = servedFromOne || (at - 6 >= block && at - 6 < block + blockSize);
    }
    EXPECT_EQ(servedFromOne, fits) << "request " << i;
    auto next = used.lower_bound(at);
    if (next != used.end()) {
      ASSERT_LE(at + rounded, next->first - 4);
    }
    if (next != used.begin()) {
      auto prev = std::prev(next);
      ASSERT_LE(prev->first + prev->second, at - 4);
    }
    used[at] = rounded;
  }
  for (auto pool : {GFPSMemory::kSmallPool, GFPSMemory::kLargePool}) {
    const auto blocks = memory.FreeBlocks(pool);
    for (size_t i = 1; i < blocks.size(); ++i) EXPECT_LT(blocks[i - 1].first, blocks[i].first);
    ExpectFreeBlocksTagged(memory, pool);
  }
}

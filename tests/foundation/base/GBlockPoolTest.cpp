/*
 * Pins how the block pool treats three ranges of sizes: up to 64 bytes come from slabs, larger
 * ones up to 1024 pass through a cache of released blocks, and anything above goes back to the
 * heap. The tests share one pool whose state outlives each of them, so the fixture first gets
 * caching switched on and then empties the cache and the free slabs. Caching follows the reported
 * physical memory, but only when a release triggers the pool's memory check; hence the loops of
 * large releases after each change of that figure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/base/GBlockPool.h"
#include "platform/win/Windows.h"

namespace {
// 4 GB and 1 MB lie on either side of the amount at which the pool caches.
constexpr SIZE_T kPlenty = SIZE_T(1) << 32;
constexpr SIZE_T kScarce = SIZE_T(1) << 20;

// Releases heap-sized blocks (never cached) until the memory check has run
// and left caching as wanted; answers how many releases it took.
int ReleaseUntilCaching(bool wanted) {
  GBlockPool* pool = GetBlockPool();
  // The check comes once in period + 1 large releases, so this many include one wherever the
  // pool's counter stands. The -1 after the loop fails the callers' ASSERT_GT.
  for (int n = 1; n <= GBlockPool::kLargeReleaseCheckPeriod + 1; ++n) {
    pool->Free(pool->Alloc(2000), 2000);
    if (pool->IsCaching() == wanted) return n;
  }
  return -1;
}

class GBlockPoolTest : public testing::Test {
 protected:
  void SetUp() override {
    StandInSetAvailablePhysicalMemory(kPlenty);
    ASSERT_GT(ReleaseUntilCaching(true), 0);
    pool_->ReleaseCached(-1);  // nothing cached, no free slab left over
  }
  void TearDown() override { StandInSetAvailablePhysicalMemory(0); }

  // Blocks of one size class from a slab made for them: allocates until a
  // new slab appears, then fills it. All lie in the new slab.
  std::vector<void*> FillNewSlab(uint32_t size) {
    const int before = pool_->SlabCount(size);
    std::vector<void*> older;
    void* first = nullptr;
    while (!first) {
      void* b = pool_->Alloc(size);
      if (pool_->SlabCount(size) > before) {
        first = b;
      } else {
        older.push_back(b);
      }
    }
    std::vector<void*> blocks{first};
    const int perSlab = GBlockPool::kSlabBytes / static_cast<int>(GBlockPool::RoundedSize(size));
    while (static_cast<int>(blocks.size()) < perSlab) blocks.push_back(pool_->Alloc(size));
    // Given back only now: freed earlier, these blocks could be handed out again and be counted
    // among those of the new slab.
    for (void* b : older) pool_->Free(b, size);
    return blocks;
  }

  GBlockPool* pool_ = GetBlockPool();
};
}  // namespace

TEST_F(GBlockPoolTest, RoundsSizesUpToMultiplesOfFour) {
  const struct {
    uint32_t n, rounded;
  } cases[] = {{1, 4}, {4, 4}, {5, 8}, {64, 64}, {65, 68}, {68, 68}, {1023, 1024}, {1024, 1024}};
  for (const auto& c : cases) EXPECT_EQ(GBlockPool::RoundedSize(c.n), c.rounded) << c.n;
}

TEST_F(GBlockPoolTest, SlabHoldsAsManyBlocksAsFitAndTheNextGoesToANewSlab) {
  // 4096 blocks of 4 bytes make 16384; 12 goes into that 1365 times with 4 bytes left over, and 10
  // rounds up to 12, so it fits just as often.
  const struct {
    uint32_t size;
    int blocks;
  } cases[] = {{4, 4096}, {12, 1365}, {10, 1365}, {64, 256}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<void*> blocks = FillNewSlab(c.size);
    ASSERT_EQ(static_cast<int>(blocks.size()), c.blocks);
    const int slabs = pool_->SlabCount(c.size);
    uintptr_t lo = UINTPTR_MAX, hi = 0;
    for (void* b : blocks) {
      lo = std::min(lo, reinterpret_cast<uintptr_t>(b));
      hi = std::max(hi, reinterpret_cast<uintptr_t>(b));
    }
    EXPECT_LT(hi - lo, uintptr_t(GBlockPool::kSlabBytes)) << "all in one slab";
    // The blocks lie without gaps, so the first and last addresses are one block less than the
    // total apart: 255 * 64 = 16320 for size 64.
    EXPECT_EQ(hi - lo, uintptr_t(GBlockPool::RoundedSize(c.size)) * (c.blocks - 1));

    void* next = pool_->Alloc(c.size);
    EXPECT_EQ(pool_->SlabCount(c.size), slabs + 1);
    pool_->Free(next, c.size);
    for (void* b : blocks) pool_->Free(b, c.size);
    // Free slabs stay until a compaction.
    EXPECT_EQ(pool_->SlabCount(c.size), slabs + 1);
    // Both the filled slab and the one made for next are free now. The count in slabs included the
    // filled one, hence slabs - 1 afterwards.
    EXPECT_EQ(pool_->ReleaseCached(-1), 2 * GBlockPool::kSlabBytes);
    EXPECT_EQ(pool_->SlabCount(c.size), slabs - 1);
  }
}

TEST_F(GBlockPoolTest, ReleasedBlocksAreHandedOutAgain) {
  for (uint32_t size : {1u, 8u, 40u, 64u}) {
    void* a = pool_->Alloc(size);
    pool_->Free(a, size);
    EXPECT_EQ(pool_->Alloc(size), a) << size;
    pool_->Free(a, size);
  }
}

TEST_F(GBlockPoolTest, MiddleSizesAreCachedByRoundedSizeWhileCaching) {
  // A block may be released or asked for under another size of the same class: 65, 66 and 68 all
  // round to 68, and 1021 rounds to 1024.
  const struct {
    uint32_t taken, released, again;
  } cases[] = {{65, 65, 68}, {68, 66, 65}, {1024, 1024, 1021}, {100, 100, 100}};
  for (const auto& c : cases) {
    void* a = pool_->Alloc(c.taken);
    pool_->Free(a, c.released);
    EXPECT_EQ(pool_->CachedCount(c.released), 1) << c.taken;
    EXPECT_EQ(pool_->Alloc(c.again), a) << c.taken;
    EXPECT_EQ(pool_->CachedCount(c.released), 0);
    pool_->Free(a, c.again);
  }
  void* big = pool_->Alloc(1025);
  pool_->Free(big, 1025);
  // The first two cases pass the same 68-byte block around, so it counts once.
  EXPECT_EQ(pool_->ReleaseCached(-1), 68 + 1024 + 100) << "the 1025-byte block went back";
}

TEST_F(GBlockPoolTest, MemoryCheckRunsEveryMillionAndFirstRelease) {
  StandInSetAvailablePhysicalMemory(kScarce);
  ASSERT_GT(ReleaseUntilCaching(false), 0);
  StandInSetAvailablePhysicalMemory(kPlenty);
  // Caching has just been switched off by a check, so the next check is a full period and one
  // release away.
  EXPECT_EQ(ReleaseUntilCaching(true), GBlockPool::kLargeReleaseCheckPeriod + 1);
}

TEST_F(GBlockPoolTest, WithCachingOffBlocksGoBackToTheHeap) {
  void* kept = pool_->Alloc(100);
  StandInSetAvailablePhysicalMemory(kScarce);
  ASSERT_GT(ReleaseUntilCaching(false), 0);
  // The block was taken while caching was on; what counts is the state at its release.
  pool_->Free(kept, 100);
  EXPECT_EQ(pool_->CachedCount(100), 0);
  EXPECT_EQ(pool_->ReleaseCached(-1), 0);
}

TEST_F(GBlockPoolTest, TrimsStopAtTheirLimitWithoutCompacting) {
  // 1500 cached blocks against a limit of 1000 leave 500, and the trim ends there. With 400 the
  // cache runs empty before the limit, so the trim goes on to compact the slabs.
  const struct {
    int cached;
    bool idle;  // TrimCache, else the memory check
    int limit;
  } cases[] = {{1500, true, 1000}, {400, true, 1000}, {10005, false, 10000}, {300, false, 10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cached);
    StandInSetAvailablePhysicalMemory(kPlenty);
    ASSERT_GT(ReleaseUntilCaching(true), 0);
    pool_->ReleaseCached(-1);
    // A wholly free slab of another size shows whether compaction ran: it disappears only then.
    std::vector<void*> slab = FillNewSlab(24);
    for (void* b : slab) pool_->Free(b, 24);
    const int slabs = pool_->SlabCount(24);
    std::vector<void*> blocks;
    for (int i = 0; i < c.cached; ++i) blocks.push_back(pool_->Alloc(200));
    for (void* b : blocks) pool_->Free(b, 200);
    ASSERT_EQ(pool_->CachedCount(200), c.cached);
    if (c.idle) {
      pool_->TrimCache();
    } else {
      StandInSetAvailablePhysicalMemory(kScarce);
      // The check that finds memory scarce and turns caching off also does the trimming.
      ASSERT_GT(ReleaseUntilCaching(false), 0);
    }
    const bool metLimit = c.cached >= c.limit;
    EXPECT_EQ(pool_->CachedCount(200), metLimit ? c.cached - c.limit : 0);
    EXPECT_EQ(pool_->SlabCount(24), metLimit ? slabs : slabs - 1);
    if (metLimit) {
      // Whether caching is on or off, what is cached is handed out.
      void* served = pool_->Alloc(200);
      EXPECT_EQ(pool_->CachedCount(200), c.cached - c.limit - 1);
      pool_->Free(served, 200);
    }
  }
}

TEST_F(GBlockPoolTest, ReleaseCachedCountsRoundedSizesAndFreeSlabs) {
  EXPECT_EQ(pool_->ReleaseCached(-1), 0);
  std::vector<void*> slab = FillNewSlab(60);
  for (void* b : slab) pool_->Free(b, 60);
  // 97 rounds to 100, so 300 bytes are cached: the limited call returns 200, the next one the last
  // 100 together with the free slab.
  void* blocks[3];
  for (void*& b : blocks) b = pool_->Alloc(97);
  for (void* b : blocks) pool_->Free(b, 97);
  EXPECT_EQ(pool_->ReleaseCached(2), 2 * 100) << "a limit stops before compaction";
  EXPECT_EQ(pool_->ReleaseCached(-1), 100 + GBlockPool::kSlabBytes);
  EXPECT_EQ(pool_->ReleaseCached(-1), 0);
}

TEST_F(GBlockPoolTest, ASizeOfZeroIsServedAsOne) {
  void* a = pool_->Alloc(0);
  ASSERT_NE(a, nullptr);
  pool_->Free(a, 0);
  // Sizes 0 and 1 share the 4-byte class, so the block just released comes back.
  EXPECT_EQ(pool_->Alloc(1), a);
  pool_->Free(a, 1);
}

TEST_F(GBlockPoolTest, NullIsIgnoredAndFreeFunctionsUseThePool) {
  // 16 is a slab size and 500 a cached size, so null is tried on both release paths.
  pool_->Free(nullptr, 16);
  pool_->Free(nullptr, 500);
  void* a = PoolAlloc(300);
  PoolFree(a, 300);
  EXPECT_EQ(pool_->CachedCount(300), 1);
  EXPECT_EQ(PoolAlloc(300), a);
  PoolFree(a, 300);
  EXPECT_TRUE(GBlockPool::HoldsReserve());
}

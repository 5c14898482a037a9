// The growable byte buffer and its cache of released blocks.
#include "session/GByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class GByteBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { GByteBuffer::FreeCache(); }
  void TearDown() override { GByteBuffer::FreeCache(); }
  // New blocks of the given sizes (each made by Resize(size / 2) while
  // nothing is cached), then freed in that order; their data in order.
  static std::vector<uint8_t*> FreeInOrder(std::initializer_list<int32_t> sizes) {
    std::vector<GByteBuffer> buffers(sizes.size());
    std::vector<uint8_t*> blocks;
    size_t i = 0;
    for (int32_t size : sizes) {
      buffers[i].Resize(size / 2);
      EXPECT_EQ(buffers[i].GetCapacity(), size);
      blocks.push_back(buffers[i++].GetData());
    }
    for (GByteBuffer& b : buffers) b.Free();
    return blocks;
  }
};

TEST_F(GByteBufferTest, AFreedBlockServesTheNextBufferThatFits) {
  GByteBuffer a;
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  a.Resize(100);
  EXPECT_EQ(a.GetCapacity(), 200);
  uint8_t* block = a.GetData();
  a.Free();
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  GByteBuffer b;
  b.Resize(150);
  EXPECT_EQ(b.GetData(), block);
  EXPECT_EQ(b.GetCapacity(), 200);
  b.Free();
}

TEST_F(GByteBufferTest, FreeingTwiceCachesTheBlockOnce) {
  GByteBuffer a;
  a.Resize(50);
  uint8_t* block = a.GetData();
  a.Free();
  a.Free();  // nothing left to give back
  GByteBuffer b, c;
  b.Resize(10);
  c.Resize(10);
  EXPECT_EQ(b.GetData(), block);
  EXPECT_NE(c.GetData(), block);  // handed out once only
  EXPECT_EQ(c.GetCapacity(), 20);
  b.Free();
  c.Free();
}

TEST_F(GByteBufferTest, AFullCacheDropsItsSmallestBlockOnlyForALargerOne) {
  // The 26-byte block replaces the 10-byte one; the 6-byte one is dropped.
  const std::vector<uint8_t*> blocks = FreeInOrder({10, 20, 30, 40, 50, 26, 6});
  std::vector<GByteBuffer> buffers(6);
  std::vector<uint8_t*> taken;
  for (GByteBuffer& b : buffers) {
    b.Resize(1);
    taken.push_back(b.GetData());
  }
  // Largest first; the sixth finds the cache empty and gets a new block.
  EXPECT_EQ(std::vector<uint8_t*>(taken.begin(), taken.begin() + 5),
            (std::vector<uint8_t*>{blocks[4], blocks[3], blocks[2], blocks[5], blocks[1]}));
  EXPECT_EQ(buffers[5].GetCapacity(), 2);
  for (GByteBuffer& b : buffers) b.Free();
}

TEST_F(GByteBufferTest, ResizeTakesTheLargestFittingBlockAndKeepsTheBytes) {
  const std::vector<uint8_t*> blocks = FreeInOrder({20, 60});
  GByteBuffer a;
  a.Resize(20);
  EXPECT_EQ(a.GetData(), blocks[1]);  // of 20 and 60, the larger
  EXPECT_EQ(a.GetCapacity(), 60);
  GByteBuffer b;
  b.Resize(20);
  EXPECT_EQ(b.GetData(), blocks[0]);  // exactly n bytes
  EXPECT_EQ(b.GetCapacity(), 20);
  std::memset(b.GetData(), 0x5A, 20);
  b.Resize(30);  // nothing of 30 cached: a new block of 60
  EXPECT_EQ(b.GetCapacity(), 60);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(b.GetData()[i], 0x5A) << i;

  a.Free();
  b.Free();
}

TEST_F(GByteBufferTest, ASmallerBlockTakesOnlyWhatFits) {
  GByteBuffer a;
  a.Resize(30);  // 60 bytes
  for (int i = 0; i < 60; ++i) a.GetData()[i] = static_cast<uint8_t>(i + 1);
  const std::vector<uint8_t*> blocks = FreeInOrder({20});
  a.Resize(10);  // the cached 20-byte block is the one that fits
  EXPECT_EQ(a.GetData(), blocks[0]);
  EXPECT_EQ(a.GetCapacity(), 20);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(a.GetData()[i], i + 1) << i;
  a.Free();
}

}  // namespace

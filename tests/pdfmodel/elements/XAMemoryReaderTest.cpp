// The memory byte reader, the process option table and the report's line end.
#include "pdfmodel/elements/XAMemoryReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "pdfmodel/cos/XAEngine.h"
#include "pdfmodel/elements/ReportLineEnd.h"
#include "pdfmodel/elements/XAProcessOptions.h"

namespace {

// These tests pin down three small units. A reader over a memory block is moved by seeks, reads,
// length changes, cloning and closing, and the position is checked after nearly every move. A
// process option lookup is asked before, during and after the engine runs, and a table lists line
// ends by kind. The tests over kTen never close their reader, since Close frees the block it was
// given.
const uint8_t kTen[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST(XAMemoryReaderTest, SeekFromEachOriginKeepsThePositionInRange) {
  // Origin 1 counts from the start, 2 backwards from the end and 3 from the current position. The
  // answer is the raw sum, while the position is held within 0 to 10: from 2, offset -5 with
  // origin 3 answers -3 and lands at 0. An unknown origin such as 9 moves nothing.
  XAMemoryReader reader(kTen, 10, 0);
  const struct {
    int32_t start, offset, origin, answer, position;
  } cases[] = {
      {0, 4, 1, 4, 4},   {0, 3, 2, 7, 7},    {2, -5, 3, -3, 0}, {0, 20, 1, 20, 10},
      {5, 2, 3, 7, 7},   {5, -1, 2, 11, 10}, {5, 3, 9, 5, 5},   {0, 10, 2, 0, 0},
  };
  for (const auto& c : cases) {
    // Origin 1 sets the start afresh, so no case depends on where the one before it ended.
    reader.SeekTo(c.start, 1);
    EXPECT_EQ(reader.SeekTo(c.offset, c.origin), c.answer) << c.offset << " from " << c.origin;
    EXPECT_EQ(reader.GetPosition(), c.position);
    EXPECT_EQ(reader.Tell(), c.position);
  }
  reader.Seek(6, 1);  // the stream interface's seek does the same
  EXPECT_EQ(reader.GetPosition(), 6);
}

TEST(XAMemoryReaderTest, ReadsAreCutAtTheEndAndTheStreamReadIsAllOrNothing) {
  XAMemoryReader reader(kTen, 10, 0);
  uint8_t out[100] = {};
  reader.SeekTo(4, 1);
  EXPECT_EQ(reader.Read(out, 100), 6);
  EXPECT_EQ(std::memcmp(out, kTen + 4, 6), 0);
  EXPECT_EQ(reader.GetPosition(), 10);
  EXPECT_EQ(reader.Read(out, 1), 0);

  reader.SeekTo(7, 1);
  // ReadBytes refuses a request it can't fill and leaves the position at 7, whereas Read above
  // took the 6 bytes it could get.
  EXPECT_EQ(reader.ReadBytes(out, 4), 0);  // only 3 left
  EXPECT_EQ(reader.GetPosition(), 7);
  EXPECT_EQ(reader.ReadBytes(out, 3), 3);
  EXPECT_EQ(out[2], 9);
  EXPECT_EQ(reader.Read(out, -1), 0);
}

TEST(XAMemoryReaderTest, LengthClonesAndClose) {
  XAMemoryReader reader(kTen, 10, 0);
  reader.SeekTo(8, 1);
  // Shortening to 5 pulls the position back from 8, so it can't lie beyond the end.
  reader.SetLength(5);
  EXPECT_EQ(reader.GetPosition(), 5);
  EXPECT_EQ(reader.GetLength(), 5);

  // The caller owns the clone. It keeps the shortened length but starts at 0, not at the position
  // of its source.
  std::unique_ptr<GInputStream> clone(reader.Clone());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Tell(), 0);
  EXPECT_EQ(clone->GetLength(), 5);
  uint8_t byte = 0;
  clone->Seek(4, 1);
  EXPECT_EQ(clone->ReadBytes(&byte, 1), 1);
  EXPECT_EQ(byte, 4);
  EXPECT_EQ(static_cast<XAMemoryReader*>(clone.get())->Flag(), 0);

  // The block comes from malloc because Close releases it; the test must not free it again.
  auto* block = static_cast<uint8_t*>(std::malloc(4));
  std::memcpy(block, "abcd", 4);
  XAMemoryReader owner(block, 4, 0);
  owner.SeekTo(2, 1);
  EXPECT_EQ(owner.Close(), 0);  // frees the block
  EXPECT_EQ(owner.GetLength(), 0);
  EXPECT_EQ(owner.GetPosition(), 0);
  EXPECT_EQ(owner.Read(&byte, 1), 0);
}

TEST(ProcessOptionTest, NoOptionIsEverSet) {
  EXPECT_EQ(GetProcessOption(5000001), 0);
  ASSERT_TRUE(StartEngine());
  EXPECT_EQ(GetProcessOption(5000001), 0);
  EXPECT_EQ(GetProcessOption(5000003), 0);
  EXPECT_EQ(GetProcessOption(-1), 0);
  StopEngine();
  EXPECT_EQ(GetProcessOption(5000003), 0);
}

TEST(ReportLineEndTest, KindThreeEndsLinesWithCarriageReturnAndLineFeed) {
  const struct {
    uint8_t kind;
    int16_t length;
    char16_t first, second;
  } cases[] = {{3, 4, u'\r', u'\n'}, {2, 2, u'\n', 0}, {7, 2, u'\n', 0}, {0, 2, u'\n', 0}};
  for (const auto& c : cases) {
    const ReportLineEnd end(c.kind);
    EXPECT_EQ(end.GetLineEndLength(), c.length) << int(c.kind);
    EXPECT_EQ(end.GetLineEndCharCount(), c.length / 2);
    EXPECT_EQ(end.GetLineEndChar(0), c.first);
    // The length is in bytes and a character takes two, so only the four-byte end has a second
    // character to ask for.
    if (c.length == 4) {
      EXPECT_EQ(end.GetLineEndChar(1), c.second);
    }
  }
}

}  // namespace

// The streams that do not touch the file system: read-ahead with step-back,
// memory, windows, sequences, padding and the copy loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/base/GException.h"
#include "foundation/system/GProgress.h"
#include "foundation/system/GStream.h"

namespace {

// The factor 7 alone would repeat every 256 bytes. Adding i / 251 shifts later stretches, so data
// taken from the wrong buffer shows: byte 0 is 0, but byte 1024 is 7168 + 4, which is 4 after the
// cut to eight bits.
GBytes Pattern(int32_t n) {
  GBytes b;
  for (int32_t i = 0; i < n; ++i) b.AppendByte(static_cast<uint8_t>(i * 7 + i / 251));
  return b;
}

// Compares only as many bytes as were delivered, so a short or empty result can still match;
// callers check the count first. The length test keeps the loop from reading past the end of the
// source.
bool SameAs(const GBytes& got, const GBytes& source, int32_t from) {
  if (from + got.Length() > source.Length()) return false;
  for (int32_t i = 0; i < got.Length(); ++i) {
    if (got[i] != source[from + i]) return false;
  }
  return true;
}

// Delivers at most `piece` bytes per read, like a slow source.
class TrickleStream : public GStream {
 public:
  TrickleStream(const GBytes& data, int32_t piece) : fData(data), fPiece(piece) {}
  // Stands for a source that cannot be cloned, which the window test relies on.
  GStream* Clone() const override { return nullptr; }
  int32_t Read(GBytes& out, int32_t count) override {
    // The smallest of the three limits wins. At the end of the data, or for a count of 0, n is not
    // positive and the read empties the output and answers -1.
    const int32_t n = std::min({count, fPiece, fData.Length() - fPos});
    if (n <= 0) {
      out.SetLength(0);
      return -1;
    }
    out.Assign(fData.Data() + fPos, n);
    fPos += n;
    return n;
  }
  void Rewind() override { fPos = 0; }

 private:
  GBytes fData;
  int32_t fPiece;
  int32_t fPos = 0;
};

class Sink : public GOutputStream {
 public:
  int32_t Write(const GBytes& bytes) override {
    data.Append(bytes);
    return bytes.Length();
  }
  GBytes data;
};

// A source whose read of the given block fails the way a damaged device does:
// by throwing (blocks count from 1).
class FailingSource : public GMemoryStream {
 public:
  FailingSource(const GBytes* data, int failingRead) : GMemoryStream(data), fFailingRead(failingRead) {}
  int32_t Read(GBytes& out, int32_t count) override {
    // The counter is raised before the comparison, so the first read is number 1 and a failingRead
    // of 0 never matches. The throw comes before any byte is taken from the memory stream.
    if (++fReads == fFailingRead) throw GSimpleException(2453);
    return GMemoryStream::Read(out, count);
  }

 private:
  int fFailingRead;
  int fReads = 0;
};

// A sink that is full after the given number of writes (-1: never).
class FullSink : public Sink {
 public:
  explicit FullSink(int capacity) : fCapacity(capacity) {}
  int32_t Write(const GBytes& bytes) override {
    // The write that exceeds the capacity throws before anything is appended. With a capacity of
    // 2, two blocks are kept and the third throws; with 0 the first one does.
    if (fCapacity >= 0 && ++fWrites > fCapacity) throw GMemoryException();
    return Sink::Write(bytes);
  }

 private:
  int fCapacity;
  int fWrites = 0;
};

TEST(GBufferedStreamTest, DeliversEveryByteOnceInAnyPieceSize) {
  const GBytes source = Pattern(3000);
  // The sizes lie around the buffer size of 1024: far below, one less, equal, one more, over two
  // buffers, and more than the whole source of 3000 bytes.
  for (int32_t piece : {1, 100, 1023, 1024, 1025, 2500, 5000}) {
    SCOPED_TRACE(piece);
    GMemoryStream inner(&source);
    GBufferedStream buffered(&inner, 1024);
    GBytes all;
    GBytes out;
    for (int32_t r; (r = buffered.Read(out, piece)) > 0;) {
      ASSERT_EQ(r, out.Length());
      all.Append(out);
    }
    EXPECT_EQ(all, source);
    // The end is a lasting state: another read answers -1 again and leaves the output empty.
    EXPECT_EQ(buffered.Read(out, 10), -1);
    EXPECT_EQ(out.Length(), 0);
  }
}

TEST(GBufferedStreamTest, StepsBackAcrossOneBufferBoundaryOnly) {
  const GBytes source = Pattern(3000);
  GMemoryStream inner(&source);
  GBufferedStream buffered(&inner, 1024);
  GBytes out;
  ASSERT_EQ(buffered.Read(out, 1100), 1100);
  // The 1100 bytes read end in the second buffer, and 200 back is byte 900 in the first one. The
  // step therefore needs the previous buffer to be still there.
  EXPECT_EQ(buffered.StepBack(200), 200);
  ASSERT_EQ(buffered.Read(out, 200), 200);
  EXPECT_TRUE(SameAs(out, source, 900));
  ASSERT_EQ(buffered.Read(out, 100), 100);
  // Reading goes on at byte 1100, so stepping back has neither lost nor repeated the bytes already
  // fetched ahead.
  EXPECT_TRUE(SameAs(out, source, 1100));

  buffered.Rewind();
  ASSERT_EQ(buffered.Read(out, 1100), 1100);
  // The step is cut to the 1100 bytes delivered since the rewind, and the result tells how far it
  // really went. The next read starts at byte 0 and crosses the buffer boundary again.
  EXPECT_EQ(buffered.StepBack(2000), 1100);
  ASSERT_EQ(buffered.Read(out, 1500), 1500);
  EXPECT_TRUE(SameAs(out, source, 0));
}

TEST(GBufferedStreamTest, LargeReadsAndShortSources) {
  const GBytes source = Pattern(6000);
  GMemoryStream inner(&source);
  GBufferedStream buffered(&inner, 1024);
  GBytes out;
  ASSERT_EQ(buffered.Read(out, 5000), 5000);
  EXPECT_TRUE(SameAs(out, source, 0));
  // Only 1000 of the 6000 bytes are left, so the read comes back short with what there is; the -1
  // is kept for a read that gets nothing.
  ASSERT_EQ(buffered.Read(out, 5000), 1000);
  EXPECT_TRUE(SameAs(out, source, 5000));

  // A source that trickles still delivers everything in order.
  GBufferedStream* owning = GBufferedStream::Owning(new TrickleStream(source, 300), 1024);
  GBytes all;
  // Each read wants 700 bytes while the source gives 300 at most, so short deliveries from the
  // source must not be taken for its end.
  for (int32_t r; (r = owning->Read(out, 700)) > 0;) all.Append(out);
  EXPECT_EQ(all, source);
  delete owning;
  EXPECT_EQ(buffered.Read(out, 0), -1);
  EXPECT_EQ(buffered.Clone(), nullptr);
}

TEST(GMemoryStreamTest, ReadsSkipsStepsBackAndClones) {
  const GBytes source = Pattern(10);
  GMemoryStream m(&source);
  GBytes out;
  EXPECT_EQ(m.Read(out, 4), 4);
  EXPECT_EQ(m.Skip(100), 6);  // stops at the end
  EXPECT_EQ(m.Read(out, 1), -1);
  EXPECT_EQ(m.StepBack(3), 3);
  // A negative skip moves backwards. The position went 4, 10, 7 and is now 5, so the next read
  // finds five bytes although ten are asked for.
  EXPECT_EQ(m.Skip(-2), -2);
  ASSERT_EQ(m.Read(out, 10), 5);
  EXPECT_TRUE(SameAs(out, source, 5));
  EXPECT_EQ(m.StepBack(20), 10);  // the old position
  EXPECT_EQ(m.Skip(3), 3);
  // The clone is taken at position 3 and keeps its own position: rewinding the original does not
  // move it, and its first byte is byte 3.
  GStream* clone = m.Clone();
  ASSERT_NE(clone, nullptr);
  m.Rewind();
  ASSERT_EQ(clone->Read(out, 2), 2);
  EXPECT_TRUE(SameAs(out, source, 3));
  delete clone;
  EXPECT_EQ(m.GetSize(), 10);
}

TEST(GStreamWindowTest, DeliversItsRangeAndClonesAtItsPosition) {
  const GBytes source = Pattern(100);
  // The window covers bytes 10 to 14 of the source. Its own positions count from 0 at byte 10,
  // which is also where a rewind leads.
  GStreamWindow window(new GMemoryStream(&source), 10, 5);
  GBytes out;
  ASSERT_EQ(window.Read(out, 2), 2);
  EXPECT_TRUE(SameAs(out, source, 10));
  GStream* clone = window.Clone();
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(window.Read(out, 100), 3);
  EXPECT_TRUE(SameAs(out, source, 12));
  EXPECT_EQ(window.Read(out, 1), -1);
  // The clone was taken after two bytes and still has three to deliver, although the window itself
  // has been read to its end in the meantime.
  ASSERT_EQ(clone->Read(out, 100), 3);
  EXPECT_TRUE(SameAs(out, source, 12));
  delete clone;
  window.Rewind();
  ASSERT_EQ(window.Read(out, 5), 5);
  EXPECT_TRUE(SameAs(out, source, 10));

  // A length of -1 sets no limit, so the window runs from byte 90 to the end and holds 10 bytes.
  // The stream passed in is a temporary that is gone after this statement; the window must work on
  // its clone.
  GStreamWindow* open = GStreamWindow::OverClone(GMemoryStream(&source), 90, -1);
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->Read(out, 50), 10);
  EXPECT_TRUE(SameAs(out, source, 90));
  delete open;
  TrickleStream noClone(source, 10);
  // Without a clone there is nothing to build the window on, and the result is null, which callers
  // have to check.
  EXPECT_EQ(GStreamWindow::OverClone(noClone, 0, 5), nullptr);
}

TEST(GStreamSequenceTest, ConcatenatesIncludingEmptyStreams) {
  const GBytes a = Pattern(3);
  const GBytes b;
  GBytes c;
  c.AppendCString("WXYZ");
  GPtrArray list;
  list.Append(new GMemoryStream(&a));
  list.Append(new GMemoryStream(&b));
  list.Append(new GMemoryStream(&c));
  GStreamSequence sequence(list, true);
  GBytes out;
  // One read gathers bytes across the streams: 3 from the first, none from the empty one and 4
  // from the last. An empty stream in the middle must not be taken for the end.
  ASSERT_EQ(sequence.Read(out, 10), 7);
  GBytes want(a);
  want.Append(c);
  EXPECT_EQ(out, want);
  EXPECT_EQ(sequence.Read(out, 10), -1);
  sequence.Rewind();
  EXPECT_EQ(sequence.Skip(2), 2);
  ASSERT_EQ(sequence.Read(out, 3), 3);
  // After skipping two bytes, the read takes the last byte of the first stream and then W and X,
  // so it passes over the empty stream once more.
  EXPECT_TRUE(SameAs(out, want, 2));
  // A count of 0 answers -1 even here, where two bytes are still unread; -1 after such a read does
  // not prove the end.
  EXPECT_EQ(sequence.Read(out, 0), -1);
}

TEST(GPaddedStreamTest, PadsToTheAlignment) {
  const GBytes five = Pattern(5);
  for (int32_t piece : {1, 3, 100}) {
    SCOPED_TRACE(piece);
    // Five bytes at an alignment of 4 are filled up to 8, so three pad bytes follow. With pieces
    // of 1, each pad byte has to come from a read of its own.
    GPaddedStream padded(new GMemoryStream(&five), 4, 0xEE);
    GBytes all;
    GBytes out;
    for (int32_t r; (r = padded.Read(out, piece)) > 0;) {
      EXPECT_LE(r, piece);
      all.Append(out);
    }
    ASSERT_EQ(all.Length(), 8);
    EXPECT_TRUE(SameAs(all.Substring(0, 5), five, 0));
    EXPECT_EQ(all[5], 0xEE);
    EXPECT_EQ(all[7], 0xEE);
  }
  GPaddedStream padded(new GMemoryStream(&five), 4, 0);
  GBytes out;
  ASSERT_EQ(padded.Read(out, 2), 2);
  GStream* clone = padded.Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->Read(out, 100), 6);  // 3 bytes and 3 pad bytes
  delete clone;
  const GBytes eight = Pattern(8);
  GPaddedStream aligned(new GMemoryStream(&eight), 4, 0);
  // Eight bytes already fit the alignment, so no extra block of padding is added and the next read
  // reports the end.
  EXPECT_EQ(aligned.Read(out, 100), 8);
  EXPECT_EQ(aligned.Read(out, 100), -1);
}

TEST(CopyStreamTest, CopiesEverythingInSteps) {
  const GBytes source = Pattern(10000);
  GMemoryStream input(&source);
  Sink sink;
  // The result is the number of bytes copied. The source is longer than one block, so the copy
  // loop has to run several times: 4096, 4096 and 1808 bytes.
  EXPECT_EQ(CopyStream(input, sink), 10000);
  EXPECT_EQ(sink.data, source);
  const GBytes empty;
  GMemoryStream none(&empty);
  Sink nothing;
  EXPECT_EQ(CopyStream(none, nothing), 0);
  EXPECT_EQ(sink.Skip(5), 0);  // the base output stream does not skip
}

// The copy opens one step of the process-wide tracker per block; the test's
// own outer step shows whether the copy left its steps as it found them.
class CopyStreamProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fTracker = new GNestedProgress;
    SetProgressTracker(fTracker);
    fTracker->BeginStep(1.0);
  }
  // The slot is process-wide, so it is emptied to keep this tracker from being seen by later
  // tests.
  void TearDown() override { SetProgressTracker(nullptr); }
  GNestedProgress* fTracker = nullptr;
};

TEST_F(CopyStreamProgressTest, EveryWayOutEndsTheCopysStep) {
  const GBytes source = Pattern(10000);  // three blocks of 4096 bytes or less
  enum class Failure { kNone, kRead, kWrite, kAbort };
  const struct {
    const char* what;
    Failure failure;
    int failingRead;   // of FailingSource (0: none)
    int sinkCapacity;  // writes FullSink takes (-1: all)
  } cases[] = {
      {"a whole copy", Failure::kNone, 0, -1},
      {"the second read throws", Failure::kRead, 2, -1},
      {"the first write throws", Failure::kWrite, 0, 0},
      {"the third write throws", Failure::kWrite, 0, 2},
      {"an abort was requested", Failure::kAbort, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FailingSource input(&source, c.failingRead);
    FullSink sink(c.sinkCapacity);
    switch (c.failure) {
      case Failure::kNone:
        EXPECT_EQ(CopyStream(input, sink), 10000);
        EXPECT_EQ(sink.data, source);
        break;
      case Failure::kRead:
        EXPECT_THROW(CopyStream(input, sink), GSimpleException);
        // The first block was read and written before the second read threw, and it stays in the
        // sink: a failed copy does not undo its output.
        EXPECT_EQ(sink.data.Length(), 4096);
        break;
      case Failure::kWrite:
        EXPECT_THROW(CopyStream(input, sink), GMemoryException);
        // Only the blocks accepted before the failure are there: 0 bytes for a capacity of 0 and
        // 8192 for a capacity of 2.
        EXPECT_EQ(sink.data.Length(), 4096 * c.sinkCapacity);
        break;
      case Failure::kAbort:
        // The step whose begin threw was never opened: ending one would
        // close the caller's step instead.
        fTracker->RequestAbort();
        EXPECT_THROW(CopyStream(input, sink), GAbortException);
        // The step of a block is begun before the block is written, so an abort requested
        // beforehand leaves the sink empty.
        EXPECT_TRUE(sink.data.IsEmpty());
        break;
    }
    // The outer step stays open through all cases. A count of 2 would mean a step left open by the
    // copy, and 0 that it ended the caller's.
    EXPECT_EQ(fTracker->StepCount(), 1) << "only the test's own step is open";
  }
}

}  // namespace

// Files through the C runtime: the open flags and their modes, deferred
// writes, sizes, shared file streams and the seekable file input.
#include "foundation/system/GFileStream.h"

#include <functional>

#include "foundation/system/GForkSpec.h"
#include "tests/foundation/system/FileTestSupport.h"

namespace {

using GStdFileTest = FileTest;

// The length is passed on, so zero bytes survive. Calls here hand the result straight to Write,
// which keeps the temporary string alive until Write returns.
GBytes B(const std::string& s) { return GBytes(s.data(), static_cast<int32_t>(s.size())); }
std::string Str(const GBytes& b) {
  return std::string(reinterpret_cast<const char*>(b.Data()), static_cast<size_t>(b.Length()));
}

TEST_F(GStdFileTest, OpensByFlags) {
  struct Case {
    uint32_t flags;
    bool exists;
    bool opens;
    std::string after;  // the file's contents after opening ("-" missing)
  };
  // Flags 6 and 7 make a missing file but keep the data of an existing one, while 1 does not
  // create. Flags 9 and 14 empty an existing file. The last six rows do not open, and must leave
  // the data untouched.
  const Case cases[] = {
      {1, true, true, "data"},     {1, false, false, "-"},  {2, true, true, "data"},
      {3, true, true, "data"},     {6, true, true, "data"}, {6, false, true, ""},
      {7, false, true, ""},        {7, true, true, "data"}, {9, true, true, ""},
      {14, true, true, ""},        {15, false, true, ""},   {17, true, true, "data"},
      {0, true, false, "data"},    {4, true, false, "data"}, {5, true, false, "data"},
      {8, true, false, "data"},    {12, true, false, "data"}, {13, true, false, "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The suffix keeps rows with equal flags apart: flag 6 uses f6e for the existing file and f6m
    // for the missing one.
    const fs::path p = dir_ / ("f" + std::to_string(c.flags) + (c.exists ? "e" : "m"));
    if (c.exists) Write(p, "data");
    GStdFile file(Native(p), false);
    EXPECT_EQ(file.Open(c.flags), c.opens);
    EXPECT_EQ(file.IsOpen(), c.opens);
    // Closed before the contents are compared, so that nothing is left in a buffer. The result is
    // not checked because some rows never opened.
    file.CloseFile();
    // "-" tells a missing file from an empty one, which reads as "".
    EXPECT_EQ(fs::exists(p) ? Read(p) : "-", c.after);
  }
  // A failing open keeps the file that was open.
  Write(dir_ / "keep", "keep");
  GStdFile file(Native(dir_ / "keep"), false);
  ASSERT_TRUE(file.Open(1));
  // Flag 8 alone opens nothing on a closed file, as the table above shows. Here the call still
  // answers true, because the earlier file stays open and readable.
  EXPECT_TRUE(file.Open(8));
  GBytes out;
  EXPECT_TRUE(file.Read(out, 4));
  EXPECT_EQ(Str(out), "keep");
}

TEST_F(GStdFileTest, DefersWritingUntilTheFirstWrite) {
  Write(dir_ / "d.txt", "0123456789");
  GStdFile file(Native(dir_ / "d.txt"), false);
  ASSERT_TRUE(file.Open(2));
  EXPECT_TRUE(file.Flush());  // nothing written yet
  EXPECT_EQ(Read(dir_ / "d.txt"), "0123456789");
  // Three bytes written at 3 replace "345" and leave the rest, so opening with flag 2 neither
  // empties the file nor appends.
  file.SetPosition(3);
  ASSERT_TRUE(file.Write(B("abc")));
  ASSERT_TRUE(file.Flush());
  EXPECT_EQ(Read(dir_ / "d.txt"), "012abc6789");
  // Reading after writing seeks first.
  file.SetPosition(0);
  GBytes out;
  ASSERT_TRUE(file.Read(out, 4));
  EXPECT_EQ(Str(out), "012a");
  EXPECT_EQ(file.Tell(), 4);
}

TEST_F(GStdFileTest, SizesFollowWritesAndFallBackToTheService) {
  Write(dir_ / "s.bin", std::string(10, 'x'));
  GStdFile file(Native(dir_ / "s.bin"), false);
  ASSERT_TRUE(file.Open(6));
  EXPECT_EQ(file.GetSize(), 10);
  file.SetPosition(8);
  ASSERT_TRUE(file.Write(B("12345")));
  // The size counts the new bytes without a Flush: 8 + 5 = 13, the write running 3 bytes past the
  // old end.
  EXPECT_EQ(file.GetSize(), 13);
  EXPECT_TRUE(file.CloseFile());
  // A second close has nothing to close and says so.
  EXPECT_FALSE(file.CloseFile());
  GStdFile closed(Native(dir_ / "s.bin"), false);
  EXPECT_EQ(closed.GetSize(), 13);  // through the file-size service
  GBytes out;
  EXPECT_FALSE(closed.Read(out, 1));
  // Reading nothing succeeds even on a file that was never opened, while reading one byte fails.
  EXPECT_TRUE(closed.Read(out, 0));
  EXPECT_FALSE(closed.Write(B("x")));
}

TEST_F(GStdFileTest, DeletesOnCloseWhenAsked) {
  Write(dir_ / "tmp.bin", "x");
  {
    // The second argument asks for deletion. The inner scope ends the object's life, and its
    // destructor does the work without a call to CloseFile.
    GStdFile file(Native(dir_ / "tmp.bin"), true);
    ASSERT_TRUE(file.Open(1));
  }
  EXPECT_FALSE(fs::exists(dir_ / "tmp.bin"));
}

// Every reader of file bytes into a caller's byte string. A string that
// borrows a buffer big enough for the read must not be read into: the bytes
// belong to its lender.
TEST_F(GStdFileTest, ReadersWriteIntoStorageOfTheirOwnNeverIntoBorrowedBytes) {
  Write(dir_ / "r.bin", "file bytes");
  const GFile path = Native(dir_ / "r.bin");
  GStdFile file(path, false);
  ASSERT_TRUE(file.Open(1));
  GFileStream stream(path);
  GWin32FileStream mainFork(path, GText());
  // Each reader has its own position, so all three start at byte 0 and must give "file". The
  // GStdFile lambda turns its bool into a length or -1 to match the others.
  const struct {
    const char* what;
    std::function<int32_t(GBytes&)> read;
  } readers[] = {
      {"GStdFile", [&file](GBytes& out) { return file.Read(out, 4) ? out.Length() : -1; }},
      {"GFileStream", [&stream](GBytes& out) { return stream.Read(out, 4); }},
      {"GWin32FileStream", [&mainFork](GBytes& out) { return mainFork.Read(out, 4); }},
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.what);
    char lender[] = "the lender's own bytes";
    GBytes out;
    // Assigning the array borrows it instead of copying. The two assertions below check this,
    // since the test would prove nothing with an owned or too small string.
    out = lender;
    ASSERT_FALSE(out.IsOwned());
    ASSERT_GE(out.Capacity(), 4) << "room enough that nothing forces a copy";
    EXPECT_EQ(reader.read(out), 4);
    EXPECT_EQ(Str(out), "file");
    EXPECT_TRUE(out.IsOwned());
    EXPECT_STREQ(lender, "the lender's own bytes");
  }
}

using GFileStreamTest = FileTest;

TEST_F(GFileStreamTest, ClonesShareTheFileAndReadIndependently) {
  Write(dir_ / "r.bin", "abcdefghij");
  // Made with new so that it can be deleted while its clone is still in use.
  auto* stream = new GFileStream(Native(dir_ / "r.bin"));
  GBytes out;
  ASSERT_EQ(stream->Read(out, 3), 3);
  // The clone starts at the current position, 3. The original then reads on to 6, yet the clone
  // still reads "de" from 3.
  GStream* clone = stream->Clone();
  ASSERT_EQ(stream->Read(out, 3), 3);
  EXPECT_EQ(Str(out), "def");
  ASSERT_EQ(clone->Read(out, 2), 2);
  EXPECT_EQ(Str(out), "de");
  delete stream;  // the clone still holds the file
  // Only 5 of the 10 bytes remain, so the read is short; the next one, at the end, gives -1.
  ASSERT_EQ(clone->Read(out, 100), 5);
  EXPECT_EQ(Str(out), "fghij");
  EXPECT_EQ(clone->Read(out, 1), -1);
  clone->Rewind();
  EXPECT_EQ(clone->Skip(100), 10);
  // A read of zero bytes at the end gives 0, not the -1 that marks the end.
  EXPECT_EQ(clone->Read(out, 0), 0);
  delete clone;

  GFileStream missing(Native(dir_ / "missing.bin"));
  EXPECT_EQ(missing.Read(out, 4), -1);
  EXPECT_EQ(missing.GetSize(), 0);
}

using GFileInputStreamTest = FileTest;

TEST_F(GFileInputStreamTest, SeeksWithinItsLengthAndReadsAllOrNothing) {
  std::string data;
  // Each byte holds its own offset, so a byte read tells where the read began.
  for (int i = 0; i < 100; ++i) data += static_cast<char>(i);
  Write(dir_ / "p.icc", data);
  // A length of -1 takes the file's own, 100. The 7 is a flag that only has to reach the clone.
  GFileInputStream in(Native(dir_ / "p.icc"), -1, 7);
  EXPECT_EQ(in.GetLength(), 100);
  // Mode 2 counts back from the end: 100 - 10 = 90.
  in.Seek(10, 2);
  EXPECT_EQ(in.Tell(), 90);
  uint8_t buffer[200];
  // The request is cut to the 10 bytes left within the length, and those are then read in full.
  ASSERT_EQ(in.ReadBytes(buffer, 20), 10);
  EXPECT_EQ(buffer[0], 90);
  // Targets outside the range stop at its ends, 0 here and 100 below.
  in.Seek(-500, 3);
  EXPECT_EQ(in.Tell(), 0);
  in.Seek(5000, 1);
  EXPECT_EQ(in.Tell(), 100);
  // Shortening the stream pulls the position back from 100 to the new end.
  in.SetLength(50);
  EXPECT_EQ(in.Tell(), 50);
  // A clone takes over the length and flag but starts at 0. The caller must delete it.
  GInputStream* clone = in.Clone();
  EXPECT_EQ(clone->GetLength(), 50);
  EXPECT_EQ(clone->Tell(), 0);
  EXPECT_EQ(static_cast<GFileInputStream*>(clone)->Flag(), 7);
  delete clone;

  // The stated length exceeds the file's 100 bytes. A read of 150 fits the length but not the
  // file, so it gives 0 and leaves the position alone; one of 100 then succeeds.
  GFileInputStream longer(Native(dir_ / "p.icc"), 200, 0);
  EXPECT_EQ(longer.ReadBytes(buffer, 150), 0);
  EXPECT_EQ(longer.Tell(), 0);
  ASSERT_EQ(longer.ReadBytes(buffer, 100), 100);
  EXPECT_EQ(buffer[99], 99);
  GFileInputStream none(Native(dir_ / "none.icc"), -1, 0);
  EXPECT_EQ(none.ReadBytes(buffer, 1), 0);
}

}  // namespace

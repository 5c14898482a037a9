// Sample buffers over packed rows, indexed data, streams and memory.
#include "color/ImageSampleRecord.h"
#include "tests/color/convert/ConvertTestFixture.h"

namespace {

// Fills in the image geometry only. Tests that read from memory must set dataLength themselves,
// and the colour space and data go to the reader separately.
ImageSampleRecord Record(int width, int height, int bits, uint32_t flags = 0) {
  ImageSampleRecord record;
  record.attributes.width = width;
  record.attributes.height = height;
  record.attributes.bitsPerComponent = bits;
  record.attributes.flags = flags;
  return record;
}

}  // namespace

TEST(PackedSampleBufferTest, SubByteDepthsReadAndWriteTheirHighBits) {
  // Sub-byte samples are packed from the high bit down, so x = 0 is the top bit.
  uint8_t mask[1] = {0xA0};  // 1 0 1 0 0 0 0 0
  PackedSampleBuffer bits(8, 1, 1, 1, mask);
  EXPECT_EQ(bits.GetSample(0, 0, 0), 255);
  EXPECT_EQ(bits.GetSample(1, 0, 0), 0);
  // A one-bit write keeps the value's top bit: 128 sets a bit and 127 clears one. Setting the
  // second bit of 1010 0000 and clearing the first gives 0110 0000, or 0x60.
  bits.SetSample(1, 0, 0, 128);
  bits.SetSample(0, 0, 0, 127);
  EXPECT_EQ(mask[0], 0x60);

  uint8_t nibbles[1] = {0x5F};
  PackedSampleBuffer four(2, 1, 1, 4, nibbles);
  // A nibble is moved to the high bits and not stretched over the full range: 0xF reads as 240,
  // not 255.
  EXPECT_EQ(four.GetSample(1, 0, 0), 240);
  EXPECT_EQ(four.GetSample(0, 0, 0), 0x50);
  four.SetSample(0, 0, 0, 0xAB);  // high nibble from the value's high bits
  four.SetSample(1, 0, 0, 0x3C);  // low nibble from the value's high bits
  EXPECT_EQ(nibbles[0], 0xA3);
}

TEST(PackedSampleBufferTest, TwoAndSixteenBitSamplesAreRead) {
  // Depths that used to come out blank.
  uint8_t two[1] = {0x1B};  // 0 1 2 3
  // 0x1B is 00 01 10 11. Each pair of bits becomes the top two of the result, so 1 reads as 64 and
  // 3 as 192.
  PackedSampleBuffer crumbs(4, 1, 1, 2, two);
  EXPECT_EQ(crumbs.GetSample(0, 0, 0), 0);
  EXPECT_EQ(crumbs.GetSample(1, 0, 0), 64);
  EXPECT_EQ(crumbs.GetSample(3, 0, 0), 192);
  // 255 keeps its top bits 11, which turns 00 01 10 11 into 11 01 10 11, or 0xDB; the other three
  // samples stay.
  crumbs.SetSample(0, 0, 0, 255);
  EXPECT_EQ(two[0], 0xDB);

  uint8_t wide[6] = {0x12, 0x34, 0xFF, 0x00, 0x00, 0xFF};  // one RGB pixel
  // Sixteen-bit samples are stored high byte first and read as that byte alone, so 0x1234 gives
  // 0x12 and 0x00FF gives 0.
  PackedSampleBuffer sixteen(1, 1, 3, 16, wide);
  EXPECT_EQ(sixteen.GetSample(0, 0, 0), 0x12);
  EXPECT_EQ(sixteen.GetSample(0, 0, 1), 0xFF);
  EXPECT_EQ(sixteen.GetSample(0, 0, 2), 0x00);
  sixteen.SetSample(0, 0, 2, 255);
  EXPECT_EQ(wide[4], 0xFF);
  EXPECT_EQ(wide[5], 0xFF);
  // 3 pixels * 3 components * 16 bits = 144 bits, or 18 bytes.
  EXPECT_EQ(PackedRowBytes(3, 3, 16), 18);
  // Ten bits are rounded up to two whole bytes.
  EXPECT_EQ(PackedRowBytes(5, 1, 2), 2);

  uint8_t odd[2] = {0xFF, 0xFF};
  PackedSampleBuffer three(2, 1, 1, 3, odd);  // no such depth: nothing read or written
  EXPECT_EQ(three.GetSample(0, 0, 0), 0);
  three.SetSample(0, 0, 0, 0);
  EXPECT_EQ(odd[0], 0xFF);
}

TEST_F(ConvertTest, PixelBufferAddressesPixelsAndIgnoresOutside) {
  PixelSampleBuffer buffer(2, 2, 3);
  buffer.SetSample(1, 1, 2, 99);
  // Pixels are stored row by row with interleaved components: (1 * 2 + 1) * 3 + 2 = 11.
  EXPECT_EQ(buffer.PixelAddress(0, 0)[11], 99);
  EXPECT_EQ(buffer.GetSample(1, 1, 2), 99);
  // Unchecked, x = 2 in a buffer two wide would land on the first pixel of the next row.
  buffer.SetSample(2, 0, 0, 7);
  EXPECT_EQ(buffer.GetSample(2, 0, 0), 0);
  EXPECT_EQ(buffer.GetSample(0, -1, 0), 0);
  EXPECT_EQ(buffer.GetMaxValue(), 255);
  // A component the pixel does not have reaches neither the next pixel nor
  // past the end.
  buffer.SetSample(0, 0, 3, 42);
  // Component 3 of pixel (0, 0) would be byte 3, the first component of pixel (1, 0), which must
  // still be zero.
  EXPECT_EQ(buffer.GetSample(1, 0, 0), 0);
  buffer.SetSample(1, 1, 0, 8);
  // Byte 9, where this address would fall, was just set to 8; reading 0 shows that the component
  // is checked and not merely the buffer's size.
  EXPECT_EQ(buffer.GetSample(0, 1, 3), 0);
  uint8_t bytes[2] = {1, 2};
  PackedSampleBuffer packed(1, 1, 1, 8, bytes);
  packed.SetSample(0, 0, 1, 9);
  // The second byte lies outside the one-byte row and would take the 9 if the component were not
  // checked.
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(packed.GetSample(0, 0, 1), 0);
}

TEST_F(ConvertTest, IndexedDataReadsItsLookupEntries) {
  const uint8_t lookup[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  // Four RGB entries, indices 0 to 3, three bytes each.
  PDEColorSpace indexed = Keep(PDEColorSpaceCreateIndexed(Device("DeviceRGB"), 3, lookup, sizeof lookup));
  ASSERT_TRUE(IsIndexedColorSpace(indexed));

  ImageSampleRecord eight = Record(3, 1, 8);
  const uint8_t indices[] = {2, 0, 9};  // 9 lies beyond the table
  eight.dataLength = sizeof indices;
  SampleMemoryReader reader(&eight, indexed, indices);
  // The reader reports the components of the base space, not the single index stored per pixel.
  EXPECT_EQ(reader.GetComponents(), 3);
  // Index 2 starts at lookup byte 6, giving 70, 80, 90. Index 9 has no entry and reads as 0.
  EXPECT_EQ(reader.GetSample(0, 0, 0), 70);
  EXPECT_EQ(reader.GetSample(0, 0, 2), 90);
  EXPECT_EQ(reader.GetSample(1, 0, 1), 20);
  EXPECT_EQ(reader.GetSample(2, 0, 0), 0);

  ImageSampleRecord two = Record(4, 1, 2);
  const uint8_t packed[] = {0x6C};  // 1 2 3 0
  two.dataLength = sizeof packed;
  SampleMemoryReader crumbs(&two, indexed, packed);
  // Indices are used as they are, without the shift to the high bits that plain samples get: 1
  // leads to 40, and 3 to bytes 9 to 11, whose last is 120.
  EXPECT_EQ(crumbs.GetSample(0, 0, 0), 40);
  EXPECT_EQ(crumbs.GetSample(2, 0, 2), 120);
  EXPECT_EQ(crumbs.GetSample(3, 0, 1), 20);
}

TEST_F(ConvertTest, MemoryReaderStopsAtTheEndOfItsData) {
  ImageSampleRecord record = Record(2, 3, 8);
  const uint8_t data[] = {1, 2, 3, 4, 5, 6, 7, 8};  // two rows of three and a part
  record.dataLength = sizeof data;
  SampleMemoryReader reader(&record, Device("DeviceGray"), data);
  EXPECT_EQ(reader.GetComponents(), 1);
  // A row is two bytes, so (1, 1) is byte 3 and (0, 2) is byte 4. The record's three rows take six
  // of the eight bytes.
  EXPECT_EQ(reader.GetSample(1, 1, 0), 4);
  EXPECT_EQ(reader.GetSample(0, 2, 0), 5);
  // Writing through a reader does nothing, so the source data keeps its 1.
  reader.SetSample(0, 0, 0, 99);
  EXPECT_EQ(data[0], 1);

  ImageSampleRecord mask = Record(8, 1, 1, kPDEImageIsMask);
  const uint8_t bits[] = {0x80};
  mask.dataLength = 1;
  SampleMemoryReader maskReader(&mask, Device("DeviceRGB"), bits);
  // A mask has one component whatever colour space is passed in, and its set bit reads as 255.
  EXPECT_EQ(maskReader.GetComponents(), 1);
  EXPECT_EQ(maskReader.GetSample(0, 0, 0), 255);
}

TEST_F(ConvertTest, StreamReaderMovesItsWindowForward) {
  ImageSampleRecord record = Record(1, 8, 8);
  const char rows[] = {0, 1, 2, 3, 4, 5, 6, 7};
  ASStm stm = ASMemStmRdOpen(rows, sizeof rows);
  SampleStreamReader reader(&record, Device("DeviceGray"), stm);
  EXPECT_EQ(reader.GetFirstWindowRow(), 0);
  EXPECT_EQ(reader.GetSample(0, 0, 0), 0);
  EXPECT_EQ(reader.GetSample(0, 5, 0), 5);
  // Reaching row 5 moved the window so that it starts at row 2. Rows before it are gone: they read
  // as 0 and do not bring the window back, which is why samples have to be read in rising row
  // order.
  EXPECT_EQ(reader.GetFirstWindowRow(), 2);
  EXPECT_EQ(reader.GetSample(0, 1, 0), 0);  // above the window
  EXPECT_EQ(reader.GetSample(0, 2, 0), 2);
  EXPECT_EQ(reader.GetSample(0, 7, 0), 7);
  ASStmClose(stm);
}

TEST_F(ConvertTest, RowWriterWritesRowsInOrderThroughATemporaryFile) {
  ASPathName path = CreateTempFilePath();
  ASSERT_NE(path, nullptr);
  ASFileSys fs = ASGetDefaultFileSys();
  char* diPath = ASFileSysDIPathFromPath(fs, path, nullptr);
  ASSERT_NE(diPath, nullptr);
  std::string name = diPath;
  ASfree(diPath);
  EXPECT_NE(name.find("tcx"), std::string::npos);

  ASFile file = nullptr;
  ASSERT_EQ(ASFileSysOpenFile(fs, path, 7, &file), 0);
  ASStm stm = ASFileStmWrOpen(file, 0);
  // Three four-bit samples take 12 bits, so each row goes out as two bytes with an empty last
  // nibble.
  ImageSampleRecord record = Record(3, 2, 4);
  {
    // The writer's scope ends before the stream it writes to is closed.
    SampleRowWriter writer(&record, Device("DeviceGray"), stm);
    writer.SetSample(0, 0, 0, 0x10);
    writer.SetSample(1, 0, 0, 0x20);
    writer.SetSample(2, 0, 0, 0x30);
    EXPECT_EQ(writer.GetSample(1, 0, 0), 0x20);
    writer.SetSample(2, 1, 0, 0xF0);  // row 0 goes out first
    EXPECT_EQ(writer.GetCurrentRow(), 1);
    EXPECT_EQ(writer.GetSample(1, 0, 0), 0);  // only the current row answers
    writer.Flush();
    writer.Flush();  // nothing more
    // The first Flush wrote row 1 and moved past the last row; the second finds nothing to write,
    // as the file's length confirms below.
    EXPECT_EQ(writer.GetCurrentRow(), 2);
  }
  ASStmClose(stm);
  ASFileSetPos(file, 0);
  char bytes[8] = {};
  // Eight bytes are asked for and four come: two rows of two.
  EXPECT_EQ(ASFileRead(file, bytes, sizeof bytes), 4);
  // Row 0 packs 1, 2, 3 into 12 30. In row 1 only the last sample was set, so it is 00 F0. The
  // explicit length keeps the zero byte in the comparison.
  EXPECT_EQ(std::string(bytes, 4), std::string("\x12\x30\x00\xF0", 4));
  ASFileClose(file);
  // The path is still needed to remove the file, so it is released last.
  EXPECT_EQ(ASFileSysRemoveFile(fs, path), 0);
  ASFileSysReleasePath(fs, path);
}

// A whole row reads as its samples read one by one, and writing a whole row
// leaves the data as writing its samples one by one does, at every depth and
// in every kind of buffer; rows outside read as zeros and take nothing.
TEST_F(ConvertTest, WholeRowsAreTheirSamples) {
  const uint8_t values[9] = {0x00, 0x35, 0x7F, 0x80, 0xC4, 0xFF, 0x12, 0xE9, 0x5A};  // three RGB pixels
  const std::vector<uint8_t> zeros(9, 0);
  auto samples = [](ImageSampleBuffer& buffer, int y) {
    std::vector<uint8_t> out;
    for (int x = 0; x < buffer.GetWidth(); ++x)
      for (int c = 0; c < buffer.GetComponents(); ++c) out.push_back(buffer.GetSample(x, y, c));
    return out;
  };
  auto row = [](ImageSampleBuffer& buffer, int y) {
    // Filled with 0xEE so that a ReadRow that leaves its output untouched is not taken for a row
    // of zeros.
    std::vector<uint8_t> out(static_cast<size_t>(buffer.GetWidth() * buffer.GetComponents()), 0xEE);
    buffer.ReadRow(y, out.data());
    return out;
  };
  for (int bits : {1, 2, 4, 8, 16}) {
    SCOPED_TRACE(bits);
    const size_t rowBytes = static_cast<size_t>(PackedRowBytes(3, 3, bits));
    // Both buffers start from the same pattern, so the comparison also covers row 0 and the
    // padding: at one bit, nine samples fill two bytes and leave seven bits that neither way of
    // writing may change differently.
    std::vector<uint8_t> bySample(rowBytes * 2, 0x33), byRow(bySample);
    PackedSampleBuffer one(3, 2, 3, bits, bySample.data()), whole(3, 2, 3, bits, byRow.data());
    for (int i = 0; i < 9; ++i) one.SetSample(i / 3, 1, i % 3, values[i]);
    whole.WriteRow(1, values);
    // Rows 2 and -1 lie just outside the two-row buffer and must leave it unchanged.
    whole.WriteRow(2, values);
    whole.WriteRow(-1, values);
    EXPECT_EQ(byRow, bySample);
    // Only rows held as bytes are handed out to be read or written in place.
    EXPECT_EQ(whole.WritableRow(1), bits == 8 ? byRow.data() + rowBytes : nullptr);
    EXPECT_EQ(whole.ReadableRow(1), whole.WritableRow(1));
    EXPECT_EQ(whole.WritableRow(2), nullptr);
    EXPECT_EQ(row(whole, 1), samples(whole, 1));
    EXPECT_EQ(row(whole, 2), zeros);

    // Readers over the same data, from memory and from a stream.
    ImageSampleRecord record = Record(3, 2, bits);
    record.dataLength = static_cast<uint32_t>(byRow.size());
    SampleMemoryReader memory(&record, Device("DeviceRGB"), byRow.data());
    EXPECT_EQ(row(memory, 1), samples(memory, 1));
    EXPECT_EQ(row(memory, 1), samples(whole, 1));
    EXPECT_EQ(memory.ReadableRow(1), bits == 8 ? byRow.data() + rowBytes : nullptr);
    // Readers never hand out a row for writing, even at eight bits, where the same row can be read
    // in place.
    EXPECT_EQ(memory.WritableRow(1), nullptr);
    ASStm stm = ASMemStmRdOpen(reinterpret_cast<const char*>(byRow.data()), static_cast<ASUns32>(byRow.size()));
    {
      SampleStreamReader stream(&record, Device("DeviceRGB"), stm);
      EXPECT_EQ(row(stream, 1), samples(whole, 1));
      // Row 5 is beyond the image's two rows.
      EXPECT_EQ(row(stream, 5), zeros);
    }
    ASStmClose(stm);
  }

  PixelSampleBuffer pixels(3, 1, 3);
  pixels.WriteRow(0, values);
  pixels.WriteRow(1, values);
  EXPECT_EQ(samples(pixels, 0), std::vector<uint8_t>(values, values + 9));
  EXPECT_EQ(row(pixels, 0), samples(pixels, 0));
  EXPECT_EQ(row(pixels, -1), zeros);
  EXPECT_EQ(pixels.WritableRow(0), pixels.PixelAddress(0, 0));
  EXPECT_EQ(pixels.WritableRow(1), nullptr);

  // Indexed data reads its lookup entries row by row too.
  const uint8_t lookup[] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  // Three entries, so index 7 is out of range and its whole pixel reads as zeros.
  PDEColorSpace indexed = Keep(PDEColorSpaceCreateIndexed(Device("DeviceRGB"), 2, lookup, sizeof lookup));
  ImageSampleRecord record = Record(3, 1, 8);
  const uint8_t indices[] = {2, 0, 7};
  record.dataLength = sizeof indices;
  SampleMemoryReader reader(&record, indexed, indices);
  EXPECT_EQ(row(reader, 0), (std::vector<uint8_t>{70, 80, 90, 10, 20, 30, 0, 0, 0}));
  EXPECT_EQ(reader.ReadableRow(0), nullptr);  // indices, not samples
}

TEST_F(ConvertTest, RowWriterTakesWholeRowsInOrder) {
  ASPathName path = CreateTempFilePath();
  ASSERT_NE(path, nullptr);
  ASFileSys fs = ASGetDefaultFileSys();
  ASFile file = nullptr;
  ASSERT_EQ(ASFileSysOpenFile(fs, path, 7, &file), 0);
  ASStm stm = ASFileStmWrOpen(file, 0);
  // Two four-bit samples make exactly one byte a row.
  ImageSampleRecord record = Record(2, 3, 4);
  {
    SampleRowWriter writer(&record, Device("DeviceGray"), stm);
    EXPECT_EQ(writer.WritableRow(0), nullptr);  // its rows go out through WriteRow
    const uint8_t first[2] = {0x10, 0x20}, second[2] = {0xA0, 0xB0}, third[2] = {0xC0, 0xD0};
    writer.WriteRow(0, first);
    uint8_t back[2] = {};
    writer.ReadRow(0, back);
    EXPECT_EQ(back[1], 0x20);
    // Row 0 is still current, so row 2 is dropped, not kept for later.
    writer.WriteRow(2, third);  // not the next row: nothing
    writer.WriteRow(1, second);  // row 0 goes out first
    EXPECT_EQ(writer.GetCurrentRow(), 1);
    writer.ReadRow(0, back);
    EXPECT_EQ(back[0], 0);  // only the current row answers
    // Writes row 1, the row still held. Row 2 was never accepted, so the file ends after two
    // bytes, though the record has three rows.
    writer.Flush();
  }
  ASStmClose(stm);
  ASFileSetPos(file, 0);
  char bytes[4] = {};
  EXPECT_EQ(ASFileRead(file, bytes, sizeof bytes), 2);
  // One byte from each accepted row: 1 and 2, then A and B. Nothing of the dropped row's C and D
  // appears.
  EXPECT_EQ(std::string(bytes, 2), std::string("\x12\xAB", 2));
  ASFileClose(file);
  EXPECT_EQ(ASFileSysRemoveFile(fs, path), 0);
  ASFileSysReleasePath(fs, path);
}

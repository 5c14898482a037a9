/*
 * Gives byte-per-sample access to images whose stored samples may be narrower or wider than a
 * byte. For packed rows, a position becomes a row address and a sample number, and one pair of
 * functions does the bit work; whole-row calls copy directly where the stored form is already
 * bytes. The stream writer and stream reader hold only part of the image and move forward only, so
 * callers must go down the rows in order. The writer holds its current row until the next one is
 * begun or Flush is called.
 */
#include "color/ImageSampleBuffer.h"

#include <algorithm>
#include <cstring>

#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"
#include "color/ImageSampleRecord.h"

namespace {

// Checked before packed samples are touched: PackedRowBytes gives 0 for other depths, so there is
// no row to address.
bool KnownDepth(int32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16; }

}  // namespace

// ---- ImageSampleBuffer ------------------------------------------------------

ImageSampleBuffer::ImageSampleBuffer(int32_t width, int32_t height, int32_t components)
    : fWidth(std::max(width, 0)), fHeight(std::max(height, 0)), fComponents(std::max(components, 0)) {}

ImageSampleBuffer::~ImageSampleBuffer() = default;

bool ImageSampleBuffer::IsInside(int32_t x, int32_t y) { return x >= 0 && x < fWidth && y >= 0 && y < fHeight; }
void ImageSampleBuffer::Flush() {}
int32_t ImageSampleBuffer::GetWidth() { return fWidth; }
int32_t ImageSampleBuffer::GetHeight() { return fHeight; }
int32_t ImageSampleBuffer::GetComponents() { return fComponents; }
// The scale of the byte interface, not the largest value a depth can return: 4-bit samples stop at
// 240 and 2-bit samples at 192.
int32_t ImageSampleBuffer::GetMaxValue() { return 255; }

// Goes through the virtual GetSample, so a subclass's own limits and conversions apply. The output
// needs width times components bytes.
void ImageSampleBuffer::ReadRow(int32_t y, uint8_t* out) {
  for (int32_t x = 0; x < fWidth; ++x)
    for (int32_t c = 0; c < fComponents; ++c) *out++ = GetSample(x, y, c);
}

void ImageSampleBuffer::WriteRow(int32_t y, const uint8_t* in) {
  for (int32_t x = 0; x < fWidth; ++x)
    for (int32_t c = 0; c < fComponents; ++c) SetSample(x, y, c, *in++);
}

const uint8_t* ImageSampleBuffer::ReadableRow(int32_t) { return nullptr; }
uint8_t* ImageSampleBuffer::WritableRow(int32_t) { return nullptr; }

// ---- Packed rows ------------------------------------------------------------

int32_t PackedRowBytes(int32_t width, int32_t components, int32_t bits) {
  // Rows are padded to whole bytes: 10 pixels of 3 components at 1 bit are 30 samples, and (30 +
  // 7) / 8 gives 4 bytes. Negative dimensions count as 0.
  const int64_t samples = static_cast<int64_t>(std::max(width, 0)) * std::max(components, 0);
  switch (bits) {
    case 1:
      return static_cast<int32_t>((samples + 7) / 8);
    case 2:
      return static_cast<int32_t>((samples + 3) / 4);
    case 4:
      return static_cast<int32_t>((samples + 1) / 2);
    case 8:
      return static_cast<int32_t>(samples);
    case 16:
      return static_cast<int32_t>(samples * 2);
    default:
      return 0;
  }
}

// The first sample sits in the highest bits of its byte. At 2 bits, sample 5 is in byte 1 with a
// shift of 4, and a stored 3 reads as 192. The caller must keep s within the row.
uint8_t ReadPackedSample(const uint8_t* row, int32_t bits, int32_t s) {
  switch (bits) {
    case 1:
      return (row[s / 8] >> (7 - s % 8)) & 1 ? 255 : 0;
    case 2:
      return static_cast<uint8_t>(((row[s / 4] >> (6 - 2 * (s % 4))) & 0x3) << 6);
    case 4:
      return s % 2 == 0 ? row[s / 2] & 0xF0 : static_cast<uint8_t>((row[s / 2] & 0x0F) << 4);
    case 8:
      return row[s];
    case 16:
      return row[2 * s];  // the high byte: samples are big-endian
    default:
      return 0;
  }
}

void WritePackedSample(uint8_t* row, int32_t bits, int32_t s, uint8_t value) {
  switch (bits) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (s % 8));
      // The threshold is 127: 127 stores 0 and 128 stores 1.
      if (value > 255 / 2)
        row[s / 8] |= bit;
      else
        row[s / 8] &= static_cast<uint8_t>(~bit);
      break;
    }
    case 2: {
      const int shift = 6 - 2 * (s % 4);
      // Clears only this sample's two bits, so its neighbours in the byte survive. A value of 200
      // stores 3 and reads back as 192.
      row[s / 4] = static_cast<uint8_t>((row[s / 4] & ~(0x3 << shift)) | ((value >> 6) << shift));
      break;
    }
    case 4:
      if (s % 2 == 0)
        row[s / 2] = static_cast<uint8_t>((row[s / 2] & 0x0F) | (value & 0xF0));
      else
        row[s / 2] = static_cast<uint8_t>((row[s / 2] & 0xF0) | (value >> 4));
      break;
    case 8:
      row[s] = value;
      break;
    case 16:
      row[2 * s] = value;  // 255 stays full scale: 0xFFFF
      row[2 * s + 1] = value;
      break;
    default:
      break;
  }
}

PackedSampleBuffer::PackedSampleBuffer(int32_t width, int32_t height, int32_t components,
                                       int32_t bitsPerComponent, uint8_t* data)
    : ImageSampleBuffer(width, height, components),
      fBits(bitsPerComponent),
      fRowBytes(PackedRowBytes(width, components, bitsPerComponent)),
      fData(data) {}

// Samples are numbered across the row with components interleaved: component 1 of pixel 2 in a
// 3-component image is sample 2 * 3 + 1 = 7.
uint8_t PackedSampleBuffer::GetSample(int32_t x, int32_t y, int32_t component) {
  if (!fData || !IsInside(x, y) || !KnownDepth(fBits) || !HasComponent(component)) return 0;
  return ReadPackedSample(fData + static_cast<size_t>(y) * fRowBytes, fBits, x * fComponents + component);
}

void PackedSampleBuffer::SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) {
  if (!fData || !IsInside(x, y) || !KnownDepth(fBits) || !HasComponent(component)) return;
  WritePackedSample(fData + static_cast<size_t>(y) * fRowBytes, fBits, x * fComponents + component, value);
}

namespace {

// A packed row to bytes and back: 8-bit rows are the bytes themselves; a row
// that is not there, or of an unknown depth, reads as zeros and takes nothing.
void UnpackRow(const uint8_t* row, int32_t bits, int32_t samples, uint8_t* out) {
  if (!row || !KnownDepth(bits)) {
    std::memset(out, 0, static_cast<size_t>(samples));
  } else if (bits == 8) {
    std::memcpy(out, row, static_cast<size_t>(samples));
  } else {
    for (int32_t s = 0; s < samples; ++s) out[s] = ReadPackedSample(row, bits, s);
  }
}
void PackRow(uint8_t* row, int32_t bits, int32_t samples, const uint8_t* in) {
  if (!row || !KnownDepth(bits)) return;
  if (bits == 8) {
    std::memcpy(row, in, static_cast<size_t>(samples));
    return;
  }
  for (int32_t s = 0; s < samples; ++s) WritePackedSample(row, bits, s, in[s]);
}

}  // namespace

void PackedSampleBuffer::ReadRow(int32_t y, uint8_t* out) {
  const bool inside = fData && y >= 0 && y < fHeight;
  UnpackRow(inside ? fData + static_cast<size_t>(y) * fRowBytes : nullptr, fBits, fWidth * fComponents, out);
}

void PackedSampleBuffer::WriteRow(int32_t y, const uint8_t* in) {
  if (fData && y >= 0 && y < fHeight) PackRow(fData + static_cast<size_t>(y) * fRowBytes, fBits, fWidth * fComponents, in);
}

const uint8_t* PackedSampleBuffer::ReadableRow(int32_t y) { return WritableRow(y); }

uint8_t* PackedSampleBuffer::WritableRow(int32_t y) {
  // Only at 8 bits are the stored bytes the sample values themselves; other depths must go through
  // the converting row calls.
  if (!fData || fBits != 8 || y < 0 || y >= fHeight) return nullptr;
  return fData + static_cast<size_t>(y) * fRowBytes;
}

// ---- SampleRowWriter --------------------------------------------------------

SampleRowWriter::SampleRowWriter(const ImageSampleRecord* record, PDEColorSpace space, ASStm stream)
    : PackedSampleBuffer(record->attributes.width, record->attributes.height,
                         SampleComponentCount(record->attributes, space), record->attributes.bitsPerComponent,
                         nullptr),
      fStream(stream) {
  // Allocated here because the row size is known only once the base is constructed, which is why
  // the base was given null. At least one byte is requested, so an empty row does not ask for a
  // zero-size block.
  fData = static_cast<uint8_t*>(HostAlloc(std::max<size_t>(static_cast<size_t>(fRowBytes), 1)));
  CheckAllocation(fData);
  std::memset(fData, 0, static_cast<size_t>(fRowBytes));
}

// Does not flush: a row still held is dropped unless Flush was called before.
SampleRowWriter::~SampleRowWriter() { HostFree(fData); }

// Only the row being held can be read back; rows already sent, or not yet begun, read 0.
uint8_t SampleRowWriter::GetSample(int32_t x, int32_t y, int32_t component) {
  if (!IsInside(x, y) || y != fRow || !KnownDepth(fBits) || !HasComponent(component)) return 0;
  return ReadPackedSample(fData, fBits, x * fComponents + component);
}

void SampleRowWriter::SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) {
  if (!IsInside(x, y) || !KnownDepth(fBits) || !HasComponent(component)) return;
  if (y == fRow + 1) {
    // A row never written still goes out (as zeros), so rows keep their places.
    fDirty = true;
    // Flush advances fRow to y, so the sample then lands in the fresh row. With row 0 held, a
    // write to row 1 sends row 0 first.
    Flush();
  }
  // Drops writes to rows already sent and to rows more than one ahead; rows cannot be skipped.
  if (y != fRow) return;
  WritePackedSample(fData, fBits, x * fComponents + component, value);
  fDirty = true;
}

void SampleRowWriter::ReadRow(int32_t y, uint8_t* out) {
  // The height is checked as well because fRow equals fHeight once the last row has been flushed.
  UnpackRow(y == fRow && y >= 0 && y < fHeight ? fData : nullptr, fBits, fWidth * fComponents, out);
}

void SampleRowWriter::WriteRow(int32_t y, const uint8_t* in) {
  if (y < 0 || y >= fHeight || !KnownDepth(fBits)) return;
  if (y == fRow + 1) {
    fDirty = true;
    Flush();
  }
  if (y != fRow) return;
  PackRow(fData, fBits, fWidth * fComponents, in);
  fDirty = true;
}

// Sends the row and moves to the next, so calling it halfway through a row loses the later samples
// of that row. A second call without a write in between does nothing.
void SampleRowWriter::Flush() {
  if (!fDirty) return;
  ASStmWrite(reinterpret_cast<const char*>(fData), 1, fRowBytes, fStream);
  // The next row starts from zeros, so samples never set go out as 0 and not as the previous row's
  // values.
  std::memset(fData, 0, static_cast<size_t>(fRowBytes));
  fDirty = false;
  ++fRow;
}

// ---- SampleMemoryReader -----------------------------------------------------

SampleMemoryReader::SampleMemoryReader(const ImageSampleRecord* record, PDEColorSpace space,
                                       const uint8_t* data)
    : ImageSampleBuffer(record->attributes.width, record->attributes.height,
                        SampleComponentCount(record->attributes, space)),
      fBits(record->attributes.bitsPerComponent),
      fData(data),
      fDataLength(data ? record->dataLength : 0) {
  // A mask is read as plain packed samples even when the space passed in is Indexed.
  const bool mask = (record->attributes.flags & kPDEImageIsMask) != 0;
  if (!mask && IsIndexedColorSpace(space)) {
    // One index per pixel; the lookup table gives its components.
    fRowBytes = PackedRowBytes(fWidth, 1, fBits);
    // The highest index is inclusive, hence the extra entry: 15 with 3 components makes a table of
    // 16 * 3 = 48 bytes.
    const ASInt32 highest = std::clamp<ASInt32>(PDEColorSpaceGetHiVal(space), 0, 255);
    fLookupEntries = highest + 1;
    const size_t size = static_cast<size_t>(fLookupEntries) * static_cast<size_t>(std::max(fComponents, 1));
    fLookup = static_cast<uint8_t*>(HostAlloc(std::max<size_t>(size, 1)));
    CheckAllocation(fLookup);
    PDEColorSpaceGetCTable(space, fLookup);
  } else {
    fRowBytes = PackedRowBytes(fWidth, fComponents, fBits);
  }
}

SampleMemoryReader::~SampleMemoryReader() { HostFree(fLookup); }

const uint8_t* SampleMemoryReader::RowData(int32_t y) {
  // A row counts only when the data holds all of it: with 10-byte rows and 25 bytes of data, rows
  // 0 and 1 are found, while row 2 would end at 30 and gives null. Callers check that y is within
  // the image first.
  const uint64_t end = static_cast<uint64_t>(y + 1) * static_cast<uint64_t>(fRowBytes);
  if (!fData || end > fDataLength) return nullptr;
  return fData + static_cast<size_t>(y) * fRowBytes;
}

uint8_t SampleMemoryReader::GetSample(int32_t x, int32_t y, int32_t component) {
  if (!IsInside(x, y) || !HasComponent(component)) return 0;
  if (fLookup) {
    // Indices are 1, 2, 4 or 8 bits (16 is no Indexed depth).
    if (fBits != 1 && fBits != 2 && fBits != 4 && fBits != 8) return 0;
    const uint8_t* row = RowData(y);
    if (!row) return 0;
    // At 4 bits, pixel 5 is in byte 2 with shift 8 - 4 * 2 = 0, the low half. The depth check
    // above also keeps this division from meeting a zero.
    const int32_t perByte = 8 / fBits;
    const int32_t shift = 8 - fBits * (x % perByte + 1);
    const int32_t index = (row[x / perByte] >> shift) & ((1 << fBits) - 1);
    // Image data can hold indices beyond the table; they read 0 instead of reaching past it.
    if (index >= fLookupEntries) return 0;
    return fLookup[index * fComponents + component];
  }
  if (!KnownDepth(fBits)) return 0;
  const uint8_t* row = RowData(y);
  return row ? ReadPackedSample(row, fBits, x * fComponents + component) : 0;
}

void SampleMemoryReader::SetSample(int32_t, int32_t, int32_t, uint8_t) {}

void SampleMemoryReader::ReadRow(int32_t y, uint8_t* out) {
  // Indexed rows go through the lookup table sample by sample.
  if (fLookup) {
    // The base version calls GetSample for each component, which does the lookup.
    ImageSampleBuffer::ReadRow(y, out);
    return;
  }
  // The range is checked before RowData is called, because in the stream reader that call can move
  // the window and consume rows.
  UnpackRow(y >= 0 && y < fHeight ? RowData(y) : nullptr, fBits, fWidth * fComponents, out);
}

void SampleMemoryReader::WriteRow(int32_t, const uint8_t*) {}

const uint8_t* SampleMemoryReader::ReadableRow(int32_t y) {
  // In the stream reader the pointer leads into the window, so it holds its row only until a later
  // row moves the window.
  if (fLookup || fBits != 8 || y < 0 || y >= fHeight) return nullptr;
  return RowData(y);
}

// ---- SampleStreamReader -----------------------------------------------------

SampleStreamReader::SampleStreamReader(const ImageSampleRecord* record, PDEColorSpace space, ASStm stream)
    : SampleMemoryReader(record, space, nullptr), fStream(stream) {
  const size_t size = static_cast<size_t>(fRowBytes) * kWindowRows;
  fWindow = static_cast<uint8_t*>(HostAlloc(std::max<size_t>(size, 1)));
  CheckAllocation(fWindow);
  std::memset(fWindow, 0, size);
  // fFirst starts at -4, so four steps bring it to 0 with rows 0 to 3 loaded.
  for (int32_t i = 0; i < kWindowRows; ++i) Advance();
}

SampleStreamReader::~SampleStreamReader() { HostFree(fWindow); }

// Drops the oldest row, shifts the other three up and reads the next one into the last place. The
// stream is only read onwards, so a dropped row cannot come back.
void SampleStreamReader::Advance() {
  const size_t rowBytes = static_cast<size_t>(fRowBytes);
  std::memmove(fWindow, fWindow + rowBytes, rowBytes * (kWindowRows - 1));
  uint8_t* last = fWindow + rowBytes * (kWindowRows - 1);
  // Cleared before reading, so whatever a short read does not fill stays zero and does not repeat
  // old data.
  std::memset(last, 0, rowBytes);
  // Rows past the end of the stream read as zeros.
  if (fStream && rowBytes > 0) ASStmRead(reinterpret_cast<char*>(last), 1, fRowBytes, fStream);
  ++fFirst;
}

const uint8_t* SampleStreamReader::RowData(int32_t y) {
  // Asking for row 5 while the window holds rows 0 to 3 advances twice, leaving rows 2 to 5; row 1
  // then gives null and reads as zeros.
  if (y < fFirst) return nullptr;
  while (y >= fFirst + kWindowRows) Advance();
  return fWindow + static_cast<size_t>(y - fFirst) * fRowBytes;
}

// ---- PixelSampleBuffer ------------------------------------------------------

PixelSampleBuffer::PixelSampleBuffer(int32_t width, int32_t height, int32_t components)
    : ImageSampleBuffer(width, height, components) {
  const size_t size = static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight) * static_cast<size_t>(fComponents);
  fData = static_cast<uint8_t*>(HostAlloc(std::max<size_t>(size, 1)));
  CheckAllocation(fData);
  std::memset(fData, 0, size);
}

PixelSampleBuffer::~PixelSampleBuffer() { HostFree(fData); }

// Makes no bounds check; callers do that first. With a width of 10 and 3 components, pixel (2, 1)
// starts at byte (2 + 10) * 3 = 36.
uint8_t* PixelSampleBuffer::PixelAddress(int32_t x, int32_t y) {
  return fData + (static_cast<size_t>(x) + static_cast<size_t>(y) * fWidth) * fComponents;
}

uint8_t PixelSampleBuffer::GetSample(int32_t x, int32_t y, int32_t component) {
  return IsInside(x, y) && HasComponent(component) ? PixelAddress(x, y)[component] : 0;
}

void PixelSampleBuffer::SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) {
  if (IsInside(x, y) && HasComponent(component)) PixelAddress(x, y)[component] = value;
}

// Copies the row in one block from the address of its first pixel, as WriteRow does. An override
// of PixelAddress must therefore keep the pixels of a row adjacent and in order.
void PixelSampleBuffer::ReadRow(int32_t y, uint8_t* out) {
  const size_t bytes = static_cast<size_t>(fWidth) * static_cast<size_t>(fComponents);
  if (y >= 0 && y < fHeight)
    std::memcpy(out, PixelAddress(0, y), bytes);
  else
    std::memset(out, 0, bytes);
}

uint8_t* PixelSampleBuffer::WritableRow(int32_t y) { return y >= 0 && y < fHeight ? PixelAddress(0, y) : nullptr; }

void PixelSampleBuffer::WriteRow(int32_t y, const uint8_t* in) {
  if (y >= 0 && y < fHeight) std::memcpy(PixelAddress(0, y), in, static_cast<size_t>(fWidth) * static_cast<size_t>(fComponents));
}

// Image samples read and written one value at a time: the abstract buffer,
// readers and writers over packed rows, and the in-memory pixel buffer.
//
// Outside the buffer, and for a component the pixel does not have, samples
// read 0 and writes do nothing.
// Samples are bytes (0-255) whatever the stored depth: 1-bit samples read as
// 0 or 255; 2- and 4-bit samples read as their value in the high bits
// (0xF reads 240); 16-bit samples read as their high byte. Writing keeps the
// high bits of the byte (a 16-bit sample gets the byte in both halves).
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDFEdit.h"

struct ImageSampleRecord;

class ImageSampleBuffer {
 public:
  ImageSampleBuffer(int32_t width, int32_t height, int32_t components);
  virtual ~ImageSampleBuffer();
  ImageSampleBuffer(const ImageSampleBuffer&) = delete;
  ImageSampleBuffer& operator=(const ImageSampleBuffer&) = delete;

  // 0 and no effect outside the buffer.
  virtual uint8_t GetSample(int32_t x, int32_t y, int32_t component) = 0;
  virtual void SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) = 0;
  virtual bool IsInside(int32_t x, int32_t y);
  virtual void Flush();
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  virtual int32_t GetComponents();
  virtual int32_t GetMaxValue();
  // A whole row as bytes, pixel-interleaved (width times components), with
  // the values and limits of the single-sample calls. The base goes sample by
  // sample; buffers that hold their rows read and write them directly.
  virtual void ReadRow(int32_t y, uint8_t* out);
  virtual void WriteRow(int32_t y, const uint8_t* in);
  // Row y itself when the buffer holds it as those bytes, so that a whole
  // row needs no copy; null otherwise (the base, rows outside, other
  // depths). A writable row is one that writes reach directly.
  virtual const uint8_t* ReadableRow(int32_t y);
  virtual uint8_t* WritableRow(int32_t y);

 protected:
  // A component beyond the pixel's (a space whose component count differs
  // from its profile's) would reach the next pixel or past the buffer: the
  // buffers answer 0 and write nothing for it.
  bool HasComponent(int32_t component) const { return component >= 0 && component < fComponents; }

  int32_t fWidth;
  int32_t fHeight;
  int32_t fComponents;
};

// Bytes in one packed row of samples: 1, 2, 4, 8 or 16 bits each.
int32_t PackedRowBytes(int32_t width, int32_t components, int32_t bitsPerComponent);
// Sample number s of a packed row, as a byte; 0 for an unknown depth.
uint8_t ReadPackedSample(const uint8_t* row, int32_t bitsPerComponent, int32_t s);
// Stores a byte as sample number s of a packed row; an unknown depth stores nothing.
void WritePackedSample(uint8_t* row, int32_t bitsPerComponent, int32_t s, uint8_t value);

// A caller's buffer of packed rows (not owned).
class PackedSampleBuffer : public ImageSampleBuffer {
 public:
  PackedSampleBuffer(int32_t width, int32_t height, int32_t components, int32_t bitsPerComponent,
                     uint8_t* data);
  uint8_t GetSample(int32_t x, int32_t y, int32_t component) override;
  void SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) override;
  void ReadRow(int32_t y, uint8_t* out) override;
  void WriteRow(int32_t y, const uint8_t* in) override;
  const uint8_t* ReadableRow(int32_t y) override;
  uint8_t* WritableRow(int32_t y) override;
  int32_t GetBitsPerComponent() const { return fBits; }
  int32_t GetRowBytes() const { return fRowBytes; }

 protected:
  int32_t fBits;
  int32_t fRowBytes;
  uint8_t* fData;
};

// Writes the rows of a new image to a stream, in order: one row is held,
// and a sample of the next row sends it first. The caller flushes the last.
class SampleRowWriter : public PackedSampleBuffer {
 public:
  SampleRowWriter(const ImageSampleRecord* record, PDEColorSpace space, ASStm stream);
  ~SampleRowWriter() override;
  uint8_t GetSample(int32_t x, int32_t y, int32_t component) override;
  void SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) override;
  void ReadRow(int32_t y, uint8_t* out) override;
  void WriteRow(int32_t y, const uint8_t* in) override;
  // Its row goes out when the next one is written: always through WriteRow.
  const uint8_t* ReadableRow(int32_t) override { return nullptr; }
  uint8_t* WritableRow(int32_t) override { return nullptr; }
  void Flush() override;
  int32_t GetCurrentRow() const { return fRow; }

 private:
  ASStm fStream;
  int32_t fRow = 0;
  bool fDirty = false;
};

// Reads the decoded samples of an image record; writing does nothing. An
// Indexed image's indices read as the components of their lookup entries.
class SampleMemoryReader : public ImageSampleBuffer {
 public:
  SampleMemoryReader(const ImageSampleRecord* record, PDEColorSpace space, const uint8_t* data);
  ~SampleMemoryReader() override;
  uint8_t GetSample(int32_t x, int32_t y, int32_t component) override;
  void SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) override;
  void ReadRow(int32_t y, uint8_t* out) override;
  void WriteRow(int32_t y, const uint8_t* in) override;
  const uint8_t* ReadableRow(int32_t y) override;
  bool IsIndexed() const { return fLookup != nullptr; }

 protected:
  // The bytes of row y, or null when the data does not hold it.
  virtual const uint8_t* RowData(int32_t y);

  int32_t fBits;
  int32_t fRowBytes;
  const uint8_t* fData;
  uint32_t fDataLength;
  uint8_t* fLookup = nullptr;  // owned copy, Indexed only
  int32_t fLookupEntries = 0;
};

// Reads the samples from the record's sample stream through a window of four
// rows, in increasing row order; rows above the window read 0.
class SampleStreamReader : public SampleMemoryReader {
 public:
  SampleStreamReader(const ImageSampleRecord* record, PDEColorSpace space, ASStm stream);
  ~SampleStreamReader() override;
  int32_t GetFirstWindowRow() const { return fFirst; }

 protected:
  const uint8_t* RowData(int32_t y) override;

 private:
  static constexpr int32_t kWindowRows = 4;
  void Advance();

  ASStm fStream;
  uint8_t* fWindow = nullptr;
  int32_t fFirst = -kWindowRows;
};

// All samples in memory, pixel-interleaved, rows one after the other.
class PixelSampleBuffer : public ImageSampleBuffer {
 public:
  PixelSampleBuffer(int32_t width, int32_t height, int32_t components);
  ~PixelSampleBuffer() override;
  uint8_t GetSample(int32_t x, int32_t y, int32_t component) override;
  void SetSample(int32_t x, int32_t y, int32_t component, uint8_t value) override;
  void ReadRow(int32_t y, uint8_t* out) override;
  void WriteRow(int32_t y, const uint8_t* in) override;
  const uint8_t* ReadableRow(int32_t y) override { return WritableRow(y); }
  uint8_t* WritableRow(int32_t y) override;
  virtual uint8_t* PixelAddress(int32_t x, int32_t y);

 private:
  uint8_t* fData;
};

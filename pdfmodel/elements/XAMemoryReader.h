// A seekable reader over a block of memory that it does not copy; inline
// image samples are read through it like any other input stream.
#pragma once

#include <cstdint>

#include "foundation/system/GFileStream.h"

class XAMemoryReader : public GInputStream {
 public:
  // The flag is handed on to clones (every caller passes 0).
  XAMemoryReader(const uint8_t* data, int32_t length, uint8_t flag);
  // Leaves the block alone: only Close frees it.
  ~XAMemoryReader() override = default;

  // A reader over the same block at 0; null when memory runs out.
  GInputStream* Clone() const override;
  // Origin 1 from the start, 2 back from the end, 3 from the position; the
  // position is then kept within 0 and the length.
  void Seek(int32_t offset, int32_t origin) override { SeekTo(offset, origin); }
  // The same, answering the position computed before it was kept in range.
  int32_t SeekTo(int32_t offset, int32_t origin);
  int32_t Tell() const override { return fPosition; }
  int32_t GetPosition() const { return fPosition; }
  int32_t GetLength() const override { return fLength; }
  // A position beyond the new length moves back to it.
  void SetLength(int32_t length) override;
  // Up to count bytes, fewer at the end; answers how many were copied.
  int32_t Read(void* buffer, int32_t count);
  // The stream contract: all of count bytes, or none and 0.
  int32_t ReadBytes(void* buffer, int32_t count) override;
  // Frees the block (from malloc) and empties the reader. A clone shares
  // the block, so only one of them may close it.
  int32_t Close();
  uint8_t Flag() const { return fFlag; }

 private:
  uint8_t fFlag;
  const uint8_t* fData;
  int32_t fLength;
  int32_t fPosition = 0;
};

/*
 * Reads from a caller's memory block through a position that seeking and shortening keep within
 * the length. Reading comes in two forms, one that shortens a request at the end and one that
 * refuses it. The block is shared with clones, while each reader has its own position.
 */
#include "pdfmodel/elements/XAMemoryReader.h"

#include <cstdlib>
#include <cstring>
#include <new>

XAMemoryReader::XAMemoryReader(const uint8_t* data, int32_t length, uint8_t flag)
    : fFlag(flag), fData(data), fLength(length) {}

GInputStream* XAMemoryReader::Clone() const { return new (std::nothrow) XAMemoryReader(fData, fLength, fFlag); }

int32_t XAMemoryReader::SeekTo(int32_t offset, int32_t origin) {
  // In 64 bits, so that offsets near the ends of the range do not wrap.
  int64_t target = fPosition;
  switch (origin) {
    case 1: target = offset; break;
    case 2: target = static_cast<int64_t>(fLength) - offset; break;
    case 3: target = static_cast<int64_t>(fPosition) + offset; break;
    default: break;
  }
  // With length 100 and position 40, origin 3 and offset -60 give a target of -20: the position
  // becomes 0, but -20 is returned, so the caller can notice the overshoot.
  fPosition = static_cast<int32_t>(target < 0 ? 0 : target > fLength ? fLength : target);
  return static_cast<int32_t>(target);
}

void XAMemoryReader::SetLength(int32_t length) {
  fLength = length;
  if (fPosition > length) fPosition = length;
}

int32_t XAMemoryReader::Read(void* buffer, int32_t count) {
  if (count <= 0 || fData == nullptr) return 0;
  // At position 95 of 100, a request for 10 is cut to 5.
  if (static_cast<int64_t>(fPosition) + count > fLength) count = fLength - fPosition;
  if (count <= 0) return 0;
  std::memcpy(buffer, fData + fPosition, static_cast<size_t>(count));
  fPosition += count;
  return count;
}

int32_t XAMemoryReader::ReadBytes(void* buffer, int32_t count) {
  // The same request gets 0 here and leaves the position at 95.
  if (count < 0 || static_cast<int64_t>(fPosition) + count > fLength) return 0;
  return Read(buffer, count);
}

int32_t XAMemoryReader::Close() {
  std::free(const_cast<uint8_t*>(fData));
  // Clearing the pointer makes a second Close on this reader free null, which does nothing.
  fData = nullptr;
  fLength = 0;
  fPosition = 0;
  return 0;
}

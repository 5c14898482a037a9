/*
 * Stores records back to back in one block, record i starting at i times the record size.
 */
#include "pdfmodel/resources/ByteRecordTable.h"

#include <cstring>

ByteRecordTable::~ByteRecordTable() { delete[] fData; }

void ByteRecordTable::Reset(int32_t recordSize) {
  fRecordSize = recordSize > 0 ? recordSize : 0;
  delete[] fData;
  // Emptied before the allocation, so a throwing new leaves no dangling pointer.
  fData = nullptr;
  fCount = 0;
  // The extra byte keeps the block non-empty for size 0; size 3 takes 769 bytes.
  fData = new uint8_t[static_cast<size_t>(fRecordSize) * kByteRecordCapacity + 1];
}

int32_t ByteRecordTable::IndexOf(const uint8_t* record) const {
  for (int32_t i = 0; i < fCount; ++i) {
    if (std::memcmp(fData + static_cast<size_t>(i) * fRecordSize, record, static_cast<size_t>(fRecordSize)) == 0) {
      return i;
    }
  }
  return -1;
}

uint8_t ByteRecordTable::GetByte(int32_t index, int32_t byte) const {
  if (index < 0 || index >= fCount || byte < 0 || byte >= fRecordSize) return 0;
  return fData[static_cast<size_t>(index) * fRecordSize + byte];
}

// Equal records are not refused; distinctness rests on asking IndexOf first.
bool ByteRecordTable::Append(const uint8_t* record) {
  if (fData == nullptr || fCount >= kByteRecordCapacity) return false;
  std::memcpy(fData + static_cast<size_t>(fCount) * fRecordSize, record, static_cast<size_t>(fRecordSize));
  ++fCount;
  return true;
}

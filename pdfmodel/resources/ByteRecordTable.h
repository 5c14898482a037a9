// Up to 256 distinct fixed-size byte records: the palette of an image being
// converted to an Indexed space, and its converted entries.
#pragma once

#include <cstdint>

inline constexpr int32_t kByteRecordCapacity = 256;

class ByteRecordTable {
 public:
  ByteRecordTable() = default;
  virtual ~ByteRecordTable();
  ByteRecordTable(const ByteRecordTable&) = delete;
  ByteRecordTable& operator=(const ByteRecordTable&) = delete;

  // Forgets every record and makes room for 256 records of the size.
  void Reset(int32_t recordSize);
  // The first record equal to the bytes, or -1.
  int32_t IndexOf(const uint8_t* record) const;
  uint8_t GetByte(int32_t index, int32_t byte) const;
  // Copies the record after the last; a full table (or one never reset)
  // refuses it and answers false.
  bool Append(const uint8_t* record);
  int32_t Count() const { return fCount; }
  int32_t RecordSize() const { return fRecordSize; }

 private:
  uint8_t* fData = nullptr;
  int32_t fCount = 0;
  int32_t fRecordSize = 0;
};

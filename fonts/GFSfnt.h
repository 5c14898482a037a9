// Table access of sfnt fonts (TrueType, OpenType, collection members): the
// table directory, one table's bytes, the records and strings of the "name"
// table, and a stream over one table. Offsets and lengths come from the font
// and are checked against what was read; nothing is read outside it.
#pragma once

#include <cstdint>

#include "foundation/base/GBytes.h"
#include "foundation/base/GText.h"
#include "foundation/system/GStream.h"

struct GFSfntHeader {
  uint32_t version = 0;
  uint16_t numTables = 0;
};

struct GFTableRecord {
  uint32_t tag = 0;
  uint32_t checksum = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

struct GFNameTableHeader {
  uint16_t format = 0;
  uint16_t count = 0;
  uint16_t stringOffset = 0;
};

struct GFNameRecord {
  uint16_t platform = 0, encoding = 0, language = 0, nameId = 0, length = 0, offset = 0;
};

constexpr uint32_t GFTag(const char t[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8 | static_cast<uint8_t>(t[3]);
}

// Reads up to n bytes in blocks, so that a huge n claimed by a font costs
// only what the stream really holds; answers the count read.
int64_t GFReadBytes(GStream& stream, int64_t n, GBytes& out);
uint32_t GFBigEndian(const uint8_t* p, int bytes);

// False when fewer than 12 bytes come.
bool GFReadSfntHeader(GStream& font, GFSfntHeader& out);
bool GFFindSfntTable(uint32_t tag, GFTableRecord& out, GStream& font, const GFSfntHeader& header);
// The table's bytes (its length rounded up to 4); false when they do not all
// come, when the table lies before the base position, or when it is larger
// than 64 MB.
bool GFReadSfntTable(const GFTableRecord& record, GStream& font, int64_t basePosition, GBytes& out);
// False when the table is shorter than its header.
bool GFReadNameTableHeader(const GBytes& table, GFNameTableHeader& out);
// Only records that lie inside the table are looked at.
bool GFFindNameRecord(GFNameRecord& out, uint16_t nameId, const GFNameTableHeader& header, const GBytes& table);
// The record's string; empty when it lies outside the table or its platform
// and encoding give no text.
void GFGetNameString(const GFNameRecord& record, const GFNameTableHeader& header, const GBytes& table, GText& out);

// A stream over one table of a font stream; reads nothing when the table is
// absent.
class GFSfntTableStream : public GStream {
 public:
  GFSfntTableStream(GStream& font, uint32_t tag);
  ~GFSfntTableStream() override;
  GStream* Clone() const override;
  int32_t Read(GBytes& out, int32_t count) override;
  void Rewind() override;
  bool Found() const { return fWindow != nullptr; }

 private:
  GFSfntTableStream() = default;
  GStream* fWindow = nullptr;
};

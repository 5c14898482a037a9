/*
 * Finds resources by going from the fork's header to its map, from there to a type entry, and
 * through that entry's reference list to a record. GetHeader and GetMap read once and keep their
 * results, from which the later steps compute absolute positions. Each lookup step seeks from the
 * start of the stream, so none depends on where an earlier one left it.
 */
#include "fonts/GMacResourceFile.h"

#include "foundation/base/GException.h"
#include "foundation/system/GStream.h"
#include "fonts/GFSfnt.h"

namespace {
[[noreturn]] void EndOfData() { throw GSimpleException(kMsgUnexpectedEndOfData); }
}  // namespace

GMacResourceFile::GMacResourceFile(const GStream& stream) : fStream(stream.Clone()) {
  if (!fStream) fStream.reset(new GMemoryStream(nullptr));
}

GMacResourceFile::GMacResourceFile(const GMacResourceFile& other)
    : fStream(other.fStream->Clone()), fHeader(other.fHeader), fMap(other.fMap) {
  if (!fStream) fStream.reset(new GMemoryStream(nullptr));
}

GMacResourceFile::~GMacResourceFile() = default;

void GMacResourceFile::Seek(int64_t position) {
  // The upper limit keeps the cast to Skip's 32-bit argument from changing the value.
  if (position < 0 || position > INT32_MAX) EndOfData();
  fStream->Rewind();
  if (position > 0 && fStream->Skip(static_cast<int32_t>(position)) != position) EndOfData();
}

void GMacResourceFile::ReadExactly(int32_t n, GBytes& out) {
  if (GFReadBytes(*fStream, n, out) != n) EndOfData();
}

const GMacResourceFile::Header& GMacResourceFile::GetHeader() {
  if (fHeader.state == kUnread) {
    // Marked failed before the reads, so an exception from them leaves this state behind and later
    // calls throw without reading again.
    fHeader.state = kFailed;
    GBytes b;
    Seek(0);
    ReadExactly(16, b);
    fHeader.dataOffset = GFBigEndian(b.Data(), 4);
    fHeader.mapOffset = GFBigEndian(b.Data() + 4, 4);
    fHeader.dataLength = GFBigEndian(b.Data() + 8, 4);
    fHeader.mapLength = GFBigEndian(b.Data() + 12, 4);
    fHeader.state = kRead;
  }
  if (fHeader.state != kRead) EndOfData();
  return fHeader;
}

const GMacResourceFile::Map& GMacResourceFile::GetMap() {
  if (fMap.state == kUnread) {
    const Header& h = GetHeader();
    fMap.state = kFailed;
    GBytes b;
    Seek(int64_t{h.mapOffset} + 24);
    ReadExactly(6, b);
    fMap.typeList = int64_t{h.mapOffset} + GFBigEndian(b.Data(), 2);
    fMap.nameList = int64_t{h.mapOffset} + GFBigEndian(b.Data() + 2, 2);
    // The file stores the number of types less one: 2 means 3 types, and 0xFFFF wraps to 0 in 16
    // bits.
    fMap.types = static_cast<uint16_t>(GFBigEndian(b.Data() + 4, 2) + 1);
    fMap.state = kRead;
  }
  if (fMap.state != kRead) EndOfData();
  return fMap;
}

GMacResourceType GMacResourceFile::GetTypeEntry(uint32_t n) {
  const Map& m = GetMap();
  if (n >= m.types) EndOfData();
  GBytes b;
  // Entries of 8 bytes follow the 2-byte count, so entry 3 starts at typeList + 26.
  Seek(m.typeList + 2 + int64_t{8} * n);
  ReadExactly(8, b);
  GMacResourceType entry;
  entry.type = GFBigEndian(b.Data(), 4);
  // Also stored less one; the wider field lets 0xFFFF become 65536.
  entry.count = static_cast<int32_t>(GFBigEndian(b.Data() + 4, 2)) + 1;
  entry.references = m.typeList + GFBigEndian(b.Data() + 6, 2);
  return entry;
}

GMacResourceType GMacResourceFile::GetResourcesOfType(uint32_t type) {
  const uint16_t types = GetMap().types;
  for (uint32_t n = 0; n < types; ++n) {
    const GMacResourceType entry = GetTypeEntry(n);
    if (entry.type == type) return entry;
  }
  return GMacResourceType();
}

GMacResourceRecord GMacResourceFile::ReadResource(const GMacResourceType& entry, int32_t i) {
  const Header& h = GetHeader();
  const Map& m = GetMap();
  GBytes b;
  Seek(entry.references + int64_t{12} * i);
  ReadExactly(12, b);
  GMacResourceRecord record;
  record.fId = static_cast<int16_t>(GFBigEndian(b.Data(), 2));
  const int16_t nameOffset = static_cast<int16_t>(GFBigEndian(b.Data() + 2, 2));
  // Computed before the name is read, because that read reuses b. The three offset bytes lead to
  // the length word, and the data starts 4 bytes after it.
  const int64_t data = int64_t{h.dataOffset} + GFBigEndian(b.Data() + 5, 3);
  record.fOffset = data + 4;
  // An offset of -1 means the resource has no name; otherwise a length byte comes before the name.
  if (nameOffset != -1) {
    Seek(m.nameList + nameOffset);
    ReadExactly(1, b);
    const int32_t length = b[0];
    ReadExactly(length, record.fName);
  }
  Seek(data);
  ReadExactly(4, b);
  record.fLength = GFBigEndian(b.Data(), 4);
  return record;
}

GMacResourceRecord GMacResourceFile::ReadResourceByID(const GMacResourceType& entry, int16_t id) {
  // Each candidate is read in full, so a damaged record ahead of the match throws. An empty entry
  // has count 0 and falls through to the empty record, whose fOffset of 0 no found record can
  // have.
  for (int32_t i = 0; i < entry.count; ++i) {
    GMacResourceRecord record = ReadResource(entry, i);
    if (record.fId == id) return record;
  }
  return GMacResourceRecord();
}

GMacResourceRecord GMacResourceFile::ReadResourceOfType(uint32_t type, int16_t id) {
  return ReadResourceByID(GetResourcesOfType(type), id);
}

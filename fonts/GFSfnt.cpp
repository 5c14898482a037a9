/*
 * Reads big-endian sfnt data in steps: the header, the table directory, one table's bytes, and for
 * the name table its header, a record and that record's string. The header, directory and table
 * readers rewind the font first, so they do not depend on its position, but they do move it.
 * Failure shows as false, an empty text or a short count. GFSfntTableStream runs the first two
 * steps in its constructor and then reads through a window on the table it found.
 */
#include "fonts/GFSfnt.h"

#include <algorithm>
#include <cstring>

#include "foundation/base/GArray.h"
#include "foundation/base/GPlatformEncoding.h"
#include "foundation/base/GTextUtils.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"

namespace {
constexpr int64_t kMaxTable = 64 << 20;

void SwapUnits(GBytes& b) {
  uint8_t* p = b.TerminatedData();
  // An odd last byte stays where it is.
  for (int32_t i = 0; i + 1 < b.Length(); i += 2) std::swap(p[i], p[i + 1]);
}

bool DecodesAsUTF16(const GBytes& b) {
  GText t;
  GPtrArray list;
  list.Append(UnicodeEncoding::Instance());
  return b.Length() % 2 == 0 && DecodeTextBytes(b, t, list);
}
}  // namespace

uint32_t GFBigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// One Read may give less than asked, so the loop runs until n bytes are in or a read brings
// nothing. When the stream ends early, out keeps what came.
int64_t GFReadBytes(GStream& stream, int64_t n, GBytes& out) {
  out.SetLength(0);
  GBytes block;
  while (out.Length() < n) {
    const int32_t want = static_cast<int32_t>(std::min<int64_t>(n - out.Length(), 65536));
    if (stream.Read(block, want) <= 0) break;
    out.Append(block);
  }
  return out.Length();
}

bool GFReadSfntHeader(GStream& font, GFSfntHeader& out) {
  font.Rewind();
  GBytes b;
  if (GFReadBytes(font, 12, b) < 12) {
    out = GFSfntHeader();
    return false;
  }
  out.version = GFBigEndian(b.Data(), 4);
  out.numTables = static_cast<uint16_t>(GFBigEndian(b.Data() + 4, 2));
  return true;
}

bool GFFindSfntTable(uint32_t tag, GFTableRecord& out, GStream& font, const GFSfntHeader& header) {
  font.Rewind();
  GBytes b;
  // Reading the 12 header bytes again leaves the stream at the start of the directory.
  if (GFReadBytes(font, 12, b) < 12) return false;
  const int64_t size = int64_t{header.numTables} * 16;
  // The whole directory must be there, even if the wanted record comes early in it.
  if (GFReadBytes(font, size, b) != size) return false;
  for (int i = 0; i < header.numTables; ++i) {
    const uint8_t* r = b.Data() + 16 * i;
    if (GFBigEndian(r, 4) != tag) continue;
    out.tag = tag;
    out.checksum = GFBigEndian(r + 4, 4);
    out.offset = GFBigEndian(r + 8, 4);
    out.length = GFBigEndian(r + 12, 4);
    return true;
  }
  return false;
}

bool GFReadSfntTable(const GFTableRecord& record, GStream& font, int64_t basePosition, GBytes& out) {
  out.SetLength(0);
  // Record offsets may count from a point basePosition bytes before the stream's start: offset 300
  // with base 100 skips 200 bytes. A length of 10 is read as 12.
  const int64_t skip = int64_t{record.offset} - basePosition;
  const int64_t length = (int64_t{record.length} + 3) & ~int64_t{3};
  if (skip < 0 || skip > INT32_MAX || length > kMaxTable) return false;
  font.Rewind();
  if (skip > 0 && font.Skip(static_cast<int32_t>(skip)) != skip) return false;
  // On a short read the answer is false, but out still holds the bytes that came.
  return GFReadBytes(font, length, out) == length;
}

bool GFReadNameTableHeader(const GBytes& table, GFNameTableHeader& out) {
  out = GFNameTableHeader();
  if (table.Length() < 6) return false;
  out.format = static_cast<uint16_t>(GFBigEndian(table.Data(), 2));
  out.count = static_cast<uint16_t>(GFBigEndian(table.Data() + 2, 2));
  out.stringOffset = static_cast<uint16_t>(GFBigEndian(table.Data() + 4, 2));
  return true;
}

bool GFFindNameRecord(GFNameRecord& out, uint16_t nameId, const GFNameTableHeader& header, const GBytes& table) {
  for (int i = 0; i < header.count; ++i) {
    const int64_t at = 6 + int64_t{12} * i;
    // The count is only the font's claim, so the table's end also stops the search: the record at
    // i = 2 needs bytes 30 to 41.
    if (at + 12 > table.Length()) return false;
    const uint8_t* r = table.Data() + at;
    if (GFBigEndian(r + 6, 2) != nameId) continue;
    out.platform = static_cast<uint16_t>(GFBigEndian(r, 2));
    out.encoding = static_cast<uint16_t>(GFBigEndian(r + 2, 2));
    out.language = static_cast<uint16_t>(GFBigEndian(r + 4, 2));
    out.nameId = nameId;
    out.length = static_cast<uint16_t>(GFBigEndian(r + 8, 2));
    out.offset = static_cast<uint16_t>(GFBigEndian(r + 10, 2));
    return true;
  }
  return false;
}

void GFGetNameString(const GFNameRecord& record, const GFNameTableHeader& header, const GBytes& table, GText& out) {
  // Cleared first, so a return without decoding leaves an empty text.
  out.Clear();
  const int64_t start = int64_t{header.stringOffset} + record.offset;
  if (start + record.length > table.Length()) return;
  GBytes bytes(table.Data() + start, record.length);
  bool utf16 = false;
  switch (record.platform) {
    case 0:
      if (record.encoding > 3) return;
      utf16 = true;
      break;
    case 1:
      if (record.encoding > 1) return;
      break;
    case 2: break;
    case 3:
      if (record.encoding == 1) {
        utf16 = true;
      } else if (record.encoding != 2) {
        // Other encodings: UTF-16 in machine order as stored, else swapped.
        if (!DecodesAsUTF16(bytes)) {
          // An odd length fails both tests and gives no text; no byte is dropped here, unlike in
          // the UTF-16 branch below.
          SwapUnits(bytes);
          if (!DecodesAsUTF16(bytes)) return;
        }
        out = GText(bytes, UnicodeEncoding::Instance());
        return;
      }
      break;
    default: return;
  }
  if (bytes.IsEmpty()) return;
  if (utf16) {
    // Half a unit cannot be decoded, so an odd last byte goes; the big-endian pairs are then
    // swapped, 00 41 becoming 41 00.
    if (bytes.Length() % 2) bytes.SetLength(bytes.Length() - 1);
    SwapUnits(bytes);
    out = GText(bytes, UnicodeEncoding::Instance());
    return;
  }
  // Platforms 1 and 2, and platform 3 with encoding 2, end here with a list of candidate encodings
  // in place of a fixed one.
  GPtrArray list;
  list.Append(ASCIIEncoding::Instance());
  list.Append(MacRomanEncoding::Instance());
  list.Append(UnicodeEncoding::Instance());
  if (GEncoding* sjis = GetShiftJISEncoding()) list.Append(sjis);
  DecodeTextBytes(bytes, out, list);
}

GFSfntTableStream::GFSfntTableStream(GStream& font, uint32_t tag) {
  GFSfntHeader header;
  GFTableRecord record;
  // On failure fWindow stays null, which Found, Read, Rewind and Clone all go by.
  if (!GFReadSfntHeader(font, header) || !GFFindSfntTable(tag, record, font, header)) return;
  // The first test keeps INT32_MAX - offset from wrapping; together they make the table's end fit
  // an int32_t.
  if (record.offset > INT32_MAX || record.length > INT32_MAX - record.offset) return;
  fWindow = GStreamWindow::OverClone(font, static_cast<int32_t>(record.offset), static_cast<int32_t>(record.length));
}

GFSfntTableStream::~GFSfntTableStream() { delete fWindow; }

// Each stream deletes its own window, so a clone must get a window of its own.
GStream* GFSfntTableStream::Clone() const {
  auto* clone = new GFSfntTableStream;
  clone->fWindow = fWindow ? fWindow->Clone() : nullptr;
  return clone;
}

int32_t GFSfntTableStream::Read(GBytes& out, int32_t count) {
  if (!fWindow) {
    out.SetLength(0);
    // GFReadBytes stops on -1 as it does at the end of a stream, so an absent table reads as no
    // bytes.
    return -1;
  }
  return fWindow->Read(out, count);
}

void GFSfntTableStream::Rewind() {
  if (fWindow) fWindow->Rewind();
}

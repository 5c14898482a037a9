/*
 * Reads just enough of a font file to learn the names it should be registered under. The free
 * functions each take a stream and pull out one kind of name or property, leaving their result
 * empty or unchanged when the data is missing or short. GFFontFileProbe walks a collection:
 * OpenCollection reads the member count, then each NextCollectionFont call takes one offset and
 * reads that member's names through a window, using GFReadSfntNames. The offsets are read in
 * sequence from a clone kept between calls, so opening has to come first.
 */
#include "fonts/GFFontFileProbe.h"

#include <cstring>

#include "foundation/base/GTextUtils.h"
#include "foundation/base/UnicodeEncoding.h"
#include "foundation/base/WinAnsiEncoding.h"
#include "foundation/system/GStream.h"
#include "fonts/GFCFFFont.h"
#include "fonts/GFFontRecord.h"
#include "fonts/GFSfnt.h"

namespace {
bool IsSkipped(uint8_t c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 0; }
bool EndsName(uint8_t c) {
  return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || std::strchr("%()/<>[]{}", c) != nullptr;
}
}  // namespace

void GFReadType1FontName(GStream& stream, GText& out) {
  stream.Rewind();
  out.Clear();
  GBytes head;
  // The result is not checked: a file shorter than 8191 bytes is searched as far as it goes, with
  // head.Length() as the bound below.
  GFReadBytes(stream, 8191, head);
  const int32_t at = head.Find(GBytes("/FontName", 9), 0, false);
  if (at < 0) return;  // no name: nothing is made up
  const uint8_t* p = head.Data();
  const int32_t n = head.Length();
  int32_t i = at + 9;
  while (i < n && IsSkipped(p[i])) ++i;
  if (i >= n) return;
  GBytes name;
  // A literal name runs to white space or a delimiter: "/FontName /Foo-Bold def" gives "Foo-Bold".
  if (p[i] == '/') {
    for (++i; i < n && !EndsName(p[i]); ++i) name.AppendByte(p[i]);
  } else {
    // The byte at i counts as the opening parenthesis, hence depth 1. Nested pairs are kept and
    // the unmatched closing one ends the name: "(My (Big) Font)" gives "My (Big) Font".
    int depth = 1;
    for (++i; i < n && p[i] != 0; ++i) {
      // The backslash is dropped and the byte after it is kept without being tested, so an escaped
      // parenthesis leaves the depth alone.
      if (p[i] == '\\') {
        if (++i >= n) break;
      } else if (p[i] == '(') {
        ++depth;
      } else if (p[i] == ')' && --depth == 0) {
        break;
      }
      name.AppendByte(p[i]);
    }
  }
  out = GText(name, ASCIIEncoding::Instance());
}

void GFReadCFFFontNames(GStream& stream, GPtrArray& names) {
  GFSfntTableStream table(stream, GFTag("CFF "));
  GBytes b;
  if (GFReadBytes(table, 4, b) < 4 || GFReadBytes(table, 3, b) < 3) return;
  const int32_t count = static_cast<int32_t>(GFBigEndian(b.Data(), 2));
  const int offSize = b[2];
  if (count == 0 || offSize < 1 || offSize > 4) return;
  GBytes offsets;
  // There is one offset more than there are names, because each name ends where the next begins.
  // With two names and offsets 1, 5 and 9, both are 4 bytes long.
  const int64_t size = int64_t{count + 1} * offSize;
  if (GFReadBytes(table, size, offsets) < size) return;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t from = GFBigEndian(offsets.Data() + int64_t{i} * offSize, offSize);
    const int64_t to = GFBigEndian(offsets.Data() + int64_t{i + 1} * offSize, offSize);
    if (to < from) return;  // offsets that run backwards: the rest cannot be read
    GBytes bytes;
    // The names lie one after the other behind the offsets, so reading on by the length is enough
    // and no seek is needed.
    if (GFReadBytes(table, to - from, bytes) != to - from) continue;
    auto* text = new GText;
    GPtrArray none;
    DecodeTextBytes(bytes, *text, none);
    names.Append(text);
  }
}

bool GFIsCIDKeyedCFF(GStream& stream, const GText& fontName) {
  GFSfntTableStream table(stream, GFTag("CFF "));
  GBytes name;
  fontName.ConvertTo(name, PDFDocEncoding::Instance());
  GFCFFFont font;
  font.Load(&table, name);
  return font.IsCIDKeyed();
}

// directoryPosition is 0 for a font that starts its own file or resource. For a collection member
// it is the member's offset, as table offsets there count from the start of the file while the
// stream starts at the member.
void GFReadSfntNames(GStream& stream, GFFontRecord& record, int64_t directoryPosition) {
  GFSfntHeader header;
  GFTableRecord table;
  GBytes bytes;
  GText fullName, postScriptName;
  if (GFReadSfntHeader(stream, header) && GFFindSfntTable(GFTag("name"), table, stream, header) &&
      GFReadSfntTable(table, stream, directoryPosition, bytes)) {
    GFNameTableHeader names;
    GFNameRecord name;
    if (GFReadNameTableHeader(bytes, names)) {
      if (GFFindNameRecord(name, 4, names, bytes)) GFGetNameString(name, names, bytes, fullName);
      if (GFFindNameRecord(name, 6, names, bytes)) GFGetNameString(name, names, bytes, postScriptName);
    }
  }
  // Bytes 8 and 9 of the OS/2 table hold the embedding rights, so 10 bytes are required. Without
  // them the rights stay 0.
  uint16_t rights = 0;
  if (GFReadSfntHeader(stream, header) && GFFindSfntTable(GFTag("OS/2"), table, stream, header) &&
      GFReadSfntTable(table, stream, directoryPosition, bytes) && bytes.Length() >= 10) {
    rights = static_cast<uint16_t>(GFBigEndian(bytes.Data() + 8, 2));
  }
  // The three values are set even when nothing was found, so a record reused for several fonts
  // does not keep the names of the one before.
  record.SetLicenseRights(rights);
  record.SetPostScriptName(postScriptName);
  record.SetTrueTypeName(fullName);
}

GFFontFileProbe::~GFFontFileProbe() = default;

void GFFontFileProbe::OpenCollection(GStream& stream) {
  fCollection.reset();
  GStream* clone = stream.Clone();
  if (!clone) return;
  fCollection = std::make_unique<Collection>();
  fCollection->stream.reset(clone);
  clone->Rewind();
  GBytes b;
  if (GFReadBytes(*clone, 12, b) < 12) {
    fCollection.reset();
    return;
  }
  // Bytes 8 to 11 are the number of members. The clone now stands at the first member offset,
  // where NextCollectionFont goes on reading.
  fCollection->left = GFBigEndian(b.Data() + 8, 4);
}

bool GFFontFileProbe::NextCollectionFont(GFFontRecord& record, int32_t& offset, int32_t& kind) {
  // A true result with offset still -1 tells the caller to pass over this member and ask for the
  // next.
  offset = -1;
  kind = 0;
  if (!fCollection || fCollection->left <= 0) return false;
  GBytes b;
  if (GFReadBytes(*fCollection->stream, 4, b) < 4) {
    fCollection.reset();
    return false;
  }
  const uint32_t at = GFBigEndian(b.Data(), 4);
  --fCollection->left;
  if (at > INT32_MAX) {  // a member beyond what a stream can reach: skip it
    kind = GFInfoType::WinFontFileTrueType;
    return true;
  }
  offset = static_cast<int32_t>(at);
  std::unique_ptr<GStream> window(GStreamWindow::OverClone(*fCollection->stream, offset, -1));
  if (!window) return true;
  GBytes tag;
  GFReadBytes(*window, 4, tag);
  kind = tag == GBytes("OTTO", 4) ? GFInfoType::WinFontFileOpenTypeCFF : GFInfoType::WinFontFileTrueType;
  GFReadSfntNames(*window, record, offset);
  return true;
}

void GFFontFileProbe::CloseCollection() { fCollection.reset(); }

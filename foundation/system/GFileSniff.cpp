/*
 * Recognises the kind of a file from its content, by signatures near the start and, for fonts and
 * resource files, by checking that internal offsets stay within the file. The public functions
 * work on a clone of the given stream, wrapped in a Probe that rewinds before each read, so one
 * test does not depend on where another stopped. MatchesFileKind asks about a single kind, while
 * SniffFontFileKind tries the tests in a fixed order and takes the first match. That order
 * matters, because several kinds share the same PostScript header.
 */
#include "foundation/system/GFileSniff.h"

#include <cstring>
#include <initializer_list>

#include "foundation/base/GBytes.h"
#include "foundation/base/GOwnedPtr.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFileStream.h"
#include "foundation/system/GStream.h"

namespace {

// Signature searches see no more than this many bytes; it is also the chunk size for reading a
// whole stream.
constexpr int32_t kHeadSize = 4096;

// These readers do not check bounds; callers must make sure that all the bytes lie inside the
// array.
uint32_t BE16(const GBytes& b, int32_t at) { return (b[at] << 8) | b[at + 1]; }
uint32_t BE32(const GBytes& b, int32_t at) {
  // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would not
  // fit a signed int.
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}
uint32_t LE32(const GBytes& b, int32_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

int32_t Find(const GBytes& bytes, const char* text, int32_t from = 0) {
  if (bytes.IsEmpty()) return -1;
  return bytes.Find(GBytes(text, static_cast<int32_t>(std::strlen(text))), from, false);
}
bool Contains(const GBytes& bytes, const char* text) { return Find(bytes, text) >= 0; }
bool StartsWith(const GBytes& bytes, const char* text) {
  const size_t n = std::strlen(text);
  return bytes.Length() >= static_cast<int32_t>(n) && std::memcmp(bytes.Data(), text, n) == 0;
}

// One stream under test; every read starts with a rewind.
class Probe {
 public:
  explicit Probe(GStream& stream) : fStream(stream) {}

  // Returns the shared buffer, which the next Head call refills. Size, Exactly and All read into
  // other buffers and leave it intact. A failed or empty read gives length 0.
  const GBytes& Head() {
    fStream.Rewind();
    if (fStream.Read(fHead, kHeadSize) <= 0) fHead.SetLength(0);
    return fHead;
  }
  // Counts by reading to the end, so it costs a full pass; the result is capped at INT32_MAX.
  int32_t Size() {
    fStream.Rewind();
    int64_t total = 0;
    GBytes buffer;
    for (int32_t r; (r = fStream.Read(buffer, kHeadSize)) > 0;) total += r;
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
  }
  // False when the stream holds fewer than n bytes, so callers may index all n bytes after a true
  // answer.
  bool Exactly(int32_t n, GBytes& out) {
    fStream.Rewind();
    return fStream.Read(out, n) == n && out.Length() == n;
  }
  GBytes All() {
    fStream.Rewind();
    GBytes all;
    GBytes buffer;
    for (int32_t r; (r = fStream.Read(buffer, kHeadSize)) > 0;) all.AppendBytes(buffer.Data(), r);
    return all;
  }
  GStream& Stream() { return fStream; }

 private:
  GStream& fStream;
  GBytes fHead;
};

// The marker may stand anywhere in the head, so bytes before it do not prevent a match.
bool IsPDF(Probe& p) { return Contains(p.Head(), "%PDF-"); }

bool IsPostScript(Probe& p) {
  const GBytes& head = p.Head();
  return !head.IsEmpty() && Contains(head, "%!PS-Adobe");
}

// A plain EPS file starts with its text; the binary DOS form starts with C5 D0 D3 C6, followed by
// the little-endian offset of the PostScript part, where the head is then read again.
bool IsEPS(Probe& p) {
  GBytes head = p.Head();
  if (head.Length() > 8 && head[0] == 0xC5 && head[1] == 0xD0 && head[2] == 0xD3 && head[3] == 0xC6) {
    const uint32_t offset = LE32(head, 4);
    p.Stream().Rewind();
    p.Stream().Skip(static_cast<int32_t>(offset > INT32_MAX ? INT32_MAX : offset));
    if (p.Stream().Read(head, kHeadSize) <= 0) head.SetLength(0);
  }
  if (head.IsEmpty()) return false;
  const int32_t a = Find(head, "%!PS-Adobe");
  if (a < 0) return false;
  // "EPSF" counts only on the header line itself, as in "%!PS-Adobe-3.0 EPSF-3.0". A line that
  // does not end within the head is rejected.
  int32_t b = a;
  while (b < head.Length() && head[b] != '\r' && head[b] != '\n') ++b;
  if (b >= head.Length()) return false;
  return Contains(head.Substring(a, b - a), "EPSF");
}

bool IsJPEG(Probe& p) {
  GBytes b;
  return p.Exactly(4, b) && b[0] == 0xFF && (b[1] == 0xD8 || b[1] == 0xD9) && b[2] == 0xFF &&
         b[3] == 0xE0;
}

bool IsGIF(Probe& p) {
  GBytes b;
  return p.Exactly(6, b) && (StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a"));
}

bool IsTIFF(Probe& p) {
  GBytes b;
  if (!p.Exactly(4, b)) return false;
  // "II" marks little-endian and "MM" big-endian files, so the number 42 after it appears as 2A 00
  // or 00 2A.
  return (b[0] == 0x49 && b[1] == 0x49 && b[2] == 0x2A && b[3] == 0) ||
         (b[0] == 0x4D && b[1] == 0x4D && b[2] == 0 && b[3] == 0x2A);
}

bool IsBMP(Probe& p) {
  GBytes b;
  if (!p.Exactly(6, b)) return false;
  // Bytes 2 to 5 hold the file size: 36 00 00 00 means 54, and the stream must be exactly 54 bytes
  // long.
  return LE32(b, 2) == static_cast<uint32_t>(p.Size());
}

bool IsCMap(Probe& p) {
  const GBytes& head = p.Head();
  if (head.IsEmpty()) return false;
  const int32_t a = Find(head, "%!PS-Adobe-");
  // The resource type must come after the header comment, as in "%!PS-Adobe-3.0 Resource-CMap".
  return a >= 0 && Find(head, "Resource-CMap", a + 1) > 0;
}

bool IsType1Text(const GBytes& head) {
  return Contains(head, "%!PS-AdobeFont") || Contains(head, "%!FontType1");
}

bool IsMultipleMaster(Probe& p) {
  const GBytes& head = p.Head();
  return IsType1Text(head) && Contains(head, "BlendDesignPositions");
}

bool IsType1(Probe& p, bool binary) {
  const GBytes& head = p.Head();
  if (!IsType1Text(head) ||
      Contains(head, "%This file serves as a place holder in the Windows font registry")) {
    return false;
  }
  // A PFB file begins with the segment marker 0x80, a PFA file with plain text. The head cannot be
  // empty here, because IsType1Text found a text in it.
  return (head[0] == 0x80) == binary;
}

// The offset of the first table record with the tag inside the head, or -1.
int64_t TableOffset(const GBytes& head, const char* tag) {
  // Table records follow a 12-byte header and take 16 bytes each, with the tag first and the
  // offset at byte 8. The second record is at 28 and its offset field at 36. The 64-bit result
  // keeps an offset of 0xFFFFFFFF apart from -1.
  const uint32_t n = BE16(head, 4);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t at = 12 + static_cast<int32_t>(i) * 16;
    if (at + 16 > head.Length()) break;  // records past the head are not read
    if (std::memcmp(head.Data() + at, tag, 4) == 0) return BE32(head, at + 8);
  }
  return -1;
}

bool HasTables(const GBytes& head, int32_t size, std::initializer_list<const char*> tags) {
  for (const char* tag : tags) {
    // Only the start of each table is checked against the file size, not its length.
    const int64_t offset = TableOffset(head, tag);
    if (offset < 0 || offset >= size) return false;
  }
  return true;
}

bool TableCount(const GBytes& head, int32_t size, uint32_t least) {
  const uint32_t n = BE16(head, 4);
  // The records must fit into the file, and there must be at least as many as the caller needs.
  return static_cast<int64_t>(16) * n < size && n >= least;
}

bool IsOpenTypeCFF(Probe& p) {
  const GBytes head = p.Head();
  if (head.Length() <= 12 || !StartsWith(head, "OTTO")) return false;
  const int32_t size = p.Size();
  return TableCount(head, size, 8) &&
         HasTables(head, size, {"cmap", "CFF ", "head", "hhea", "hmtx", "maxp", "name", "post"});
}

bool IsTrueTypeWith(Probe& p, const char* tag) {
  const GBytes head = p.Head();
  if (head.Length() <= 12) return false;
  // Without a tag the file must begin with 00 01, the start of version 1.0; with one, the tag
  // replaces that test.
  if (tag ? !StartsWith(head, tag) : BE16(head, 0) != 1) return false;
  const int32_t size = p.Size();
  return TableCount(head, size, 9) &&
         HasTables(head, size,
                   {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"});
}

bool IsCollection(Probe& p) {
  const GBytes head = p.Head();
  if (head.Length() < 17 || !StartsWith(head, "ttcf")) return false;
  // Bytes 8 to 11 hold the number of fonts; a count that reaches the file size is not plausible.
  return BE32(head, 8) < static_cast<uint32_t>(p.Size());
}

bool IsTyp1Wrapper(Probe& p) {
  const GBytes head = p.Head();
  if (head.Length() <= 6 || !StartsWith(head, "typ1")) return false;
  const int32_t size = p.Size();
  if (!TableCount(head, size, 1)) return false;
  const int64_t typ1 = TableOffset(head, "TYP1");
  if (typ1 >= 0 && typ1 < size) return true;
  const int64_t cid = TableOffset(head, "CID ");
  if (cid < 0 || cid >= size) return false;
  p.Stream().Rewind();
  // The offset was found to be below the size, which is at most INT32_MAX, so the cast keeps its
  // value. A shorter skip means that the table cannot be reached.
  if (cid > 0 && p.Stream().Skip(static_cast<int32_t>(cid)) != cid) return false;
  GBytes b;
  return p.Stream().Read(b, 6) == 6 && (b[4] & 1) == 0;
}

// The structure of a Mac resource file: header, map, type list and the
// reference lists, each inside the file and apart from one another.
bool IsMacResource(Probe& p) {
  const GBytes all = p.All();
  const int64_t s = all.Length();
  if (s < 16) return false;
  // The header holds data offset, map offset, data length and map length. Sums are kept in 64
  // bits, as two 32-bit values could wrap round and pass the range checks.
  const int64_t d = BE32(all, 0);
  const int64_t m = BE32(all, 4);
  const int64_t dataEnd = d + BE32(all, 8);
  const int64_t mapEnd = m + BE32(all, 12);
  // Data and map must both end inside the file and must not overlap, whichever comes first.
  if (dataEnd > s || mapEnd > s || !(dataEnd <= m || mapEnd <= d)) return false;
  if (m + 30 > s) return false;
  const int64_t typeList = m + BE16(all, static_cast<int32_t>(m + 24));
  const int64_t q = m + BE16(all, static_cast<int32_t>(m + 26));
  if (typeList + 2 > s) return false;
  // The count is stored less one, so FFFF stands for no types and wraps to 0.
  const uint32_t types = (BE16(all, static_cast<int32_t>(typeList)) + 1) & 0xFFFF;
  const int64_t t = typeList + 2;
  const int64_t t8 = t + 8 * static_cast<int64_t>(types);
  // The name list at q must lie outside the type entries. The check of t8 also makes the reads in
  // the loop below stay inside the file.
  if (t8 > s || q > s || !(m < t && t < mapEnd) || !(m < q && q <= mapEnd) || !(q < t || q >= t8)) {
    return false;
  }
  for (uint32_t i = 0; i < types; ++i) {
    const int32_t entry = static_cast<int32_t>(t + 8 * i);
    // The number of references is stored less one as well; their list is addressed from the start
    // of the type list, not of the map.
    const int64_t count = BE16(all, entry + 4) + 1;
    const int64_t r = typeList + BE16(all, entry + 6);
    if (r > s || count >= s || !(m < r && r < mapEnd) || (r >= t && r < t8) || r == q) return false;
    for (int64_t k = 0; k < count; ++k) {
      const int64_t ref = r + 12 * k;
      if (ref + 12 > s) return false;
      // The low 24 bits are the offset into the data area; the top byte is masked off. The data
      // found there starts with its own 4-byte length, which must also end inside the area.
      const int64_t position = d + (BE32(all, static_cast<int32_t>(ref + 4)) & 0xFFFFFF);
      if (!(dataEnd < s) || position < d || position + 4 > dataEnd) return false;
      const int64_t length = BE32(all, static_cast<int32_t>(position));
      if (position + 4 + length > dataEnd) return false;
    }
  }
  return true;
}

bool IsICC(Probe& p) {
  const GBytes all = p.All();
  // An ICC profile begins with its own size, big-endian, which must equal the real length.
  return all.Length() >= 127 && BE32(all, 0) == static_cast<uint32_t>(all.Length());
}

bool IsAFM(Probe& p) { return Contains(p.Head(), "StartFontMetrics"); }

bool Test(Probe& p, int32_t kind) {
  switch (kind) {
    case kFileKindPDF: return IsPDF(p);
    case kFileKindPostScript: return IsPostScript(p);
    case kFileKindEPS: return IsEPS(p);
    case kFileKindJPEG: return IsJPEG(p);
    case kFileKindGIF: return IsGIF(p);
    case kFileKindTIFF: return IsTIFF(p);
    case kFileKindBMP: return IsBMP(p);
    case kFileKindCMap: return IsCMap(p);
    case kFileKindMultipleMaster: return IsMultipleMaster(p);
    case kFileKindPFB: return IsType1(p, true);
    case kFileKindPFA: return IsType1(p, false);
    case kFileKindOpenTypeCFF: return IsOpenTypeCFF(p);
    case kFileKindTrueType: return IsTrueTypeWith(p, nullptr);
    case kFileKindOpenTypeAndTrueType: return IsTrueTypeWith(p, nullptr) && IsOpenTypeCFF(p);
    case kFileKindTrueTypeCollection: return IsCollection(p);
    case kFileKindTyp1Wrapper: return IsTyp1Wrapper(p);
    case kFileKindTrueWrapper: return IsTrueTypeWith(p, "true");
    case kFileKindMacResource: return p.Size() >= 1 && IsMacResource(p);
    case kFileKindICCProfile: return IsICC(p);
    case kFileKindAFM: return IsAFM(p);
    default: return false;
  }
}

}  // namespace

bool MatchesFileKind(const GStream& stream, int32_t kind) {
  // Reading moves the position, so the tests use a clone; without one the answer is false.
  GSharedPtr<GStream> clone(stream.Clone());
  if (!clone) return false;
  Probe probe(*clone);
  return Test(probe, kind);
}

int32_t SniffFontFileKind(const GStream& stream) {
  GSharedPtr<GStream> clone(stream.Clone());
  if (!clone) return kFileKindNone;
  Probe p(*clone);
  if (p.Size() <= 0) return kFileKindEmpty;
  // CMap and Type 1 files can carry "%!PS-Adobe" too, so they are tried before PostScript.
  // Multiple master fonts come before PFB and PFA, whose tests they can also pass.
  static const int32_t kOrder[] = {
      kFileKindMacResource, kFileKindPDF,         kFileKindCMap,
      kFileKindMultipleMaster, kFileKindPFB,      kFileKindPFA,
      kFileKindTyp1Wrapper, kFileKindTrueTypeCollection};
  for (int32_t kind : kOrder) {
    if (Test(p, kind)) return kind;
  }
  if (IsOpenTypeCFF(p)) return IsTrueTypeWith(p, nullptr) ? kFileKindOpenTypeAndTrueType : kFileKindOpenTypeCFF;
  // EPS stands before PostScript, because an EPS header passes the PostScript test as well.
  static const int32_t kRest[] = {kFileKindTrueType, kFileKindTrueWrapper, kFileKindEPS,
                                  kFileKindPostScript, kFileKindJPEG, kFileKindGIF,
                                  kFileKindTIFF, kFileKindBMP, kFileKindICCProfile, kFileKindAFM};
  for (int32_t kind : kRest) {
    if (Test(p, kind)) return kind;
  }
  return kFileKindNone;
}

bool IsFileOfKind(const GFile& file, int32_t kind) {
  // Folders and missing files are answered without opening a stream.
  if (!file.Exists() || !file.IsFilePath()) return false;
  GFileStream stream(file);
  return MatchesFileKind(stream, kind);
}

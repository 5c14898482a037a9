/*
 * Parses an ICC profile from a stream: the constructor takes in the header and the tag table, the
 * header getters answer from that copy, and ReadTag goes back to the stream for a tag's data. Tag
 * data passes through one process-wide buffer, so a caller has to use or copy it before the next
 * ReadTag, on whatever profile. The profile file record runs this reader over a file once and
 * keeps just the path, a description and a colour code, so lists of records hold no open streams.
 */
#include "color/GICCProfile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileStream.h"

namespace {

uint8_t gTagBuffer[kICCTagBufferSize];

// Puts the number together byte by byte, so neither the host's byte order nor the alignment of p
// matters: 00 00 02 0C gives 524.
uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Header bytes 84 to 99: the profile ID (an MD5 of the profile), all zero
// when the profile carries none.
constexpr int32_t kProfileIdOffset = 84;
constexpr int32_t kProfileIdSize = 16;

// Reads up to n bytes. The streams read all or nothing, so near the end of
// the data the rest is taken byte by byte.
int32_t ReadAvailable(GInputStream& stream, uint8_t* buffer, int32_t n) {
  if (n <= 0) return 0;
  if (stream.ReadBytes(buffer, n) == n) return n;
  int32_t got = 0;
  while (got < n && stream.ReadBytes(buffer + got, 1) == 1) ++got;
  return got;
}

// Whether two streams deliver the same bytes from their start, up to limit.
bool SameBytes(const GInputStream& a, const GInputStream& b, uint32_t limit) {
  // The reading is done on clones, which belong to this function and are deleted at its end; if
  // either cannot be made the answer is false.
  GInputStream* left = a.Clone();
  GInputStream* right = b.Clone();
  bool same = left != nullptr && right != nullptr;
  constexpr int32_t kChunk = 4096;
  uint8_t bufferA[kChunk];
  uint8_t bufferB[kChunk];
  uint32_t done = 0;
  while (same && done < limit) {
    // The last chunk is cut to the limit: 5000 bytes are compared as 4096 and then 904.
    const int32_t want = static_cast<int32_t>(std::min<uint32_t>(kChunk, limit - done));
    const int32_t gotA = ReadAvailable(*left, bufferA, want);
    const int32_t gotB = ReadAvailable(*right, bufferB, want);
    // The counts are compared first, so memcmp looks only at bytes both streams delivered in this
    // round.
    same = gotA == gotB && std::memcmp(bufferA, bufferB, static_cast<size_t>(gotA)) == 0;
    // Both streams gave the same short count or the loop is ending anyway, so streams that stop
    // together before the limit still count as the same.
    if (gotA < want) break;
    done += static_cast<uint32_t>(want);
  }
  delete left;
  delete right;
  return same;
}

}  // namespace

uint8_t* ICCTagBuffer() { return gTagBuffer; }

GICCProfile::GICCProfile() : fStream(nullptr), fHeader{}, fOwnsStream(false) {}

GICCProfile::GICCProfile(GInputStream* stream) : fStream(stream), fHeader{}, fOwnsStream(false) {
  if (stream == nullptr) return;
  // The length the stream had: the profile's data never reaches beyond it,
  // whatever its header claims. Negative when the stream does not know yet.
  const int32_t available = stream->GetLength();
  // The final limit depends on the size field in the header, so the stream gets a provisional
  // length that just covers the header read.
  stream->SetLength(kICCHeaderSize + 1);
  if (stream->ReadBytes(fHeader, kICCHeaderSize) != kICCHeaderSize) {
    // A partial header is wiped, so that size, colour space and signature all read as 0 and the
    // tag table stays empty.
    std::memset(fHeader, 0, sizeof fHeader);
    return;
  }
  // The size field is unsigned and is clamped before the cast, since a value above INT32_MAX would
  // turn negative. The smaller of claim and real length wins: a header claiming 5000 bytes in a
  // stream of 3000 gives 3000.
  int32_t limit = static_cast<int32_t>(std::min<uint32_t>(GetSize(), INT32_MAX));
  if (available >= 0) limit = std::min(limit, available);
  stream->SetLength(limit);
  uint8_t word[4];
  if (stream->ReadBytes(word, 4) != 4) return;
  const uint32_t count = BigEndian32(word);
  // A count of zero or one with its top bit set is taken as no table at all.
  if (count == 0 || (count & 0x80000000u) != 0) return;
  uint8_t entry[12];
  for (uint32_t i = 0; i < count; ++i) {
    // The count is not trusted for memory: entries are appended one at a time, and a table that
    // breaks off keeps the entries read whole before that point.
    if (stream->ReadBytes(entry, 12) != 12) break;
    fTags.Append(GICCTagEntry{BigEndian32(entry), BigEndian32(entry + 4), BigEndian32(entry + 8)});
  }
}

GICCProfile::~GICCProfile() {
  // Only a clone taken by Assign is owned; a stream handed to the constructor stays the caller's
  // and must outlive this profile's use of it.
  if (fOwnsStream) delete fStream;
}

void GICCProfile::Assign(const GICCProfile& other) {
  if (&other == this) return;
  // The clone is made before the old stream is deleted, because the other profile may be borrowing
  // the very stream this one owns.
  GInputStream* clone = other.fStream ? other.fStream->Clone() : nullptr;
  if (fOwnsStream) delete fStream;
  fStream = clone;
  fOwnsStream = clone != nullptr;
  fTags.Assign(other.fTags);
  std::memcpy(fHeader, other.fHeader, sizeof fHeader);
}

uint32_t GICCProfile::HeaderWord(int32_t offset) const { return BigEndian32(fHeader + offset); }

int32_t GICCProfile::FindTag(uint32_t signature) const {
  for (int32_t i = fTags.Count() - 1; i >= 0; --i)
    if (fTags[i].signature == signature) return i;
  return -1;
}

// Reaches the tag by reading forward from the current position and throwing the gap away, in
// blocks the size of the tag buffer. From position 200 to a tag at 2500 the gap is 2300: two
// blocks of 1024, then 252. The skipped bytes land in the tag buffer too, so its earlier content
// is lost even when the result is 0.
int32_t GICCProfile::ReadTag(const GICCTagEntry& entry) {
  if (fStream == nullptr) return 0;
  const int32_t start = fStream->Tell();
  // Unsigned arithmetic: an offset before the current position wraps to a huge distance, the
  // skipping runs off the end of the stream and the tag counts as unreadable.
  uint32_t distance = entry.offset - static_cast<uint32_t>(start);
  int32_t result = 0;
  bool ok = true;
  while (ok && distance > kICCTagBufferSize) {
    ok = fStream->ReadBytes(gTagBuffer, kICCTagBufferSize) == kICCTagBufferSize;
    distance -= kICCTagBufferSize;
  }
  if (ok && distance > 0)
    ok = fStream->ReadBytes(gTagBuffer, static_cast<int32_t>(distance)) ==
         static_cast<int32_t>(distance);
  if (ok) {
    const int32_t want = static_cast<int32_t>(std::min<uint32_t>(entry.size, kICCTagBufferSize));
    // A read is all or nothing, so a tag whose declared size runs past the end of the stream gives
    // 0, not its first part.
    if (want > 0 && fStream->ReadBytes(gTagBuffer, want) == want) result = want;
  }
  // Going back to the start position keeps tags that lie earlier in the stream within reach of the
  // next call.
  fStream->Seek(start, 1);
  return result;
}

void GICCProfile::ReadPoint(uint32_t signature, double& x, double& y, double& z) {
  const int32_t index = FindTag(signature);
  if (index < 0) return;
  // An XYZ tag holds its three numbers at bytes 8 to 19; a shorter tag has
  // none to give.
  if (ReadTag(fTags[index]) < 20) return;
  // The numbers are signed 16.16 fixed point, hence the cast to a signed type before the division:
  // 0000F6D6 is 63190, and 63190 / 65536 is about 0.9642.
  x = static_cast<int32_t>(BigEndian32(gTagBuffer + 8)) / 65536.0;
  y = static_cast<int32_t>(BigEndian32(gTagBuffer + 12)) / 65536.0;
  z = static_cast<int32_t>(BigEndian32(gTagBuffer + 16)) / 65536.0;
}

void GICCProfile::GetWhitePoint(double& x, double& y, double& z) {
  ReadPoint(kICCTagWhitePoint, x, y, z);
}

void GICCProfile::GetBlackPoint(double& x, double& y, double& z) {
  x = y = z = 0.0;
  ReadPoint(kICCTagBlackPoint, x, y, z);
}

void GICCProfile::GetDescription(GBytes& out) {
  out.Assign(nullptr, 0);
  const int32_t index = FindTag(kICCTagDescription);
  if (index < 0) return;
  const int32_t got = ReadTag(fTags[index]);
  if (got < 12) return;
  // The word at byte 8 counts the text together with its closing null, so one less is copied. A
  // count of 20 in a tag that gave 25 bytes copies the smallest of 19, 1012 and 13, which is 13.
  const uint32_t count = BigEndian32(gTagBuffer + 8);
  if (count == 0) return;
  // Never more than the tag gave: the rest of the buffer belongs to an
  // earlier tag.
  const uint32_t copy = std::min<uint32_t>({count - 1, kICCTagBufferSize - 12u, uint32_t(got - 12)});
  if (copy > 0) out.Assign(gTagBuffer + 12, static_cast<int32_t>(copy));
}

bool GICCProfile::HasKnownColorSpace() const { return ICCColorCode(GetColorSpace()) != 0; }

bool GICCProfile::IsProfile() const {
  // An empty profile, or one whose header read failed, has a header of zeros and fails here.
  return GetSize() >= static_cast<uint32_t>(kICCHeaderSize) && HeaderWord(36) == kICCFileSignature;
}

bool SameICCProfile(const GICCProfile& a, const GICCProfile& b) {
  if (a.GetSize() != b.GetSize()) return false;
  if (std::memcmp(a.Header(), b.Header(), kICCHeaderSize) != 0) return false;
  // Equal headers with a profile ID: the IDs are equal, and so is the data.
  static const uint8_t kNoId[kProfileIdSize] = {};
  if (std::memcmp(a.Header() + kProfileIdOffset, kNoId, kProfileIdSize) != 0) return true;
  // With no bytes to compare on one side, two profiles without streams count as the same, and one
  // with a stream differs from one without.
  if (a.Stream() == nullptr || b.Stream() == nullptr) return a.Stream() == b.Stream();
  return SameBytes(*a.Stream(), *b.Stream(), a.GetSize());
}

int32_t ICCColorCode(uint32_t colorSpace) {
  switch (colorSpace) {
    case kICCSpaceGray: return kICCCodeGray;
    case kICCSpaceRGB: return kICCCodeRGB;
    case kICCSpaceCMYK: return kICCCodeCMYK;
    case kICCSpaceLab: return kICCCodeLab;
    default: return kICCCodeUnusable;
  }
}

int32_t ProfileKindToFamily(int32_t kind) {
  switch (kind) {
    case 0:
    case 3: return kICCCodeGray;
    case 1:
    case 4: return kICCCodeRGB;
    case 2: return kICCCodeCMYK;
    case 5: return kICCCodeLab;
    default: return kICCCodeUnusable;
  }
}

// ---- profile files --------------------------------------------------------

GICCProfileFile::GICCProfileFile() : fCode(kICCCodeUnloaded) {}

GICCProfileFile::GICCProfileFile(const GFile& file) : fCode(kICCCodeUnloaded) { Load(file); }

void GICCProfileFile::Load(const GFile& file) {
  fFile = file;
  GText name;
  file.GetName(name);
  int32_t code = kICCCodeUnusable;
  GBytes description;
  if (file.Exists()) {
    // The profile borrows the stream, so the stream is declared first and is destroyed last.
    GFileInputStream stream(file, -1, 0);
    GICCProfile profile(&stream);
    code = ICCColorCode(profile.GetColorSpace());
    if (code != kICCCodeUnusable) profile.GetDescription(description);
  }
  fCode = code;
  if (code != kICCCodeUnusable && !description.IsEmpty())
    fDescription = GText(description, GetSystemEncoding());
  else
    fDescription = name;
}

// Stores what it is given without opening the file, so the caller answers for the code matching
// the profile.
void GICCProfileFile::Set(const GFile& file, const GText& description, int32_t code) {
  fFile = file;
  fDescription = description;
  fCode = code;
}

void GICCProfileFile::Clear() {
  fFile.Clear();
  fDescription.Clear();
  fCode = kICCCodeUnloaded;
}

bool GICCProfileFile::IsValid() const {
  if (fCode == kICCCodeUnloaded || fCode == kICCCodeUnusable) return false;
  return fFile.Exists();
}

GICCProfileFileArray& GICCProfileList() {
  static GICCProfileFileArray list;
  return list;
}

bool GFileEquals(const GFile& a, const GFile& b) { return a.Equals(b); }

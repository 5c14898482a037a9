/*
 * Packs records into one contiguous block and unpacks them again. A caller asks Size for the byte
 * count and provides a block at least that large; Store then fills it through RecordWriter, which
 * puts the fixed header fields at given offsets and appends the texts behind them. Load goes the
 * other way through RecordReader: version and header size first, then the pointers, and the
 * record's own fields last. Because the stored pointers are absolute addresses, a block with texts
 * must be read where it was written; a copy at another address would fail the pointer checks.
 */
#include "plugin/services/EngineRecords.h"

#include <cstring>

#include "foundation/base/UnicodeEncoding.h"

namespace {
constexpr size_t W = kRecordWordSize;
constexpr size_t P = kRecordPointerSize;
constexpr size_t kPersonalHeader = PersonalInfoRecord::kTextCount * P;
// With 8-byte pointers this is 4 * 4 + 8 = 24 bytes, with 4-byte pointers 20. The header sums
// leave no padding, so a slot may be unaligned (the run record's path pointer sits at offset 4),
// which is why fields are moved with memcpy.
constexpr size_t kStatusHeader = 4 * W + P;
constexpr size_t kRunHeader = 3 * W + 4 * P;
constexpr size_t kFlagsHeader = 5 * W;
constexpr size_t kProductHeader = 3 * P + W;
constexpr size_t kFileItem = 3 * P + W;

GBytes Utf16(const GText& text) {
  GBytes out;
  text.ConvertTo(out, UnicodeEncoding::Instance());
  return out;
}
GBytes PathUtf16(const GFile& file) {
  if (file.IsEmpty()) return GBytes();
  GText path;
  file.GetNativePath(path);
  return Utf16(path);
}
// Counts the bytes of the UTF-16 form without its terminator, so the Size methods add 2 per text.
// Size converts here and Store converts again, so a record must not change between the two calls.
int32_t T(const GText& text) { return Utf16(text).Length(); }
int32_t T(const GFile& file) { return PathUtf16(file).Length(); }

// Writes a header and the texts that follow it.
class RecordWriter {
 public:
  // Texts start right behind the header. The writer is not told the block's size, so the block
  // must hold at least what the record's Size answered.
  explicit RecordWriter(void* block, size_t headerSize)
      : fBase(static_cast<uint8_t*>(block)), fPos(headerSize) {}
  // The bytes are split by shifting, so the order does not depend on the machine: 3000001
  // (0x2DC6C1) is stored as C1 C6 2D 00.
  void Word(size_t at, int32_t value) {
    const uint32_t u = static_cast<uint32_t>(value);
    const uint8_t le[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    std::memcpy(fBase + at, le, 4);
  }
  void Pointer(size_t at, const void* value) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(value);
    std::memcpy(fBase + at, &p, P);
  }
  // Appends the text with its terminator and points the slot at it.
  void Text(size_t at, const GBytes& utf16) {
    Pointer(at, fBase + fPos);
    // An empty text copies nothing but still gets its pointer and two terminator bytes, which
    // keeps it distinct from a null slot.
    if (utf16.Length() > 0) std::memcpy(fBase + fPos, utf16.Data(), utf16.Length());
    fPos += utf16.Length();
    fBase[fPos++] = 0;
    fBase[fPos++] = 0;
  }
  void PathOrNull(size_t at, const GFile& file) {
    if (file.IsEmpty())
      Pointer(at, nullptr);
    else
      Text(at, PathUtf16(file));
  }
  // Here and Skip let a nested record be stored directly in its final place; its absolute pointers
  // would be wrong if it were built elsewhere and copied in.
  uint8_t* Here() const { return fBase + fPos; }
  void Skip(size_t n) { fPos += n; }

 private:
  uint8_t* fBase;
  size_t fPos;
};

// Reads a header and checks every text before it is taken.
class RecordReader {
 public:
  RecordReader(const void* block, size_t size) : fBase(static_cast<const uint8_t*>(block)), fSize(size) {}
  // Must hold before Word or Pointer is used, since neither checks its offset.
  bool Fits(size_t headerSize) const { return fBase != nullptr && headerSize <= fSize; }
  int32_t Word(size_t at) const {
    uint8_t le[4];
    std::memcpy(le, fBase + at, 4);
    return static_cast<int32_t>(uint32_t(le[0]) | uint32_t(le[1]) << 8 | uint32_t(le[2]) << 16 |
                                uint32_t(le[3]) << 24);
  }
  uintptr_t Pointer(size_t at) const {
    uintptr_t p;
    std::memcpy(&p, fBase + at, P);
    return p;
  }
  // The byte length of the text at the slot's pointer, without terminator;
  // -1 when the pointer or the text's end lies outside the block. A null
  // pointer answers 0 when allowed.
  int64_t CheckText(size_t at, bool nullAllowed) const {
    const uintptr_t p = Pointer(at);
    if (p == 0) return nullAllowed ? 0 : -1;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(fBase);
    // Comparing the distance p - begin with the size avoids an address sum that could overflow.
    if (p < begin || p - begin >= fSize) return -1;
    const size_t offset = p - begin;
    // Steps by whole 16-bit units from the text's start, so a zero high byte followed by a zero
    // low byte is not taken for the end. For 41 00 42 00 00 00 the pairs at 0 and 2 do not match
    // and the one at 4 does, giving length 4. The i + 1 bound keeps the second byte of a pair
    // inside the block.
    for (size_t i = offset; i + 1 < fSize; i += 2)
      if (fBase[i] == 0 && fBase[i + 1] == 0) return static_cast<int64_t>(i - offset);
    return -1;
  }
  // Only after CheckText of the same slot answered 0 or more.
  GText Text(size_t at) const {
    const uintptr_t p = Pointer(at);
    if (p == 0) return GText();
    const size_t offset = p - reinterpret_cast<uintptr_t>(fBase);
    // The scan is repeated to get the length; it cannot answer -1 here as long as the block has
    // not changed since the first check.
    const int64_t length = CheckText(at, true);
    return GText(fBase + offset, static_cast<int32_t>(length), UnicodeEncoding::Instance());
  }
  // The offset inside the block of the slot's pointer; -1 for a null
  // pointer or one outside the block.
  int64_t OffsetOf(size_t at) const {
    // Proves only that the first byte is inside; the nested record's own Load has to check the
    // rest.
    const uintptr_t p = Pointer(at), begin = reinterpret_cast<uintptr_t>(fBase);
    if (p == 0 || p < begin || p - begin >= fSize) return -1;
    return static_cast<int64_t>(p - begin);
  }
  const uint8_t* Base() const { return fBase; }
  size_t Size() const { return fSize; }
  GFile File(size_t at) const {
    GFile file;
    if (Pointer(at) != 0) file.SetNativePath(Text(at));
    return file;
  }

 private:
  const uint8_t* fBase;
  size_t fSize;
};
}  // namespace

// Product record: name, short name, version text pointers; version number.
int32_t EngineProductRecord::Size(int32_t version) const {
  if (version != kEngineRecordVersion) return -1;
  // Example with 8-byte pointers: the header is 28 bytes, and the texts "Ab", "A" and "" add 6, 4
  // and 2, together 40.
  return static_cast<int32_t>(kProductHeader) + T(productName) + 2 + T(shortName) + 2 + T(versionText) + 2;
}
bool EngineProductRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter w(block, kProductHeader);
  w.Word(3 * P, versionNumber);
  w.Text(0, Utf16(productName));
  w.Text(P, Utf16(shortName));
  w.Text(2 * P, Utf16(versionText));
  return true;
}

bool EngineProductRecord::Load(int32_t version, const void* block, size_t size) {
  RecordReader r(block, size);
  if (version != kEngineRecordVersion || !r.Fits(kProductHeader)) return false;
  // All three texts are checked before the first assignment, so a bad third one cannot leave the
  // name already replaced. Null is refused, since Store writes a pointer even for an empty text.
  for (size_t slot = 0; slot < 3; ++slot)
    if (r.CheckText(slot * P, false) < 0) return false;
  productName = r.Text(0);
  shortName = r.Text(P);
  versionText = r.Text(2 * P);
  versionNumber = r.Word(3 * P);
  return true;
}

// Personal information: eleven text pointers.
int32_t PersonalInfoRecord::Size(int32_t version) const {
  if (version != kEngineRecordVersion) return -1;
  int32_t size = static_cast<int32_t>(kPersonalHeader);
  // Empty texts still cost their terminator: with 8-byte pointers a record of eleven empty texts
  // takes 88 + 22 = 110 bytes.
  for (const GText& t : texts) size += T(t) + 2;
  return size;
}
bool PersonalInfoRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter w(block, kPersonalHeader);
  for (int i = 0; i < kTextCount; ++i) w.Text(i * P, Utf16(texts[i]));
  return true;
}
bool PersonalInfoRecord::Load(int32_t version, const void* block, size_t size) {
  RecordReader r(block, size);
  if (version != kEngineRecordVersion || !r.Fits(kPersonalHeader)) return false;
  for (int i = 0; i < kTextCount; ++i)
    if (r.CheckText(i * P, false) < 0) return false;
  for (int i = 0; i < kTextCount; ++i) texts[i] = r.Text(i * P);
  return true;
}

// Status: document, profile reference, path pointer, certification state,
// profile state.
int32_t EngineStatusRecord::Size(int32_t version) const {
  if (version != kEngineRecordVersion) return -1;
  // The terminator is counted even for an empty file, for which Store writes a null pointer and no
  // text; the answer is then 2 bytes more than Store fills.
  return static_cast<int32_t>(kStatusHeader) + T(file) + 2;
}
bool EngineStatusRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter w(block, kStatusHeader);
  w.Word(0, document);
  w.Word(W, profileReference);
  w.PathOrNull(2 * W, file);
  w.Word(2 * W + P, certificationState);
  // With 8-byte pointers the path slot covers bytes 8 to 15, so the two states land at 16 and 20
  // and the header ends at 24.
  w.Word(3 * W + P, profileState);
  return true;
}
bool EngineStatusRecord::Load(int32_t version, const void* block, size_t size) {
  RecordReader r(block, size);
  if (version != kEngineRecordVersion || !r.Fits(kStatusHeader)) return false;
  // Null passes here because it is the stored form of an empty file; File then answers an empty
  // GFile.
  if (r.CheckText(2 * W, true) < 0) return false;
  document = r.Word(0);
  profileReference = r.Word(W);
  file = r.File(2 * W);
  certificationState = r.Word(2 * W + P);
  profileState = r.Word(3 * W + P);
  return true;
}

// Run: document, path pointer, profile reference, text pointer, two
// personal-information pointers, flag.
int32_t EngineRunRecord::Size(int32_t version) const {
  if (version != kEngineRecordVersion) return -1;
  int32_t size = static_cast<int32_t>(kRunHeader) + T(file) + 2 + T(text) + 2;
  // An absent personal record adds nothing, as its null slot is already part of the header.
  if (firstPresent) size += firstInfo.Size(version);
  if (secondPresent) size += secondInfo.Size(version);
  return size;
}
bool EngineRunRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter w(block, kRunHeader);
  // With 8-byte pointers these slots are 24 and 32; the flag follows at 40 and ends the 44-byte
  // header.
  const size_t firstSlot = 2 * W + 2 * P, secondSlot = firstSlot + P;
  w.Word(0, document);
  w.PathOrNull(W, file);
  w.Word(W + P, profileReference);
  w.Text(2 * W + P, Utf16(text));
  const PersonalInfoRecord* infos[2] = {firstPresent ? &firstInfo : nullptr, secondPresent ? &secondInfo : nullptr};
  const size_t slots[2] = {firstSlot, secondSlot};
  for (int i = 0; i < 2; ++i) {
    if (!infos[i]) {
      w.Pointer(slots[i], nullptr);
      continue;
    }
    // The slot, the nested Store and the Skip must keep this order: the first two need the same
    // position, and Skip then moves past exactly the bytes the nested record filled, so that the
    // second record does not overwrite the first.
    w.Pointer(slots[i], w.Here());
    infos[i]->Store(version, w.Here());
    w.Skip(static_cast<size_t>(infos[i]->Size(version)));
  }
  w.Word(secondSlot + P, flag ? 1 : 0);
  return true;
}
bool EngineRunRecord::Load(int32_t version, const void* block, size_t size) {
  RecordReader r(block, size);
  if (version != kEngineRecordVersion || !r.Fits(kRunHeader)) return false;
  const size_t firstSlot = 2 * W + 2 * P, secondSlot = firstSlot + P;
  if (r.CheckText(W, true) < 0 || r.CheckText(2 * W + P, true) < 0) return false;
  // Filled on the side because a personal record can still be refused after the other fields are
  // read; the real record is replaced only at the end.
  EngineRunRecord loaded;
  loaded.document = r.Word(0);
  loaded.file = r.File(W);
  loaded.profileReference = r.Word(W + P);
  loaded.text = r.Text(2 * W + P);
  PersonalInfoRecord* infos[2] = {&loaded.firstInfo, &loaded.secondInfo};
  bool* present[2] = {&loaded.firstPresent, &loaded.secondPresent};
  const size_t slots[2] = {firstSlot, secondSlot};
  for (int i = 0; i < 2; ++i) {
    // A null slot leaves the present flag false and the personal texts empty, so nothing from an
    // earlier load remains.
    if (r.Pointer(slots[i]) == 0) continue;
    const int64_t offset = r.OffsetOf(slots[i]);
    if (offset < 0) return false;
    const size_t at = static_cast<size_t>(offset);
    // The nested record sees only the bytes from its own start to the block's end. At offset 100
    // of a 400-byte block it gets 300 bytes, and a text pointer to before offset 100 is refused.
    if (!infos[i]->Load(version, r.Base() + at, r.Size() - at)) return false;
    *present[i] = true;
  }
  loaded.flag = r.Word(secondSlot + P) != 0;
  *this = loaded;
  return true;
}

// Flags: document and four flags.
int32_t EngineFlagsRecord::Size(int32_t version) const {
  return version == kEngineRecordVersion ? static_cast<int32_t>(kFlagsHeader) : -1;
}
bool EngineFlagsRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter w(block, kFlagsHeader);
  w.Word(0, document);
  // The flags take one word each at offsets 4, 8, 12 and 16, behind the document; Load takes a
  // non-zero word as true.
  for (int i = 0; i < 4; ++i) w.Word((i + 1) * W, flags[i] ? 1 : 0);
  return true;
}
bool EngineFlagsRecord::Load(int32_t version, const void* block, size_t size) {
  RecordReader r(block, size);
  if (version != kEngineRecordVersion || !r.Fits(kFlagsHeader)) return false;
  document = r.Word(0);
  for (int i = 0; i < 4; ++i) flags[i] = r.Word((i + 1) * W) != 0;
  return true;
}

int32_t DocumentNumberRecord::Size(int32_t version) const {
  return version == kEngineRecordVersion ? static_cast<int32_t>(W) : -1;
}
bool DocumentNumberRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter(block, W).Word(0, document);
  return true;
}

int32_t EngineNotifyRecord::Size(int32_t version) const {
  return version == kEngineRecordVersion ? static_cast<int32_t>(3 * W) : -1;
}
bool EngineNotifyRecord::Store(int32_t version, void* block) const {
  if (version != kEngineRecordVersion || !block) return false;
  RecordWriter w(block, 3 * W);
  w.Word(0, document);
  w.Word(W, major);
  w.Word(2 * W, minor);
  return true;
}
bool EngineNotifyRecord::Load(int32_t version, const void* block, size_t size) {
  RecordReader r(block, size);
  // There are no pointers in this record, so the header test is the whole check.
  if (version != kEngineRecordVersion || !r.Fits(3 * W)) return false;
  document = r.Word(0);
  major = r.Word(W);
  minor = r.Word(2 * W);
  return true;
}

// File list: one item per element (next pointer, flag, path pointer, text
// pointer), then for each element its path and its text.
int32_t FileListRecord::Size(const std::vector<FileListElement>& list, int32_t version) {
  if (version != kEngineRecordVersion) return -1;
  int32_t size = 0;
  for (const FileListElement& e : list) size += static_cast<int32_t>(kFileItem) + T(e.file) + 2 + T(e.text) + 2;
  return size;
}
bool FileListRecord::Store(const std::vector<FileListElement>& list, int32_t version, void* block) {
  if (version != kEngineRecordVersion || !block) return false;
  // Texts begin behind the last item, not behind each one: with 8-byte pointers an item is 28
  // bytes, so the texts of three elements start at offset 84. An empty list writes nothing and
  // still answers true, provided the block is not null.
  RecordWriter w(block, list.size() * kFileItem);
  uint8_t* base = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < list.size(); ++i) {
    const size_t at = i * kFileItem;
    // Chains the items by address: of three, the first points to offset 28, the second to 56 and
    // the last is null.
    w.Pointer(at, i + 1 < list.size() ? base + at + kFileItem : nullptr);
    // The one-byte flag is widened to a full word.
    w.Word(at + P, list[i].flag);
    w.PathOrNull(at + P + W, list[i].file);
    w.Text(at + 2 * P + W, Utf16(list[i].text));
  }
  return true;
}

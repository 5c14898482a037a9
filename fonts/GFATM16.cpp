/*
 * Reaches 16-bit Windows modules from 32-bit code by reading their headers in memory and calling
 * them through a replaceable services object. GFBindKernel16 finds the 16-bit KERNEL by scanning
 * selectors and resolves eight of its functions by ordinal. With those, GFATMPrepareCallbackBlock
 * allocates a block that is reachable through a data and a code selector and fills it in one
 * write; GFATMReleaseCallbackBlock gives it back. Addresses are 16:16 throughout, with the
 * selector in the high word and the offset in the low one.
 */
#include "fonts/GFATM16.h"

#include <cstring>
#include <string>

#include "fonts/GFATM.h"
#include "platform/win/WinDescriptors.h"
#include "platform/win/WinLibraries.h"

namespace {
const char* const kThunks[] = {
    "FT_Exit12", "FT_Exit16", "FT_Exit20", "FT_Exit24", "FT_Exit36", "FT_Exit48", "FT_Prolog", "FT_Thunk",
    "QT_Thunk", "SMapLS", "SMapLS_IP_EBP_8", "SMapLS_IP_EBP_12", "SMapLS_IP_EBP_16", "SMapLS_IP_EBP_20",
    "SMapLS_IP_EBP_24", "SMapLS_IP_EBP_28", "SMapLS_IP_EBP_36", "SMapLS_IP_EBP_40", "SUnMapLS",
    "SUnMapLS_IP_EBP_8", "SUnMapLS_IP_EBP_12", "SUnMapLS_IP_EBP_16", "SUnMapLS_IP_EBP_20",
    "SUnMapLS_IP_EBP_24", "SUnMapLS_IP_EBP_28", "SUnMapLS_IP_EBP_36", "SUnMapLS_IP_EBP_40"};
constexpr int kThunkCount = sizeof kThunks / sizeof kThunks[0];
FARPROC gThunks[kThunkCount] = {};
bool gThunksBound = false;

// Offsets in a 16-bit module header ("NE").
constexpr uint32_t kEntryTable = 4, kSegmentTable = 34, kResidentNames = 38;
// A loaded module's segment table entries carry the segment's handle at 8.
constexpr uint32_t kSegmentEntry = 10, kSegmentHandle = 8;
constexpr uint8_t kFarReturn = 0xCB;

// The system's services: the thread's descriptors and the process's memory.
// No 16-bit code runs here: QT_Thunk and SMapLS take their arguments in
// registers, which this platform never has them bound for.
class SystemServices : public GF16BitServices {
 public:
  bool SelectorEntry(uint16_t selector, uint32_t& base, uint32_t& limit) override {
    LDT_ENTRY e{};
    if (!GetThreadSelectorEntry(GetCurrentThread(), selector, &e)) return false;
    // The descriptor splits the base in three: low 0x5678, middle 0x34 and high 0x12 make
    // 0x12345678.
    base = e.BaseLow | uint32_t{e.BaseMid} << 16 | uint32_t{e.BaseHi} << 24;
    limit = e.LimitLow | uint32_t{e.Flags2 & 0x0Fu} << 16;
    // The granularity bit means the limit counts 4 KB pages: a raw 0x0F becomes 0xFFFF, the last
    // valid byte offset.
    if (e.Flags2 & 0x80) limit = limit << 12 | 0xFFF;
    return true;
  }
  bool Read(uint32_t address, void* out, uint32_t n) override {
    SIZE_T read = 0;
    return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(uintptr_t{address}), out, n, &read) &&
           read == n;
  }
  bool Write(uint32_t, const void*, uint32_t) override { return false; }
  uint32_t Call16(uint32_t, const uint16_t*, int) override { return 0; }
  // A zero alias makes each lookup by name in GFATM fail, so with these services the 16-bit
  // binding ends without a module.
  uint32_t MapFlat(const void*, uint32_t) override { return 0; }
  void UnmapFlat(uint32_t) override {}
};

GF16BitServices* gServices = nullptr;

// Reads within the segment's limit only.
bool ReadSegment(uint16_t selector, uint32_t offset, void* out, uint32_t n) {
  uint32_t base = 0, limit = 0;
  GF16BitServices& s = GFGet16BitServices();
  if (!s.SelectorEntry(selector, base, limit)) return false;
  // The limit is the last valid offset, so with limit 0xFF two bytes at 0xFE pass and three do
  // not. The 64-bit sum cannot wrap around past the test.
  if (n == 0 || uint64_t{offset} + n - 1 > limit) return false;
  return s.Read(base + offset, out, n);
}

bool ReadWord(uint16_t selector, uint32_t offset, uint16_t& value) {
  uint8_t b[2];
  if (!ReadSegment(selector, offset, b, 2)) return false;
  value = static_cast<uint16_t>(b[0] | b[1] << 8);
  return true;
}

uint32_t Call(uint32_t target, std::initializer_list<uint16_t> words) {
  return GFGet16BitServices().Call16(target, words.begin(), static_cast<int>(words.size()));
}

uint16_t High(uint32_t v) { return static_cast<uint16_t>(v >> 16); }
uint16_t Low(uint32_t v) { return static_cast<uint16_t>(v); }

// The callback routine of the block: answers 0 (xor ax,ax; retf).
const uint8_t kRoutine[] = {0x31, 0xC0, kFarReturn};
}  // namespace

GF16BitServices& GFGet16BitServices() {
  static SystemServices system;
  return gServices ? *gServices : system;
}

// The pointer is kept, not owned, so the object must outlive its use here; null brings the
// system's services back.
void GFSet16BitServices(GF16BitServices* services) { gServices = services; }

bool GFBindFlatThunks() {
  if (gThunksBound) return true;
  HMODULE kernel = GetModuleHandleA("KERNEL32");
  if (!kernel) return false;
  for (int i = 0; i < kThunkCount; ++i) {
    // One missing name fails the whole binding. gThunksBound then stays false, and the next call
    // looks all of them up again.
    if (!(gThunks[i] = GetProcAddress(kernel, kThunks[i]))) return false;
  }
  return gThunksBound = true;
}

bool GFFlatThunksBound() { return gThunksBound; }

uint16_t GFFindModule16(const char* name) {
  const size_t length = std::strlen(name);
  if (length > 255) return 0;
  // Resident names carry their length in front, so "KERNEL" is sought as a byte 6 and six letters.
  // Comparing that byte too keeps a longer name with the same beginning from matching.
  std::string wanted(1, static_cast<char>(length));
  wanted += name;
  auto matches = [&](uint16_t selector) {
    uint8_t header[64];
    uint16_t names = 0;
    // The first resident name of an "NE" module is its module name, and its offset is read from
    // the header. A segment shorter than 64 bytes is passed over.
    if (!ReadSegment(selector, 0, header, sizeof header) || header[0] != 'N' || header[1] != 'E') return false;
    names = static_cast<uint16_t>(header[kResidentNames] | header[kResidentNames + 1] << 8);
    std::string found(wanted.size(), '\0');
    return ReadSegment(selector, names, found.data(), static_cast<uint32_t>(found.size())) && found == wanted;
  };
  if (matches(0x10F)) return 0x10F;
  // Steps of 8 keep the low three bits set, which mark a selector of the local descriptor table at
  // privilege level 3. The last one tried is 4095.
  for (uint32_t selector = 47; selector <= 4095; selector += 8) {
    if (matches(static_cast<uint16_t>(selector))) return static_cast<uint16_t>(selector);
  }
  return 0;
}

uint32_t GFKernel16Ordinal(uint16_t module, uint16_t ordinal) {
  uint16_t table = 0, segments = 0;
  if (ordinal == 0 || !ReadWord(module, kEntryTable, table) || !ReadWord(module, kSegmentTable, segments)) return 0;
  // Bundles: a count and a kind (0 unused ordinals, 0xFF movable entries of
  // 6 bytes, else the fixed segment of 3-byte entries); a count of 0 ends.
  uint32_t at = table, first = 1;
  for (;;) {
    uint8_t bundle[2];
    if (!ReadSegment(module, at, bundle, 2) || bundle[0] == 0) return 0;
    const uint32_t count = bundle[0], kind = bundle[1];
    at += 2;
    // Skips a bundle that ends before the ordinal. For ordinal 5 after a fixed bundle of 3, first
    // goes from 1 to 4 and at moves on by 9 bytes; the next bundle then holds it at index 1.
    if (ordinal >= first + count) {
      first += count;
      at += kind == 0 ? 0 : count * (kind == 0xFF ? 6 : 3);
      continue;
    }
    if (kind == 0) return 0;
    uint8_t entry[6];
    const uint32_t size = kind == 0xFF ? 6 : 3;
    if (!ReadSegment(module, at + (ordinal - first) * size, entry, size)) return 0;
    // A movable entry names its own segment in byte 3, with the offset in bytes 4 and 5. A fixed
    // entry takes the segment from the bundle's kind and has its offset in bytes 1 and 2.
    const uint32_t segment = kind == 0xFF ? entry[3] : kind;
    const uint16_t offset = static_cast<uint16_t>(kind == 0xFF ? entry[4] | entry[5] << 8 : entry[1] | entry[2] << 8);
    uint16_t handle = 0;
    // Segments are numbered from 1, so the handle of segment 2 lies at 10 + 8 = 18 bytes into the
    // table.
    if (segment == 0 || !ReadWord(module, segments + (segment - 1) * kSegmentEntry + kSegmentHandle, handle)) return 0;
    // A segment's handle with its low bit set is its selector.
    return uint32_t{static_cast<uint16_t>(handle | 1)} << 16 | offset;
  }
}

bool GFBindKernel16(GFKernel16& kernel) {
  kernel = GFKernel16();
  if (!(kernel.module = GFFindModule16("KERNEL"))) return false;
  uint32_t* entries[] = {&kernel.allocDStoCSAlias, &kernel.freeSelector, &kernel.getModuleHandle,
                         &kernel.getProcAddress, &kernel.globalAlloc, &kernel.globalFree,
                         &kernel.globalLock, &kernel.globalReAlloc};
  // Paired with entries by position: 171 fills allocDStoCSAlias and 16, the last, globalReAlloc.
  // The two lists must be changed together.
  const uint16_t ordinals[] = {171, 176, 47, 50, 15, 17, 18, 16};
  for (int i = 0; i < 8; ++i) {
    if (!(*entries[i] = GFKernel16Ordinal(kernel.module, ordinals[i]))) return false;
  }
  return true;
}

// Succeeds at once when the block already exists. Otherwise it collects the memory and both
// selectors, builds the contents in a local image and writes them only when everything needed has
// been found.
bool GFATMPrepareCallbackBlock(const GFKernel16& kernel, uint32_t atmIsUp, GFCallbackBlock& block) {
  if (block.made) return true;
  // The words are the flags, then the size as a high and a low word.
  const uint16_t handle = Low(Call(kernel.globalAlloc, {0, 0, Low(GFCallbackBlock::kBytes)}));
  if (!handle) return false;
  // Locking yields a far address whose high word is the data selector. The alias is a second
  // selector for the same memory, needed because code cannot run through a data selector.
  const uint16_t data = High(Call(kernel.globalLock, {handle}));
  const uint16_t code = data ? Low(Call(kernel.allocDStoCSAlias, {data})) : 0;
  if (!code) {
    Call(kernel.globalFree, {handle});
    return false;
  }
  uint8_t image[GFCallbackBlock::kBytes] = {};
  auto put16 = [&](uint32_t at, uint16_t v) { image[at] = static_cast<uint8_t>(v), image[at + 1] = v >> 8; };
  // The low word comes first, so a 16:16 address is stored as offset, then selector, the layout of
  // a far pointer in memory.
  auto put32 = [&](uint32_t at, uint32_t v) { put16(at, Low(v)), put16(at + 2, High(v)); };
  put16(0, data);
  put16(2, code);
  put32(4, kernel.globalLock);
  put32(8, kernel.globalReAlloc);
  put32(12, 0);  // buffer size
  put32(16, 0);  // bytes used
  put16(20, 0);  // buffer selector
  put16(22, 0);  // buffer handle
  put32(28, GFCallbackBlock::kRoutine);
  std::memcpy(image + GFCallbackBlock::kRoutine, kRoutine, sizeof kRoutine);
  // The far return of ATMIsUp, within its segment.
  bool ready = Call(atmIsUp, {}) != 0;
  uint32_t base = 0, limit = 0, found = 0;
  if (ready && GFGet16BitServices().SelectorEntry(High(atmIsUp), base, limit)) {
    // Goes forward from the entry point and keeps the first byte equal to kFarReturn, as a 16:16
    // address. An unreadable byte or the segment's end stops the search with found still 0.
    for (uint32_t offset = Low(atmIsUp); offset <= limit && !found; ++offset) {
      uint8_t byte = 0;
      if (!GFGet16BitServices().Read(base + offset, &byte, 1)) break;
      if (byte == kFarReturn) found = uint32_t{High(atmIsUp)} << 16 | offset;
    }
  }
  if (found) {
    put32(24, found);
    // The limit is the last offset, so limit + 1 is the size that must hold the whole image.
    ready = GFGet16BitServices().SelectorEntry(data, base, limit) && limit + 1 >= GFCallbackBlock::kBytes &&
            GFGet16BitServices().Write(base, image, GFCallbackBlock::kBytes);
  }
  if (!found || !ready) {
    // Given back in reverse order: the alias refers to the memory and so goes before it.
    Call(kernel.freeSelector, {code});
    Call(kernel.globalFree, {handle});
    return false;
  }
  // Recorded only after the write succeeded, so a failed attempt leaves the block unmade and can
  // be repeated.
  block.made = true;
  block.handle = handle;
  block.dataSelector = data;
  block.codeSelector = code;
  return true;
}

int32_t GFATMReleaseCallbackBlock(const GFKernel16& kernel, GFCallbackBlock& block) {
  if (!block.made) return kATMNotStarted;
  uint16_t bufferHandle = 0;
  // Offset 22 holds the buffer handle, written as 0 when the block was made. A nonzero or
  // unreadable value counts as busy: nothing is freed, and GFATMStop keeps its binding.
  if (!ReadWord(block.dataSelector, 22, bufferHandle) || bufferHandle != 0) return kATMBusy;
  if (block.codeSelector) Call(kernel.freeSelector, {block.codeSelector});
  Call(kernel.globalFree, {block.handle});
  // Clearing the record makes a second release answer not started and lets the next preparation
  // build a new block.
  block = GFCallbackBlock();
  return kATMSuccess;
}

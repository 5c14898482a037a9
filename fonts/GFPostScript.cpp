/*
 * Keeps one ObjectLayer behind gLayer and interns names in it, so that equal bytes give equal
 * references. A name is hashed to a bucket, the bucket's chain of records is searched, and a new
 * record from a 16 KB chunk is appended when none matches. GFPostScriptStart must come first:
 * without a layer, interning gives 0 and allocating gives null. Records are not removed while the
 * layer runs, so references and text pointers hold until the last stop.
 */
#include "fonts/GFPostScript.h"

#include <cstring>

#include "foundation/system/GFoundation.h"
#include "fonts/GFPSMemory.h"

namespace {
constexpr uint32_t kBuckets = 1777;
// The longest name that fits a chunk: its record takes 16364 bytes, and with the 4 bytes NameSpace
// keeps spare that makes 16368, all of kChunkSpace.
constexpr int32_t kMaxName = 16355;
constexpr int32_t kErrorNames = 43;
// Name records are placed in 16 KB chunks after the chunk's run header.
constexpr uint32_t kChunkBytes = 16384;
constexpr uint32_t kChunkSpace = kChunkBytes - GFPSMemory::kRunHeader;
// The one-byte names' static table sits at this address, below every
// address of the memory.
constexpr uint32_t kOneByteTable = 0x1000;
static_assert(kOneByteTable + 1024 <= GFPSMemory::kFirstAddress);

const char* const kErrorNameTexts[kErrorNames] = {
    "none", "undefined", "configurationerror", "dictstackoverflow", "dictstackunderflow",
    "execstackoverflow", "interrupt", "invalidaccess", "invalidexit", "invalidfileaccess",
    "invalidfont", "invalidrestore", "ioerror", "limitcheck", "nocurrentpoint", "printererror",
    "rangecheck", "stackoverflow", "stackunderflow", "syntaxerror", "timeout", "typecheck",
    "undefinedfilename", "undefinedresource", "undefinedresult", "unimplemented", "unmatchedmark",
    "VMerror", "internalerror", "CQSerror", "PCCScrerror", "", "inputwait", "outputwait",
    "eventwait", "processwait", "monitorwait", "", "pause", "suspend", "terminated", "", ""};

// Each slot: the character and three zero bytes, so a slot is its own text.
char gOneByteNames[256][4];

struct ObjectLayer {
  GFPSMemory memory;
  uint32_t buckets = 0;    // general block of kBuckets chain heads
  uint32_t chunk = 0;      // next free byte of the current name chunk
  uint32_t chunkLeft = 0;  // bytes left there
  uint32_t errors[kErrorNames] = {};
};

int gStartCount = 0;
int gObjectLayerCount = 0;
bool gFoundationStarted = false;
ObjectLayer* gLayer = nullptr;

void StartObjectLayer() {
  if (gObjectLayerCount++ > 0) return;
  gFoundationStarted = GFoundationStart();
  gLayer = new ObjectLayer;
}

void StopObjectLayer() {
  if (gObjectLayerCount <= 0 || --gObjectLayerCount > 0) return;
  if (gFoundationStarted) GFoundationStop();
  gFoundationStarted = false;
  delete gLayer;  // returns every system block: names and blocks with them
  gLayer = nullptr;
}

// Room for a name record of r bytes: in the current chunk or a new one.
uint32_t NameSpace(ObjectLayer& layer, uint32_t r) {
  // What is left of the old chunk is given up. Records start on multiples of 4, since r is one and
  // chunks are page-aligned, which keeps bit 1 of their addresses clear for kGFPSNameFlag.
  if (layer.chunkLeft < r + 4) {
    const uint32_t chunk = layer.memory.TakePages(kChunkBytes);
    layer.memory.Write32(chunk, (kChunkBytes / GFPSMemory::kPage) << 8 | GFPSMemory::kNameRun);
    layer.chunk = chunk + GFPSMemory::kRunHeader;
    layer.chunkLeft = kChunkSpace;
  }
  const uint32_t record = layer.chunk;
  layer.chunk += r;
  layer.chunkLeft -= r;
  return record;
}
}  // namespace

// Beyond five bytes, only the first five count, so undefined and undefinedresult share a chain:
// 16*117 + 8*110 + 4*100 + 2*101 + 102 = 3456, and 3456 % 1777 = 1679. Two bytes reach at most
// 1275 and need no reduction.
int32_t GFPSNameBucket(const uint8_t* c, int32_t n) {
  int32_t h;
  switch (n) {
    case 0: return 0;
    case 1: return c[0];
    case 2: return 4 * c[0] + c[1];
    case 3: h = 16 * c[0] + 4 * c[1] + c[2]; break;
    case 4: h = 8 * c[0] + 4 * c[1] + 2 * c[2] + c[3]; break;
    default: h = 16 * c[0] + 8 * c[1] + 4 * c[2] + 2 * c[3] + c[4]; break;
  }
  return h >= static_cast<int32_t>(kBuckets) ? h % kBuckets : h;
}

uint32_t GFPSInternName(const void* bytes, int32_t length) {
  if (!gLayer || length < 0 || length > kMaxName || (length > 0 && !bytes)) return 0;
  const auto* c = static_cast<const uint8_t*>(bytes);
  // One-byte names need no search: the letter A (65) has address 0x1104 and reference 0x1106.
  if (length == 1) return (kOneByteTable + 4u * c[0]) | kGFPSNameFlag;
  GFPSMemory& memory = gLayer->memory;
  const uint32_t n = static_cast<uint32_t>(length);
  // The chain's link word to extend: the bucket's head or a record's next.
  uint32_t link = gLayer->buckets + 4u * GFPSNameBucket(c, length);
  for (uint32_t record; (record = memory.Read32(link)) != 0; link = record + 4) {
    if (memory.Read32(record) == n && std::memcmp(memory.At(record + 8), c, n) == 0) return record | kGFPSNameFlag;
  }
  // A length word, a link word, then the text with 1 to 4 zero bytes: 3 letters take 12 bytes, 4
  // take 16.
  const uint32_t r = 8 + ((n + 4) & ~3u);
  if (r + 4 > kChunkSpace) return 0;
  const uint32_t record = NameSpace(*gLayer, r);
  memory.Write32(record, n);
  memory.Write32(record + 4, 0);
  uint8_t* text = memory.At(record + 8);
  if (n > 0) std::memcpy(text, c, n);
  std::memset(text + n, 0, r - 8 - n);
  // Linked last, when the record is complete. The link is an address, so it still holds if
  // NameSpace has added a system block.
  memory.Write32(link, record);
  return record | kGFPSNameFlag;
}

uint32_t GFPSInternNameText(const char* text) {
  return GFPSInternName(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

const char* GFPSNameText(uint32_t name) {
  const uint32_t address = name & ~(kGFPSNameFlag | kGFPSExecutableFlag);
  // One-byte names are caught first because their addresses lie below the memory, where At gives
  // null.
  if (address >= kOneByteTable && address < kOneByteTable + sizeof gOneByteNames) {
    return gOneByteNames[(address - kOneByteTable) / 4];
  }
  const uint8_t* text = gLayer && address ? gLayer->memory.At(address + 8) : nullptr;
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The bytes are not cleared. Null stands for a stopped layer; when the address range runs out,
// Alloc throws instead.
void* GFPSAlloc(uint32_t size) {
  if (!gLayer) return nullptr;
  return gLayer->memory.At(gLayer->memory.Alloc(size));
}

GFPSMemory* GFPSGetMemory() { return gLayer ? &gLayer->memory : nullptr; }

void GFPostScriptStart() {
  if (gStartCount++ > 0) return;
  StartObjectLayer();
  for (int i = 0; i < 256; ++i) {
    std::memset(gOneByteNames[i], 0, 4);
    gOneByteNames[i][0] = static_cast<char>(i);
  }
  GFPSMemory& memory = gLayer->memory;
  gLayer->buckets = memory.Alloc(kBuckets * 4);
  // Alloc does not clear its bytes, and a chain head must be 0 to end a search. The error names
  // are interned after this because that walks the chains.
  std::memset(memory.At(gLayer->buckets), 0, kBuckets * 4);
  std::memset(gLayer->errors, 0, sizeof gLayer->errors);
  for (int i = 0; i < kErrorNames; ++i) gLayer->errors[i] = GFPSInternNameText(kErrorNameTexts[i]);
}

void GFPostScriptStop() {
  if (gStartCount <= 0 || --gStartCount > 0) return;
  StopObjectLayer();
}

const char* GFPSErrorName(int32_t code) {
  const char* name = nullptr;
  // Without a layer the static text serves, so codes have names before the start and after the
  // stop too.
  if (code >= 0 && code < kErrorNames) name = gLayer ? GFPSNameText(gLayer->errors[code]) : kErrorNameTexts[code];
  return name && *name ? name : "unknownerror";
}

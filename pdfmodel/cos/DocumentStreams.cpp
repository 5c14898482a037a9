#include "pdfmodel/cos/DocumentStreams.h"

#include <cstring>
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/cos/XAFilter.h"

namespace {
bool IsNamed(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && std::strcmp(ASAtomGetString(CosNameValue(obj)), name) == 0;
}
bool IsFlate(CosObj obj) { return IsNamed(obj, "FlateDecode") || IsNamed(obj, "Fl"); }
bool IsAsciiFilter(CosObj obj) {
  return IsNamed(obj, "ASCIIHexDecode") || IsNamed(obj, "ASCII85Decode") || IsNamed(obj, "AHx") ||
         IsNamed(obj, "A85");
}

// Whether the stream's data is printable 7-bit text (line breaks allowed);
// false when the host cannot read it.
bool ReadAsciiData(CosObj stream, bool& ascii) {
  ascii = true;
  ASStm stm = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    stm = CosStreamOpenStm(stream, cosOpenRaw);
    if (stm == nullptr) return;
    char buffer[4096];
    ASInt32 n = 0;
    while (ascii && (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0) {
      for (ASInt32 i = 0; i < n && ascii; ++i) {
        const auto byte = static_cast<unsigned char>(buffer[i]);
        if (byte > 0x7F || (byte < 0x20 && byte != 0x0A && byte != 0x0D)) ascii = false;
      }
    }
  });
  if (stm != nullptr) RunInHostFrame([&] { ASStmClose(stm); });
  return error == 0;
}

int32_t FilterBit(CosObj name) {
  static const struct {
    const char* name;
    int32_t bit;
  } kBits[] = {{"ASCIIHexDecode", 1}, {"ASCII85Decode", 2}, {"CCITTFaxDecode", 4}, {"DCTDecode", 8},
               {"FlateDecode", 16},   {"LZWDecode", 32},    {"RunLengthDecode", 64}, {"JPXDecode", 256}};
  for (const auto& b : kBits)
    if (IsNamed(name, b.name)) return b.bit;
  return 512;
}

void CollectFilter(CosObj name, StreamScanResult& out) {
  if (CosObjGetType(name) != CosName) return;
  const int32_t bit = FilterBit(name);
  if (bit > 2) out.compressed = true;
  for (int32_t known : out.filterBits)
    if (known == bit) return;
  out.filterBits.push_back(bit);
}

// Judges one stream into the result.
void JudgeStream(CosObj stream, StreamScanResult& out, const StreamScanOptions& options) {
  out.anyStream = true;
  CosObj filter = CosDictGet(CosStreamDict(stream), ASAtomFromString("Filter"));
  if (options.collectFilters) {
    if (CosObjGetType(filter) == CosArray) {
      for (ASInt32 i = 0, n = CosArrayLength(filter); i < n; ++i) CollectFilter(CosArrayGet(filter, i), out);
    } else {
      CollectFilter(filter, out);
    }
  }
  if (!out.allAscii) return;
  if (CosObjGetType(filter) == CosArray) filter = CosArrayLength(filter) > 0 ? CosArrayGet(filter, 0) : CosNewNull();
  switch (CosObjGetType(filter)) {
    case CosName:
      if (!IsNamed(filter, "ASCIIHexDecode") && !IsNamed(filter, "ASCII85Decode")) out.allAscii = false;
      return;
    case CosNull: {
      if (!options.testUnfilteredData) return;
      bool ascii = true;
      if (!ReadAsciiData(stream, ascii)) out.unreadable = true;
      if (!ascii) out.allAscii = false;
      return;
    }
    default:
      return;
  }
}
}  // namespace

bool IsStreamCompressed(CosObj streamDict) {
  if (CosObjGetType(streamDict) != CosDict) return false;
  const CosObj filter = CosDictGet(streamDict, ASAtomFromString("Filter"));
  if (CosObjGetType(filter) == CosName) return IsNamed(filter, "FlateDecode");
  if (CosObjGetType(filter) != CosArray) return false;
  const ASInt32 n = CosArrayLength(filter);
  if (n == 1) return IsFlate(CosArrayGet(filter, 0));
  if (n == 2) return IsAsciiFilter(CosArrayGet(filter, 0)) && IsFlate(CosArrayGet(filter, 1));
  return false;
}

bool AreContentsCompressed(PDDoc doc) {
  const ASInt32 pages = PDDocGetNumPages(doc);
  for (ASInt32 i = 0; i < pages; ++i) {
    bool pass = false;
    PDPage page = nullptr;
    const ASInt32 error = RunInHostFrame([&] {
      page = PDDocAcquirePage(doc, i);
      const CosObj dict = PDPageGetCosObj(page);
      if (CosObjGetType(dict) != CosDict) {
        pass = true;
        return;
      }
      const CosObj contents = CosDictGet(dict, ASAtomFromString("Contents"));
      if (CosObjGetType(contents) == CosStream) {
        pass = IsStreamCompressed(CosStreamDict(contents));
      } else if (CosObjGetType(contents) == CosArray) {
        pass = true;
        for (ASInt32 k = 0; pass && k < CosArrayLength(contents); ++k) {
          const CosObj part = CosArrayGet(contents, k);
          pass = CosObjGetType(part) == CosStream && IsStreamCompressed(CosStreamDict(part));
        }
      }
    });
    if (page != nullptr) PDPageRelease(page);
    if (error != 0 || !pass) return false;
  }
  return true;
}

namespace {
// The walk of ScanDocumentStreams; false when the host failed around it.
bool Scan(PDDoc doc, StreamScanResult& out, const StreamScanOptions& options) {
  out = StreamScanResult();
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj root = CosDocGetRoot(PDDocGetCosDoc(doc));
    if (CosObjGetType(root) != CosDict) return;
    const ASAtom metadata = ASAtomFromString("Metadata");
    // A stack: entries are pushed last first so that they are met in order.
    std::vector<CosObj> pending, items;
    GArray<CosDictEntry> entries;
    CollectSortedDictEntries(root, entries);
    CosObjIdSet visited;
    visited.Insert(CosObjGetID(root));
    for (int32_t i = entries.Count(); i-- > 0;) {
      if (entries[i].key != static_cast<int32_t>(metadata)) {
        pending.push_back(entries[i].value);
      } else if (const ASInt32 id = CosObjGetID(entries[i].value); id != 0) {
        // Counted as visited: the metadata stream is left out wherever else
        // it is reached from.
        visited.Insert(id);
      }
    }
    while (!pending.empty()) {
      const CosObj obj = pending.back();
      pending.pop_back();
      // Only containers lead on; a direct object has the number 0.
      const CosType type = CosObjGetType(obj);
      if (type != CosStream && type != CosDict && type != CosArray) continue;
      if (const ASInt32 id = CosObjGetID(obj); id != 0 && !visited.Insert(id)) continue;
      switch (type) {
        case CosStream:
          JudgeStream(obj, out, options);
          break;
        case CosDict:
          entries.RemoveAll();
          CollectSortedDictEntries(obj, entries);
          for (int32_t i = entries.Count(); i-- > 0;) pending.push_back(entries[i].value);
          break;
        default:
          items.clear();
          AppendCosArrayItems(obj, items);
          pending.insert(pending.end(), items.rbegin(), items.rend());
          break;
      }
    }
  });
  if (options.collectFilters && out.filterBits.empty()) out.filterBits.push_back(0);
  return error == 0 && !out.unreadable;
}

constexpr uint8_t kOldWalk = 1, kCompressedWalk = 2, kScanWalk = 4;

// The walks of one document and read round: the full stream scan (filters
// collected, unfiltered data read) and the storage facts, each once made.
struct KeptWalks {
  CosDoc doc = nullptr;
  uint32_t round = 0;
  bool scanKept = false, scanRead = false;
  StreamScanResult scan;
  bool factsKept = false, factsWalked = false;
  DocumentStorageFacts facts;
};
KeptWalks gKept;

KeptWalks& KeptFor(CosDoc doc, uint32_t round) {
  if (gKept.doc != doc || gKept.round != round) {
    gKept = KeptWalks();
    gKept.doc = doc;
    gKept.round = round;
  }
  return gKept;
}

// The storage walks and, with kScanWalk, the stream scan at once: a stack
// entry carries the walks that reach it that way, each walk enters an
// indirect object once, and each meets its objects in the order it meets
// them alone (the catalog's entries in key order, an array's in order).
bool WalkStorage(CosObj catalog, uint8_t walks, DocumentStorageFacts& facts, StreamScanResult& scan) {
  const auto metadata = static_cast<int32_t>(ASAtomFromString("Metadata"));
  StreamScanOptions full;
  full.collectFilters = true;
  struct Pending {
    CosObj obj;
    uint8_t walks;
  };
  CosObjIdSet visited[3];
  std::vector<Pending> pending{{catalog, walks}};
  std::vector<CosObj> items;
  GArray<CosDictEntry> entries;
  // The scan leaves out the catalog's metadata, wherever else it is
  // reached from; the old stream search every "Metadata" entry.
  const auto pushEntries = [&](CosObj dict, uint8_t from, bool catalogEntries) {
    entries.RemoveAll();
    CollectSortedDictEntries(dict, entries);
    for (int32_t i = entries.Count(); i-- > 0;) {
      uint8_t to = from;
      if (entries[i].key == metadata) {
        to &= ~kOldWalk;
        if (catalogEntries && (to & kScanWalk)) {
          to &= ~kScanWalk;
          if (const ASInt32 id = CosObjGetID(entries[i].value); id != 0) visited[2].Insert(id);
        }
      }
      if (to != 0) pending.push_back({entries[i].value, to});
    }
  };
  facts = DocumentStorageFacts();
  scan = StreamScanResult();
  const bool askCompressed = (walks & kCompressedWalk) != 0;
  const ASInt32 error = RunInHostFrame([&] {
    bool atCatalog = true;
    while (!pending.empty()) {
      // Without the scan nothing more is to be found once an accepting
      // search found an old stream (a stricter one found it too) and a
      // compressed object is found.
      if (!(walks & kScanWalk) && facts.oldStream[1] && (facts.compressed || !askCompressed)) break;
      const Pending at = pending.back();
      pending.pop_back();
      uint8_t active = at.walks;
      const ASInt32 id = CosObjGetID(at.obj);
      if (id != 0) {
        for (int w = 0; w < 3; ++w)
          if ((active & (1 << w)) && !visited[w].Insert(id)) active &= ~(1 << w);
        if (active == 0) continue;
      }
      const CosType type = CosObjGetType(at.obj);
      if (type == CosStream) {
        if (active & kOldWalk) {
          facts.oldStream[0] = facts.oldStream[0] || IsOldStream(at.obj, false);
          facts.oldStream[1] = facts.oldStream[1] || IsOldStream(at.obj, true);
        }
        if (active & kScanWalk) JudgeStream(at.obj, scan, full);
        // The scan does not enter a stream; the dictionary is a direct part
        // of it, not stored on its own.
        active &= ~kScanWalk;
        const CosObj dict = CosStreamDict(at.obj);
        if (active != 0 && CosObjGetType(dict) == CosDict) pushEntries(dict, active, false);
        continue;
      }
      if ((active & kCompressedWalk) && id != 0 && !facts.compressed && StoredCompressed(at.obj))
        facts.compressed = true;
      if (type == CosDict) {
        pushEntries(at.obj, active, atCatalog);
      } else if (type == CosArray) {
        items.clear();
        AppendCosArrayItems(at.obj, items);
        for (size_t i = items.size(); i-- > 0;) pending.push_back({items[i], active});
      }
      atCatalog = false;
    }
  });
  if (scan.filterBits.empty()) scan.filterBits.push_back(0);
  return error == 0;
}
}  // namespace

bool IsOldStream(CosObj stream, bool acceptUnfiltered) {
  constexpr int32_t kCurrent = kFilterCCITTFax | kFilterDCT | kFilterFlate | kFilterJBIG2 | kFilterJPX;
  const CosObj filter = CosDictGet(CosStreamDict(stream), ASAtomFromString("Filter"));
  switch (CosObjGetType(filter)) {
    case CosNull:
      return !acceptUnfiltered;
    case CosName:
      return (FilterTypeOfCosName(filter) & kCurrent) == 0;
    case CosArray: {
      const ASInt32 n = CosArrayLength(filter);
      if (n == 0) return !acceptUnfiltered;
      for (ASInt32 i = 0; i < n; ++i) {
        const CosObj element = CosArrayGet(filter, i);
        if (CosObjGetType(element) == CosName && (FilterTypeOfCosName(element) & kCurrent) != 0) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

bool StoredCompressed(CosObj object) {
  bool compressed = false;
  RunInHostFrame([&] { compressed = CosObjIsCompressed(object) != 0; });
  return compressed;
}

bool ScanDocumentStreams(PDDoc doc, StreamScanResult& out, const StreamScanOptions& options) {
  const CosDoc cos = PDDocGetCosDoc(doc);
  const uint32_t round = options.testUnfilteredData ? CosReadRound(cos) : 0;
  if (round == 0) return Scan(doc, out, options);
  KeptWalks& kept = KeptFor(cos, round);
  if (!kept.scanKept) {
    StreamScanOptions full;
    full.collectFilters = true;
    kept.scanRead = Scan(doc, kept.scan, full);
    kept.scanKept = true;
  }
  // A scan that failed may have stopped elsewhere had it not looked at the
  // filters: a caller that does not ask for them has its own.
  if (!kept.scanRead && !options.collectFilters) return Scan(doc, out, options);
  out = kept.scan;
  if (!options.collectFilters) {
    out.filterBits.clear();
    out.compressed = false;
  }
  return kept.scanRead;
}

bool DocumentStorageFactsOf(PDDoc doc, DocumentStorageFacts& out) {
  const CosDoc cos = PDDocGetCosDoc(doc);
  const uint32_t round = CosReadRound(cos);
  if (round == 0) return false;
  KeptWalks& kept = KeptFor(cos, round);
  if (!kept.factsKept) {
    kept.factsKept = true;
    const CosObj catalog = CosDocGetRoot(cos);
    if (CosObjGetType(catalog) == CosDict) {
      const bool withScan = !kept.scanKept;
      const uint8_t walks = kOldWalk | (HostIsAtLeast6() ? kCompressedWalk : 0) | (withScan ? kScanWalk : 0);
      StreamScanResult scan;
      kept.factsWalked = WalkStorage(catalog, walks, kept.facts, scan);
      // A broken walk leaves the scan to be made on its own.
      if (withScan && kept.factsWalked) {
        kept.scan = scan;
        kept.scanRead = !scan.unreadable;
        kept.scanKept = true;
      }
    }
  }
  out = kept.facts;
  return kept.factsWalked;
}

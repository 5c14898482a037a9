#include "pdfmodel/cos/DocumentStreams.h"

#include <cstring>
#include <vector>

#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"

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

// The last full scan (filters collected, unfiltered data read) and the
// document and read round it holds for.
struct KeptScan {
  CosDoc doc = nullptr;
  uint32_t round = 0;
  bool read = false;
  StreamScanResult result;
};
KeptScan gKept;
}  // namespace

bool ScanDocumentStreams(PDDoc doc, StreamScanResult& out, const StreamScanOptions& options) {
  const CosDoc cos = PDDocGetCosDoc(doc);
  const uint32_t round = options.testUnfilteredData ? CosReadRound(cos) : 0;
  if (round == 0) return Scan(doc, out, options);
  if (gKept.doc != cos || gKept.round != round) {
    StreamScanOptions full;
    full.collectFilters = true;
    gKept = KeptScan();
    gKept.read = Scan(doc, gKept.result, full);
    gKept.doc = cos;
    gKept.round = round;
  }
  // A scan that failed may have stopped elsewhere had it not looked at the
  // filters: a caller that does not ask for them has its own.
  if (!gKept.read && !options.collectFilters) return Scan(doc, out, options);
  out = gKept.result;
  if (!options.collectFilters) {
    out.filterBits.clear();
    out.compressed = false;
  }
  return gKept.read;
}

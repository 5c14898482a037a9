#include "pdfmodel/cos/DocumentStreams.h"

#include <cstring>
#include <unordered_set>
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

bool ScanDocumentStreams(PDDoc doc, StreamScanResult& out, const StreamScanOptions& options) {
  out = StreamScanResult();
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj root = CosDocGetRoot(PDDocGetCosDoc(doc));
    if (CosObjGetType(root) != CosDict) return;
    const ASAtom metadata = ASAtomFromString("Metadata");
    // A stack: entries are pushed last first so that they are met in order.
    std::vector<CosObj> pending;
    GArray<CosDictEntry> entries;
    CollectSortedDictEntries(root, entries);
    std::unordered_set<ASInt32> visited;
    visited.insert(CosObjGetID(root));
    for (int32_t i = entries.Count(); i-- > 0;) {
      if (entries[i].key != static_cast<int32_t>(metadata)) {
        pending.push_back(entries[i].value);
      } else if (CosObjIsIndirect(entries[i].value)) {
        // Counted as visited: the metadata stream is left out wherever else
        // it is reached from.
        visited.insert(CosObjGetID(entries[i].value));
      }
    }
    while (!pending.empty()) {
      const CosObj obj = pending.back();
      pending.pop_back();
      if (CosObjIsIndirect(obj) && !visited.insert(CosObjGetID(obj)).second) continue;
      switch (CosObjGetType(obj)) {
        case CosStream:
          JudgeStream(obj, out, options);
          break;
        case CosDict:
          entries.RemoveAll();
          CollectSortedDictEntries(obj, entries);
          for (int32_t i = entries.Count(); i-- > 0;) pending.push_back(entries[i].value);
          break;
        case CosArray:
          for (ASInt32 i = CosArrayLength(obj); i-- > 0;) pending.push_back(CosArrayGet(obj, i));
          break;
        default:
          break;
      }
    }
  });
  if (options.collectFilters && out.filterBits.empty()) out.filterBits.push_back(0);
  return error == 0 && !out.unreadable;
}

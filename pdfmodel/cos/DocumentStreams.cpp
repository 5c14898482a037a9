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

// The stream's data is printable 7-bit text (line breaks allowed).
bool IsAsciiData(CosObj stream) {
  bool ascii = true;
  RunInHostFrame([&] {
    ASStm stm = CosStreamOpenStm(stream, cosOpenRaw);
    if (stm == nullptr) return;
    char buffer[4096];
    ASInt32 n = 0;
    while (ascii && (n = ASStmRead(buffer, 1, sizeof buffer, stm)) > 0) {
      for (ASInt32 i = 0; i < n && ascii; ++i) {
        const auto byte = static_cast<unsigned char>(buffer[i]);
        if (byte > 0x7F || (byte < 0x20 && byte != 0x0A && byte != 0x0D)) ascii = false;
      }
    }
    ASStmClose(stm);
  });
  return ascii;
}

// Judges one stream into the result.
void JudgeStream(CosObj stream, StreamScanResult& out) {
  out.anyStream = true;
  if (!out.allAscii) return;
  CosObj filter = CosDictGet(CosStreamDict(stream), ASAtomFromString("Filter"));
  if (CosObjGetType(filter) == CosArray) filter = CosArrayLength(filter) > 0 ? CosArrayGet(filter, 0) : CosNewNull();
  switch (CosObjGetType(filter)) {
    case CosName:
      if (!IsNamed(filter, "ASCIIHexDecode") && !IsNamed(filter, "ASCII85Decode")) out.allAscii = false;
      return;
    case CosNull:
      if (!IsAsciiData(stream)) out.allAscii = false;
      return;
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

bool ScanDocumentStreams(PDDoc doc, StreamScanResult& out) {
  out = StreamScanResult();
  const ASInt32 error = RunInHostFrame([&] {
    const CosObj root = CosDocGetRoot(PDDocGetCosDoc(doc));
    if (CosObjGetType(root) != CosDict) return;
    const ASAtom metadata = ASAtomFromString("Metadata");
    std::vector<CosObj> pending;
    for (const CosDictEntry& entry : CosDictEntriesOf(root))
      if (entry.key != static_cast<int32_t>(metadata)) pending.push_back(entry.value);
    std::unordered_set<ASInt32> visited;
    visited.insert(CosObjGetID(root));
    while (!pending.empty()) {
      const CosObj obj = pending.back();
      pending.pop_back();
      if (CosObjIsIndirect(obj) && !visited.insert(CosObjGetID(obj)).second) continue;
      switch (CosObjGetType(obj)) {
        case CosStream:
          JudgeStream(obj, out);
          break;
        case CosDict:
          for (const CosDictEntry& entry : CosDictEntriesOf(obj)) pending.push_back(entry.value);
          break;
        case CosArray:
          for (ASInt32 i = CosArrayLength(obj); i-- > 0;) pending.push_back(CosArrayGet(obj, i));
          break;
        default:
          break;
      }
    }
  });
  return error == 0;
}

/*
 * Copies PDF objects into one chosen target document, writes a stream's decoded data to disk and
 * judges how a document's streams are encoded. The copying functions share one file-wide target:
 * some of them set it, none puts the former one back, and a plain copy works with whatever was set
 * last. The encoding analysis enumerates the catalog, follows values down through dictionaries and
 * arrays, and gathers its findings in one StreamEncodingAnalysis passed by reference. Several
 * steps run inside RunInHostFrame, whose nonzero result marks a host error.
 */
#include "pdfmodel/cos/CosStreamUtilities.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GDayTime.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"

namespace {

CosDoc gCopyTarget = nullptr;


// Rebuilds an object recursively, depth first. Scalars become direct objects of the target, while
// dictionaries, arrays and streams become indirect ones there, even where the source held them
// directly.
struct TargetCopier {
  std::vector<CosObj> inProgress;  // indirect sources on the current path

  // (The object itself is copied when `top` is set, even when indirect in
  // the target.)
  CosObj Copy(CosObj obj, int depth, bool top = false) {
    const CosDoc target = gCopyTarget;
    const bool indirect = CosObjIsIndirect(obj);
    if (indirect && CosObjGetDoc(obj) == target && !top) return obj;
    const CosType type = CosObjGetType(obj);
    switch (type) {
      case CosInteger: return CosNewInteger(target, 0, CosIntegerValue(obj));
      case CosFixed: return CosNewFixed(target, 0, CosFixedValue(obj));
      case CosBoolean: return CosNewBoolean(target, 0, CosBooleanValue(obj));
      case CosName: return CosNewName(target, 0, CosNameValue(obj));
      case CosString: {
        ASInt32 n = 0;
        const char* s = CosStringValue(obj, &n);
        // The bytes are taken out before the host is called again, since it may reuse its string
        // buffer; the explicit length keeps embedded zero bytes.
        const std::string bytes(s, n);
        return CosNewString(target, 0, bytes.data(), n);
      }
      case CosDict:
      case CosArray:
      case CosStream: break;
      default: return CosNewNull();
    }
    // Tested after the scalars, so a number or name just past the limit is still copied and only
    // containers turn into null.
    if (depth > kCosMaxCopyDepth) return CosNewNull();
    if (indirect) {
      // Only the current path is searched, which is enough to break cycles. A foreign object named
      // twice side by side, as in [5 0 R 5 0 R], has left the path by then and is copied twice.
      for (const CosObj& o : inProgress)
        if (o == obj) return CosNewNull();
      inProgress.push_back(obj);
    }
    CosObj result;
    if (type == CosDict) {
      result = CosNewDict(target, 1, 5);
      for (const CosDictEntry& e : CosDictEntriesOf(obj)) CosDictPut(result, e.key, Copy(e.value, depth + 1));
    } else if (type == CosArray) {
      const ASInt32 n = CosArrayLength(obj);
      result = CosNewArray(target, 1, n);
      for (ASInt32 i = 0; i < n; ++i) CosArrayPut(result, i, Copy(CosArrayGet(obj, i), depth + 1));
    } else {
      // The stream's dictionary is made direct, as PDF requires. The data is read raw and handed
      // over with encoding switched off, so the copied Filter entry still describes the bytes.
      const CosObj dict = CosNewDict(target, 0, 3);
      for (const CosDictEntry& e : CosDictEntriesOf(CosStreamDict(obj))) CosDictPut(dict, e.key, Copy(e.value, depth + 1));
      ASStm source = CosStreamOpenStm(obj, cosOpenRaw);
      try {
        result = CosNewStream(target, 1, source, -1, 0, dict, CosNewNull(), -1);
      } catch (...) {
        ASStmClose(source);
        throw;
      }
      ASStmClose(source);
    }
    if (indirect) inProgress.pop_back();
    return result;
  }
};

bool IsName(CosObj obj, const char* name) {
  return CosObjGetType(obj) == CosName && std::strcmp(ASAtomGetString(CosNameValue(obj)), name) == 0;
}
bool IsAsciiFilterName(CosObj obj) { return IsName(obj, "ASCIIHexDecode") || IsName(obj, "ASCII85Decode"); }

}  // namespace

// The depth test comes before the visited test, so an object refused for its depth is not marked
// and can still be examined when a shorter path reaches it. Direct values have no number and are
// limited by depth alone.
void WalkStreamsOfValue(CosObj value, StreamEncodingAnalysis& a, int depth) {
  if (depth > kCosMaxCopyDepth) return;
  if (CosObjIsIndirect(value) && !a.visited.insert(CosObjGetID(value)).second) return;
  switch (CosObjGetType(value)) {
    case CosDict: {
      GArray<CosDictEntry> entries;
      CollectSortedDictEntries(value, entries);
      for (const CosDictEntry& e : entries) WalkStreamsOfValue(e.value, a, depth + 1);
      break;
    }
    case CosArray:
      for (ASInt32 i = 0, n = CosArrayLength(value); i < n; ++i) WalkStreamsOfValue(CosArrayGet(value, i), a, depth + 1);
      break;
    case CosStream:
      a.foundStream = true;
      // The frame's result is dropped on purpose of the walk's progress: a host error in one
      // stream ends the examination of that stream, and the walk goes on with the next value.
      RunInHostFrame([&] { ExamineStreamEncoding(value, a); });
      break;
    default: break;
  }
}

ASBool WalkStreamsEnumProc(CosObj, CosObj value, void* analysis) {
  WalkStreamsOfValue(value, *static_cast<StreamEncodingAnalysis*>(analysis), 1);
  return true;
}

// Clears allAscii when the stored bytes are not plain ASCII and sets someBinary when a binary
// filter occurs anywhere in the chain. [/ASCII85Decode /FlateDecode] leaves allAscii true but sets
// someBinary; a lone /FlateDecode changes both.
void ExamineStreamEncoding(CosObj stream, StreamEncodingAnalysis& a) {
  const CosObj filter = CosDictGet(CosStreamDict(stream), ASAtomFromString("Filter"));
  const CosType t = CosObjGetType(filter);
  if (t == CosName) {
    if (a.collect) FilterBitOfName(CosNameValue(filter), a.filters);
    if (!IsAsciiFilterName(filter)) a.allAscii = false, a.someBinary = true;
  } else if (t == CosArray) {
    bool first = true;
    for (ASInt32 i = 0, n = CosArrayLength(filter); i < n; ++i) {
      const CosObj e = CosArrayGet(filter, i);
      if (CosObjGetType(e) != CosName) continue;
      if (a.collect) FilterBitOfName(CosNameValue(e), a.filters);
      // The first filter is the first one undone in decoding, so it alone tells what the stored
      // bytes look like. Entries that are not names are passed over and do not count as the first.
      if (first && !IsAsciiFilterName(e)) a.allAscii = false;
      if (!IsAsciiFilterName(e)) a.someBinary = true;
      first = false;
    }
  } else if (a.allAscii && a.testUnfiltered) {
    // The data is read only while allAscii still holds, because one binary stream has already
    // settled the answer. someBinary stays untouched here, as it speaks of filters.
    ASStm stm = CosStreamOpenStm(stream, cosOpenRaw);
    try {
      unsigned char buffer[4096];
      for (bool done = false; !done;) {
        const ASInt32 n = ASStmRead(reinterpret_cast<char*>(buffer), 1, sizeof buffer, stm);
        if (n <= 0) break;
        for (ASInt32 i = 0; i < n; ++i) {
          const unsigned char c = buffer[i];
          // Accepted are 0x20 to 0x7F, line feed and carriage return. A tab (0x09) counts as
          // binary.
          if (c > 0x7F || (c < 0x20 && c != 0x0A && c != 0x0D)) {
            a.allAscii = false;
            done = true;
            break;
          }
        }
      }
    } catch (...) {
      ASStmClose(stm);
      throw;
    }
    ASStmClose(stm);
  }
}

void SetCosCopyTarget(CosDoc doc) { gCopyTarget = doc; }
CosDoc GetCosCopyTarget() { return gCopyTarget; }

CosObj CopyCosObjToTarget(CosObj obj) {
  TargetCopier copier;
  return copier.Copy(obj, 0);
}

// Passing top copies obj itself although it is already indirect in the target; without it the
// copier would hand back the same object. The copy target stays set to obj's document afterwards.
CosObj CopyCosObjSharing(CosObj obj) {
  gCopyTarget = CosObjGetDoc(obj);
  TargetCopier copier;
  return copier.Copy(obj, 0, true);
}

// With useObjectsDocument false the target must have been set before, as CopyStreamDictEntries
// does.
CosObj CloneCosObj(CosObj obj, bool useObjectsDocument) {
  if (useObjectsDocument) gCopyTarget = CosObjGetDoc(obj);
  return CopyCosObjToTarget(obj);
}

// Entries that target already has win over those of the stream. A host error ends the loop, and
// what was put before it stays in target.
void CopyStreamDictEntries(CosObj stream, CosObj target, const GArray<ASAtom>& excluded) {
  gCopyTarget = CosObjGetDoc(target);
  RunInHostFrame([&] {
    for (const CosDictEntry& e : CosDictEntriesOf(CosStreamDict(stream))) {
      if (excluded.IndexOf(e.key) >= 0 || CosDictKnown(target, e.key)) continue;
      CosDictPut(target, e.key, CloneCosObj(e.value, false));
    }
  });
}

void SetLastModified(CosObj dict) {
  GDayTime now;
  now.SetNow();
  GBytes text;
  now.ToPDFString(text);
  const char* d = reinterpret_cast<const char*>(text.Data());
  CosDictPut(dict, ASAtomFromString("LastModified"),
             CosNewString(CosObjGetDoc(dict), 0, d != nullptr ? d : "", text.Length()));
}

bool WriteStreamToFile(CosObj stream, const GFile& file, const GFileType*) {
  GText nativeText;
  file.GetNativePath(nativeText);
  const GBytes native = PlatformBytes(nativeText);
  if (native.IsEmpty()) return false;
  const std::string finalPath(native.CStr());
  const std::string tempPath = finalPath + ".part~";
  // Clears away a leftover of an earlier attempt, so that the new data does not meet old content.
  std::remove(tempPath.c_str());
  bool ok = false;
  ASFileSys fs = ASGetDefaultFileSys();
  ASPathName path = ASFileSysCreatePathName(fs, ASAtomFromString("Cstring"), tempPath.c_str(), nullptr);
  if (path == nullptr) return false;
  ASFile out = nullptr;
  // The handles live outside the frame, and each is set to null once closed, so the cleanup after
  // an error closes just what is still open.
  ASStm data = nullptr, writer = nullptr;
  const ASInt32 error = RunInHostFrame([&] {
    if (ASFileSysOpenFile(fs, path, ASFILE_WRITE | ASFILE_CREATE, &out) != 0 || out == nullptr) return;
    data = CosStreamOpenStm(stream, cosOpenFiltered);
    writer = ASFileStmWrOpen(out, 0);
    char buffer[4096];
    bool complete = true;
    for (;;) {
      const ASInt32 n = ASStmRead(buffer, 1, sizeof buffer, data);
      if (n <= 0) break;
      if (ASStmWrite(buffer, 1, n, writer) != n) {
        complete = false;
        break;
      }
    }
    ASStmClose(writer);
    writer = nullptr;
    ASStmClose(data);
    data = nullptr;
    // The result of closing counts too, since buffered data may reach the disk only then.
    const ASErrorCode closed = ASFileClose(out);
    out = nullptr;
    ok = complete && closed == 0;
  });
  if (error != 0) {
    ok = false;
    RunInHostFrame([&] {
      if (writer != nullptr) ASStmClose(writer);
      if (data != nullptr) ASStmClose(data);
      if (out != nullptr) ASFileClose(out);
    });
  }
  ASFileSysReleasePath(fs, path);
  if (ok) ok = std::rename(tempPath.c_str(), finalPath.c_str()) == 0;
  if (!ok) std::remove(tempPath.c_str());
  return ok;
}

// ---- encoding analysis ------------------------------------------------------

bool IsFlateEncodedStreamDict(CosObj dict) {
  const ASAtom key = ASAtomFromString("Filter");
  if (!CosDictKnown(dict, key)) return false;
  const CosObj f = CosDictGet(dict, key);
  if (CosObjGetType(f) == CosName) return IsName(f, "FlateDecode");
  if (CosObjGetType(f) != CosArray) return false;
  const ASInt32 n = CosArrayLength(f);
  auto flate = [](CosObj e) { return IsName(e, "FlateDecode") || IsName(e, "Fl"); };
  // Accepted chains are Flate alone or an ASCII filter followed by Flate. [/ASCII85Decode
  // /FlateDecode] passes, while [/FlateDecode /DCTDecode] and chains of three do not.
  if (n == 1) return flate(CosArrayGet(f, 0));
  if (n == 2) {
    const CosObj first = CosArrayGet(f, 0);
    const bool ascii = IsName(first, "ASCIIHexDecode") || IsName(first, "ASCII85Decode") || IsName(first, "AHx") ||
                       IsName(first, "A85");
    return ascii && flate(CosArrayGet(f, 1));
  }
  return false;
}

// A page without Contents fails, and so does one that raises a host error. An empty Contents array
// passes because its loop never runs, and a document without pages gives true.
bool AllPageContentsFlate(PDDoc doc) {
  const ASInt32 pages = PDDocGetNumPages(doc);
  for (ASInt32 i = 0; i < pages; ++i) {
    bool pass = false;
    const ASInt32 error = RunInHostFrame([&] {
      PDPage page = PDDocAcquirePage(doc, i);
      const CosObj dict = PDPageGetCosObj(page);
      if (CosObjGetType(dict) != CosDict) {
        pass = true;
      } else {
        const CosObj contents = CosDictGet(dict, ASAtomFromString("Contents"));
        if (CosObjGetType(contents) == CosStream) {
          pass = IsFlateEncodedStreamDict(CosStreamDict(contents));
        } else if (CosObjGetType(contents) == CosArray) {
          pass = true;
          for (ASInt32 k = 0, n = CosArrayLength(contents); k < n && pass; ++k) {
            const CosObj s = CosArrayGet(contents, k);
            pass = CosObjGetType(s) == CosStream && IsFlateEncodedStreamDict(CosStreamDict(s));
          }
        }
      }
      PDPageRelease(page);
    });
    if (error != 0 || !pass) return false;
  }
  return true;
}

void FilterBitOfName(ASAtom name, GArray<int32_t>& filters) {
  static const struct {
    const char* name;
    int32_t bit;
  } kBits[] = {{"ASCIIHexDecode", 1}, {"ASCII85Decode", 2}, {"CCITTFaxDecode", 4}, {"DCTDecode", 8},
               {"FlateDecode", 16},   {"LZWDecode", 32},    {"RunLengthDecode", 64}, {"JPXDecode", 256}};
  const char* text = ASAtomGetString(name);
  // Stands for a filter name that is not in the table.
  int32_t bit = 512;
  for (const auto& b : kBits)
    if (std::strcmp(b.name, text) == 0) bit = b.bit;
  AddUniqueInt(bit, filters);
}

void AddUniqueInt(int32_t value, GArray<int32_t>& values) {
  // Values keep the order of their first appearance and are not merged into one mask: FlateDecode,
  // DCTDecode, FlateDecode gives the list 16, 8.
  for (int i = values.Count() - 1; i >= 0; --i)
    if (values[i] == value) return;
  values.Append(value);
}

bool AnalyseStreamEncoding(PDDoc doc, GArray<int32_t>& filters, bool& allAscii, bool& someBinaryFilter,
                           bool collectFilters, bool testUnfilteredData, bool skipMetadata) {
  StreamEncodingAnalysis a;
  a.collect = collectFilters;
  a.testUnfiltered = testUnfilteredData;
  const CosDoc cosDoc = PDDocGetCosDoc(doc);
  if (skipMetadata) {
    CosObj metadata;
    // Marking the metadata stream as visited beforehand makes the walk pass it by. This works
    // through the object number, so it applies to an indirect stream only.
    if (GetMetadataStream(cosDoc, metadata) && CosObjIsIndirect(metadata)) a.visited.insert(CosObjGetID(metadata));
  }
  CosObj catalog;
  if (GetDocumentDict(doc, 2, catalog, CosDict)) {
    if (CosObjIsIndirect(catalog)) a.visited.insert(CosObjGetID(catalog));
    // The Cos copy module's callback; the step itself while the library is
    // not started.
    const ASCallback callback = CosStreamWalkCallback();
    CosObjEnum(catalog, callback != nullptr ? reinterpret_cast<CosObjEnumProc>(callback) : &WalkStreamsEnumProc, &a);
  }
  filters.RemoveAll();
  filters.AppendArray(a.filters);
  // The list is never handed back empty: a single 0 means that no filter was collected, which is
  // also the result when collecting was off.
  if (filters.IsEmpty()) filters.Append(0);
  allAscii = a.allAscii;
  someBinaryFilter = a.someBinary;
  return a.foundStream;
}

std::unique_ptr<ASUns8[]> GetImageData(PDEImage image, ASUns32& length, bool& encoded) {
  std::unique_ptr<ASUns8[]> buffer;
  ASUns32 size = 0;
  bool isEncoded = false;
  const ASInt32 error = RunInHostFrame([&] {
    ASUns32 encodedLength = 0;
    isEncoded = PDEImageDataIsEncoded(image, &encodedLength) != 0;
    size = isEncoded ? encodedLength : static_cast<ASUns32>(PDEImageGetDataLen(image));
    // At least one byte is allocated, so the host gets a real address even for an image of size
    // zero.
    buffer.reset(new ASUns8[size > 0 ? size : 1]);
    PDEImageGetData(image, isEncoded ? kPDEImageEncodedData : 0, buffer.get());
  });
  if (error != 0) {
    // The buffer is released before the error is raised again, because control does not come back
    // from there. length and encoded keep the caller's values in that case.
    buffer.reset();
    ASRaise(error);
  }
  length = size;
  encoded = isEncoded;
  return buffer;
}

// The verdict is in allAscii; the return value tells whether a stream was found at all. Without
// streams the result is false with allAscii true.
bool DocumentIsAscii(PDDoc doc, bool& allAscii, bool skipMetadata) {
  GArray<int32_t> filters;
  bool someBinary = false;
  return AnalyseStreamEncoding(doc, filters, allAscii, someBinary, false, true, skipMetadata);
}

#include "operations/fixes/XACosFilterWalker.h"

#include <vector>

#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "color/XAImageConversion.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAFilter.h"

namespace {
constexpr ASInt32 kBlockSize = 4096;

ASAtom FilterKey() { return ASAtomFromString("Filter"); }
ASAtom ParmsKey() { return ASAtomFromString("DecodeParms"); }
ASAtom LengthKey() { return ASAtomFromString("Length"); }

bool IsNull(CosObj obj) { return CosObjGetType(obj) == CosNull; }

// A value of "Filter" or "DecodeParms" as a list: a name or a dictionary is
// one entry, an array its elements, anything else nothing.
std::vector<CosObj> AsList(CosObj value) {
  std::vector<CosObj> out;
  switch (CosObjGetType(value)) {
    case CosName:
    case CosDict: out.push_back(value); break;
    case CosArray:
      for (ASInt32 i = 0; i < CosArrayLength(value); ++i) out.push_back(CosArrayGet(value, i));
      break;
    default: break;
  }
  return out;
}

// A copy in doc. Within its own document an object is copied without what
// it refers to, so that a rewritten stream shares its colour spaces, masks
// and resources with the rest of the document instead of duplicating them.
CosObj Copy(CosObj obj, CosDoc doc) {
  if (IsNull(obj)) return CosNewNull();
  if (CosObjGetDoc(obj) == doc) return CosObjCopy(obj, doc, false);
  return CopyCosObjToDoc(obj, doc, false);
}

void PutOrRemove(CosObj dict, ASAtom key, CosObj value) {
  if (IsNull(value))
    CosDictRemove(dict, key);
  else
    CosDictPut(dict, key, value);
}

// Puts a filter chain into a dictionary: one filter as a name (with its
// parameters when it has some), several as arrays; DecodeParms only when
// an entry is not null.
void PutChain(CosObj dict, CosDoc doc, const std::vector<CosObj>& names, const std::vector<CosObj>& parms) {
  bool anyParms = false;
  for (CosObj p : parms) anyParms = anyParms || !IsNull(p);
  if (names.empty()) {
    CosDictRemove(dict, FilterKey());
    CosDictRemove(dict, ParmsKey());
    return;
  }
  if (names.size() == 1) {
    CosDictPut(dict, FilterKey(), names[0]);
    PutOrRemove(dict, ParmsKey(), parms[0]);
    return;
  }
  const CosObj nameArray = CosNewArray(doc, false, static_cast<ASInt32>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) CosArrayPut(nameArray, static_cast<ASInt32>(i), names[i]);
  CosDictPut(dict, FilterKey(), nameArray);
  if (!anyParms) {
    CosDictRemove(dict, ParmsKey());
    return;
  }
  const CosObj parmArray = CosNewArray(doc, false, static_cast<ASInt32>(parms.size()));
  for (size_t i = 0; i < parms.size(); ++i) CosArrayPut(parmArray, static_cast<ASInt32>(i), parms[i]);
  CosDictPut(dict, ParmsKey(), parmArray);
}

// Gives the stream its own Filter and DecodeParms back, whatever happens
// while its data is read.
class FilterEntriesRestorer {
 public:
  FilterEntriesRestorer(CosObj dict, CosObj filter, CosObj parms) : fDict(dict), fFilter(filter), fParms(parms) {}
  ~FilterEntriesRestorer() {
    if (fDone) return;
    RunInHostFrame([&] { Restore(); });
  }
  void Restore() {
    fDone = true;
    PutOrRemove(fDict, FilterKey(), fFilter);
    PutOrRemove(fDict, ParmsKey(), fParms);
  }

 private:
  CosObj fDict, fFilter, fParms;
  bool fDone = false;
};

// Closes a host stream unless it was closed already.
class StreamCloser {
 public:
  explicit StreamCloser(ASStm stm) : fStm(stm) {}
  ~StreamCloser() {
    if (fStm != nullptr) RunInHostFrame([&] { ASStmClose(fStm); });
  }
  void Close() {
    ASStm s = fStm;
    fStm = nullptr;
    ASStmClose(s);
  }

 private:
  ASStm fStm;
};
}  // namespace

bool XACosFilterWalker::Run(CosObj stream, CosObj& result, CosDoc doc, bool keepAscii, bool asciiAlways,
                            bool skipUnfiltered) {
  result = stream;
  if (CosObjGetType(stream) != CosStream) return false;
  CosObj metadata;
  if (GetMetadataStream(doc, metadata) && CosObjEqual(metadata, stream)) return false;

  const CosObj dict = CosStreamDict(stream);
  const CosObj oldFilter = Copy(CosDictGet(dict, FilterKey()), doc);
  const CosObj oldParms = Copy(CosDictGet(dict, ParmsKey()), doc);
  const std::vector<CosObj> names = AsList(oldFilter);
  std::vector<CosObj> parms = AsList(oldParms);
  const int n = static_cast<int>(names.size());
  if (n == 0 && skipUnfiltered) return false;
  parms.resize(names.size(), CosNewNull());

  // The scan in decoding order: where the filters that must stay begin
  // (cut), whether the data needs Flate, and whether a weak filter or an
  // ASCII layer comes first.
  bool asciiFirst = false, needsFlate = true, weak = false, otherBefore = false;
  int cut = -1;
  for (int i = 0; i < n; ++i) {
    XAFilter filter(0, kFilterParamUnset);
    filter.SetFromCosName(names[static_cast<size_t>(i)]);
    const int32_t type = filter.Type();
    bool stop = false;
    switch (type) {
      case kFilterASCIIHex:
      case kFilterASCII85:
        if (!otherBefore) asciiFirst = true;
        break;
      case kFilterCCITTFax:
      case kFilterDCT:
      case kFilterFlate:
        if (needsFlate) {
          needsFlate = false;
          cut = i;
        }
        break;
      case kFilterLZW:
      case kFilterRunLength:
        needsFlate = true;
        weak = true;
        break;
      case kFilterJBIG2:
      case kFilterJPX:
        needsFlate = false;
        cut = i;
        stop = true;
        break;
      default:
        needsFlate = true;
        cut = i;
        stop = true;
        break;
    }
    if (type != kFilterASCIIHex && type != kFilterASCII85) otherBefore = true;
    if (stop) break;
  }
  const bool rewrite = needsFlate || weak || (asciiAlways && !asciiFirst) || (!asciiAlways && !keepAscii && asciiFirst);
  if (!rewrite) return false;

  std::vector<CosObj> newNames;
  if (asciiAlways || (keepAscii && asciiFirst)) newNames.push_back(CosNewName(doc, false, ASAtomFromString("ASCII85Decode")));
  if (needsFlate) newNames.push_back(CosNewName(doc, false, ASAtomFromString("FlateDecode")));

  FilterEntriesRestorer restorer(dict, oldFilter, oldParms);
  XATempImageFile temp;
  // The stream's own entries name only the filters before the cut, so that
  // reading it decoded undoes exactly those.
  if (cut >= 0) {
    std::vector<CosObj> readNames, readParms;
    for (int i = 0; i < cut; ++i) {
      readNames.push_back(Copy(names[static_cast<size_t>(i)], doc));
      readParms.push_back(Copy(parms[static_cast<size_t>(i)], doc));
    }
    PutChain(dict, doc, readNames, readParms);
  }

  // The data decoded up to the cut goes through a temporary file.
  temp.Open();
  ASInt32 count = 0;
  {
    const ASStm in = CosStreamOpenStm(stream, cosOpenFiltered);
    StreamCloser closer(in);
    const ASStm out = temp.OpenWrite();
    char block[kBlockSize];
    for (;;) {
      const ASInt32 got = ASStmRead(block, 1, kBlockSize, in);
      if (got <= 0) break;
      ASStmWrite(block, 1, got, out);
      count += got;
    }
    closer.Close();
  }
  const ASStm data = temp.ReopenForReading();

  const CosObj newDict = Copy(dict, doc);
  CosDictRemove(newDict, LengthKey());
  PutChain(newDict, doc, newNames, std::vector<CosObj>(newNames.size(), CosNewNull()));
  result = CosNewStream(doc, true, data, 0, true, newDict, CosNewNull(), count);
  temp.Close();
  restorer.Restore();

  // The filters from the cut on still hold the data: they follow the new
  // ones in the chain.
  if (cut >= 0) {
    std::vector<CosObj> chainNames = newNames, chainParms(newNames.size(), CosNewNull());
    for (int i = cut; i < n; ++i) {
      chainNames.push_back(Copy(names[static_cast<size_t>(i)], doc));
      chainParms.push_back(Copy(parms[static_cast<size_t>(i)], doc));
    }
    PutChain(CosStreamDict(result), doc, chainNames, chainParms);
  }
  return true;
}

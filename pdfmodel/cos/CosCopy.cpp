#include "pdfmodel/cos/CosCopy.h"

#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosCopyRecord.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {

// The objects copied during one top-level copy: indirect sources and their
// copies at the same index, found by the source's document, number and
// generation (what makes two handles the same object).
struct CosCopyMap {
  struct Key {
    ASUns32 doc;
    ASInt32 number, generation;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<uint64_t>()((static_cast<uint64_t>(k.doc) << 32) ^ static_cast<uint32_t>(k.number) ^
                                   (static_cast<uint64_t>(static_cast<uint32_t>(k.generation)) << 44));
    }
  };
  std::vector<CosObj> sources, copies;
  std::unordered_map<Key, size_t, KeyHash> index;
  void Clear() {
    sources.clear();
    copies.clear();
    index.clear();
  }
  static Key KeyOf(CosObj indirect) { return {indirect.a, CosObjGetID(indirect), CosObjGetGeneration(indirect)}; }
  bool Find(CosObj source, CosObj& copy) const {
    if (sources.empty() || !CosObjIsIndirect(source)) return false;
    const auto found = index.find(KeyOf(source));
    if (found == index.end()) return false;
    copy = copies[found->second];
    return true;
  }
  void Enter(CosObj source, CosObj copy) {
    if (!CosObjIsIndirect(source)) return;
    index.emplace(KeyOf(source), sources.size());
    sources.push_back(source);
    copies.push_back(copy);
  }
};

struct CopyState {
  CosCopyMap map;
  std::vector<CosObj> streamsInProgress;       // streams whose dictionary is being copied
  CosCopyFilter filter = nullptr;
  void* filterData = nullptr;
  CosDoc target = nullptr;
  // A shared copy's record of the run: earlier copies are taken from it,
  // and this copy's objects join it when the copy made them all.
  CosCopyRecord* record = nullptr;
  int failures = 0;  // objects of this copy that came out null on an error
};
CopyState gCopy;

bool FindCopy(CosObj source, CosObj& copy) {
  return gCopy.map.Find(source, copy) || (gCopy.record != nullptr && gCopy.record->Find(source, copy));
}
void Enter(CosObj source, CosObj copy) { gCopy.map.Enter(source, copy); }

// One object and what it refers to; a host error raised for this object
// itself passes on (its children recover on their own).
CosObj CopyObject(CosObj obj, CosDoc target, bool indirect, int depth) {
  if (depth > kCosMaxCopyDepth) ASRaise(kErrGeneral);
  const ASBool ind = indirect ? 1 : 0;
  switch (CosObjGetType(obj)) {
    case CosNull: return CosNewNull();
    case CosInteger: return CosNewInteger(target, ind, CosIntegerValue(obj));
    case CosFixed: return CosNewFixed(target, ind, CosFixedValue(obj));
    case CosBoolean: return CosNewBoolean(target, ind, CosBooleanValue(obj));
    case CosName: return CosNewName(target, ind, CosNameValue(obj));
    case CosString: {
      ASInt32 n = 0;
      const char* bytes = CosStringValue(obj, &n);
      const GBytes copy(bytes, n);
      CosObj result = CosNewString(target, ind, reinterpret_cast<const char*>(copy.Data()), n);
      CosStringSetHexFlag(result, CosStringGetHexFlag(obj));
      return result;
    }
    case CosDict: {
      CosObj result;
      if (FindCopy(obj, result)) return result;
      bool taken = false;
      if (gCopy.filter != nullptr) {
        CosObj replacement;
        const ASInt32 error =
            RunInHostFrame([&] { taken = gCopy.filter(obj, &replacement, gCopy.filterData) != 0; });
        if (error != 0) taken = false;
        if (taken) result = replacement;
      }
      if (!taken) result = CosNewDict(target, ind, 1);
      Enter(obj, result);
      if (taken) return result;
      for (const CosDictEntry& e : CosDictEntriesOf(obj))
        CosDictPut(result, e.key, CopyCosObjRecursive(e.value, target, CosObjIsIndirect(e.value), depth + 1));
      return result;
    }
    case CosArray: {
      CosObj result;
      if (FindCopy(obj, result)) return result;
      const ASInt32 n = CosArrayLength(obj);
      result = CosNewArray(target, ind, n);
      Enter(obj, result);
      for (ASInt32 i = 0; i < n; ++i) {
        const CosObj e = CosArrayGet(obj, i);
        CosArrayPut(result, i, CopyCosObjRecursive(e, target, CosObjIsIndirect(e), depth + 1));
      }
      return result;
    }
    case CosStream: {
      CosObj result;
      if (FindCopy(obj, result)) return result;
      // A stream reached again through its own dictionary cannot be made
      // before that dictionary is: the inner reference becomes null.
      for (const CosObj& s : gCopy.streamsInProgress)
        if (CosObjEqual(s, obj)) return CosNewNull();
      // The dictionary is copied as part of the stream: a stream without its
      // own dictionary's copy fails as a whole.
      gCopy.streamsInProgress.push_back(obj);
      CosObj dict;
      try {
        const CosObj sourceDict = CosStreamDict(obj);
        dict = CopyObject(sourceDict, target, CosObjIsIndirect(sourceDict), depth + 1);
      } catch (...) {
        gCopy.streamsInProgress.pop_back();
        throw;
      }
      gCopy.streamsInProgress.pop_back();
      ASStm source = CosStreamOpenStm(obj, cosOpenRaw);
      try {
        result = CosNewStream(target, 1, source, -1, 0, dict, CosNewNull(), -1);
      } catch (...) {
        ASStmClose(source);
        throw;
      }
      ASStmClose(source);
      Enter(obj, result);
      return result;
    }
    default: return CosNewNull();
  }
}

}  // namespace

CosObj CopyCosObjRecursive(CosObj obj, CosDoc target, bool indirect, int depth) {
  CosObj result;
  // An object whose copy fails is null in its container; the copy of the
  // rest goes on, so one damaged object does not lose what holds it.
  if (RunInHostFrame([&] { result = CopyObject(obj, target, indirect, depth); }) != 0) {
    ++gCopy.failures;
    return CosNewNull();
  }
  return result;
}

namespace {

CosObj CopyTopLevel(CosObj obj, CosDoc target, bool indirect, ASInt32* error, CosCopyRecord* record = nullptr) {
  gCopy.map.Clear();
  gCopy.streamsInProgress.clear();
  gCopy.target = target;
  gCopy.record = record;
  gCopy.failures = 0;
  CosObj result;
  const ASInt32 code = RunInHostFrame([&] { result = CopyObject(obj, target, indirect, 0); });
  // Only a copy made whole is kept: an object that failed once may not
  // fail again, and a container it left unfinished must not be handed out.
  if (record != nullptr && code == 0 && gCopy.failures == 0)
    for (size_t i = 0; i < gCopy.map.sources.size(); ++i) record->Enter(gCopy.map.sources[i], gCopy.map.copies[i]);
  gCopy.map.Clear();
  gCopy.streamsInProgress.clear();
  gCopy.record = nullptr;
  if (error != nullptr) *error = code;
  return code == 0 ? result : CosNewNull();
}

bool NameEquals(CosObj value, const char* text) {
  return CosObjGetType(value) == CosName && std::strcmp(ASAtomGetString(CosNameValue(value)), text) == 0;
}

}  // namespace

CosObj CopyCosObjToDoc(CosObj obj, CosDoc target, bool indirect, ASInt32* error) {
  gCopy.filter = nullptr;
  gCopy.filterData = nullptr;
  return CopyTopLevel(obj, target, indirect, error);
}

CosObj CopyCosObjToDocShared(CosObj obj, CosDoc target, bool indirect, ASInt32* error) {
  gCopy.filter = nullptr;
  gCopy.filterData = nullptr;
  // An indirect object copied as a direct one is not the copy that others
  // referring to it may share.
  const bool shareable = indirect || !CosObjIsIndirect(obj);
  return CopyTopLevel(obj, target, indirect, error, shareable ? CosCopyRecord::For(CosObjGetDoc(obj), target) : nullptr);
}

CosObj CopyCosObjToDocFiltered(CosObj obj, CosDoc target, bool indirect, CosCopyFilter filter,
                               void* filterData, ASInt32* error) {
  gCopy.filter = filter;
  gCopy.filterData = filterData;
  return CopyTopLevel(obj, target, indirect, error);
}

CosDoc CosCopyTargetDoc() { return gCopy.target; }

ASUns8 SkipTypesFilter(CosObj dict, CosObj* result, void* typeNames) {
  const CosObj type = CosDictGet(dict, CosAtoms().type);
  if (CosObjGetType(type) != CosName) return 0;
  const char* text = ASAtomGetString(CosNameValue(type));
  const GBytes name(text, static_cast<int32_t>(std::strlen(text)));
  const auto* list = static_cast<const GArray<GBytes>*>(typeNames);
  for (const GBytes& skip : *list) {
    if (skip == name) {
      *result = CosNewDict(gCopy.target, CosObjIsIndirect(dict), 1);
      return 1;
    }
  }
  return 0;
}

ASUns8 MakeRepositoryLink(CosObj dict, CosObj* result, void* sourceDoc) {
  const CosSharedAtoms& atoms = CosAtoms();
  const CosObj type = CosDictGet(dict, atoms.type);
  if (CosObjGetType(type) != CosName) return 0;
  const ASAtom kind = CosNameValue(type);
  if (kind == atoms.page) {
    const ASInt32 index = PageIndexOfCosObj(*static_cast<PDDoc*>(sourceDoc), dict);
    if (index < 0) return 0;
    const CosObj link = CosNewDict(gCopy.target, CosObjIsIndirect(dict), 1);
    CosDictPut(link, atoms.linkKey, CosNewName(gCopy.target, 1, atoms.page));
    CosDictPut(link, atoms.pageNr, CosNewInteger(gCopy.target, 0, index));
    *result = link;
    return 1;
  }
  if (kind == atoms.catalog) {
    const CosObj link = CosNewDict(gCopy.target, CosObjIsIndirect(dict), 1);
    CosDictPut(link, atoms.linkKey, CosNewName(gCopy.target, 1, atoms.catalog));
    *result = link;
    return 1;
  }
  return 0;
}

ASUns8 ResolveRepositoryLink(CosObj dict, CosObj* result, void* targetDoc) {
  const CosSharedAtoms& atoms = CosAtoms();
  const CosObj link = CosDictGet(dict, atoms.linkKey);
  if (CosObjGetType(link) != CosName) return 0;
  PDDoc doc = *static_cast<PDDoc*>(targetDoc);
  if (NameEquals(link, "Page")) {
    const CosObj nr = CosDictGet(dict, atoms.pageNr);
    if (CosObjGetType(nr) != CosInteger) ASRaise(kErrBadParameter);
    PDPage page = PDDocAcquirePage(doc, CosIntegerValue(nr));
    *result = PDPageGetCosObj(page);
    PDPageRelease(page);
    return 1;
  }
  if (NameEquals(link, "Catalog")) {
    *result = CosDocGetRoot(PDDocGetCosDoc(doc));
    return 1;
  }
  return 0;
}

ASInt32 PageIndexOfCosObj(PDDoc doc, CosObj pageDict) {
  const ASInt32 n = PDDocGetNumPages(doc);
  for (ASInt32 i = 0; i < n; ++i) {
    PDPage page = PDDocAcquirePage(doc, i);
    const CosObj obj = PDPageGetCosObj(page);
    PDPageRelease(page);
    if (CosObjEqual(obj, pageDict)) return i;
  }
  return -1;
}

/*
 * Reads session lists and builds file mapping entries as Cos objects. The readers go through Entry
 * and check the type of what it returns, so a missing or mistyped value is passed over or leaves a
 * default. CollectFileIds and CollectListedFileIds gather ids in use, against which NewFileId
 * finds a free one. New mapping entries are only returned; filing them under an id is left to the
 * caller.
 */
#include "certification/engine/SVSessionList.h"

#include <algorithm>
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"

namespace {
ASAtom Key(const char* name) { return ASAtomFromString(name); }

// Gives null for anything but a dictionary, so lookups can be chained with a single type test at
// the end.
CosObj Entry(CosObj dict, const char* key) {
  return CosObjGetType(dict) == CosDict ? CosDictGet(dict, Key(key)) : CosNewNull();
}

CosObj SystemBytes(CosDoc doc, const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, GetSystemEncoding());
  const char* data = bytes.CStr() ? bytes.CStr() : "";
  return CosNewString(doc, false, data, static_cast<ASInt32>(std::strlen(data)));
}

ASBool CollectKey(CosObj key, CosObj, void* ids) {
  if (CosObjGetType(key) == CosName)
    static_cast<std::vector<std::string>*>(ids)->push_back(ASAtomGetString(CosNameValue(key)));
  // True keeps the enumeration going, also past a key that was skipped.
  return true;
}
}  // namespace

std::vector<std::string> CollectFileIds(CosObj mapping) {
  std::vector<std::string> ids;
  if (CosObjGetType(mapping) == CosDict) CosObjEnum(mapping, &CollectKey, &ids);
  return ids;
}

// With FID0 and FID2 known it returns FID1: gaps are filled first.
std::string NewFileId(const std::vector<std::string>& known) {
  for (int n = 0;; ++n) {
    const std::string id = "FID" + std::to_string(n);
    if (std::find(known.begin(), known.end(), id) == known.end()) return id;
  }
}

void CollectListedFileIds(CosObj molvar, std::vector<std::string>& out) {
  const CosObj sessions = Entry(molvar, "Sessions");
  // The type test comes first in the condition, so the length is never asked of something that is
  // no array.
  for (ASInt32 i = 0; CosObjGetType(sessions) == CosArray && i < CosArrayLength(sessions); ++i) {
    const CosObj id = Entry(CosArrayGet(sessions, i), "FileID");
    if (CosObjGetType(id) == CosName) out.push_back(ASAtomGetString(CosNameValue(id)));
  }
}

// Pass a fresh entry: the stamps and the file id are written only when present, so old values
// would otherwise remain.
bool ReadSessionListEntry(CosObj molvar, int32_t index, SVSessionListEntry& out) {
  const CosObj sessions = Entry(molvar, "Sessions");
  if (CosObjGetType(sessions) != CosArray || index < 0 || index >= CosArrayLength(sessions)) return false;
  const CosObj entry = CosArrayGet(sessions, index);
  if (CosObjGetType(entry) != CosDict) return false;
  const CosObj valid = Entry(entry, "Valid");
  out.valid = CosObjGetType(valid) == CosBoolean && CosBooleanValue(valid);
  const CosObj molvarFlag = Entry(entry, "Molvar");
  out.molvar = CosObjGetType(molvarFlag) == CosBoolean && CosBooleanValue(molvarFlag);
  ASInt32 length = 0;
  const CosObj oldStamp = Entry(entry, "OldStamp");
  if (CosObjGetType(oldStamp) == CosString) {
    const char* bytes = CosStringValue(oldStamp, &length);
    out.oldStamp.assign(bytes, static_cast<size_t>(length));
  }
  const CosObj sessionStamp = Entry(entry, "SessionStamp");
  if (CosObjGetType(sessionStamp) == CosString) {
    const char* bytes = CosStringValue(sessionStamp, &length);
    // A digest of any other length cannot fill the 16 bytes. The entry is still read, but counts
    // as not valid.
    if (length == 16) std::memcpy(out.sessionStamp.data(), bytes, 16);
    else out.valid = false;
  } else {
    out.valid = false;
  }
  const CosObj id = Entry(entry, "FileID");
  if (CosObjGetType(id) == CosName) out.fileId = ASAtomGetString(CosNameValue(id));
  return true;
}

CosObj MakeFileMappingEntry(CosDoc doc, const GFile& file, const GFile& base) {
  GText portable, relative;
  file.GetPortablePath(portable);
  file.GetPathRelativeTo(relative, base);
  const CosObj entry = CosNewDict(doc, true, 5);
  CosDictPut(entry, Key("DIPath"), SystemBytes(doc, portable));
  CosDictPut(entry, Key("RelativeDIPath"), SystemBytes(doc, relative));
  return entry;
}

CosObj MakeFileMappingEntryWithStream(CosDoc doc, const GFile& file, const GFile& base, bool binary, ASFile hostFile) {
  const CosObj entry = MakeFileMappingEntry(doc, file, base);
  // Without a host file the entry names the paths only.
  if (!hostFile) return entry;
  CosObj filter;
  if (binary) {
    filter = CosNewName(doc, false, Key("FlateDecode"));
  } else {
    // Filters are listed in decoding order: ASCII85 is undone first, then Flate.
    filter = CosNewArray(doc, false, 2);
    CosArrayInsert(filter, 0, CosNewName(doc, false, Key("ASCII85Decode")));
    CosArrayInsert(filter, 1, CosNewName(doc, false, Key("FlateDecode")));
  }
  const CosObj attributes = CosNewDict(doc, false, 2);
  CosDictPut(attributes, Key("Filter"), filter);
  // The whole file, whatever position its last reader left.
  ASFileSetPos(hostFile, 0);
  ASStm source = ASFileStmRdOpen(hostFile, 0);
  // Made indirect, as PDF requires of every stream.
  const CosObj stream = CosNewStream(doc, true, source, 0, true, attributes, CosNewNull(), -1);
  ASStmClose(source);
  CosDictPut(entry, Key("FileStream"), stream);
  return entry;
}


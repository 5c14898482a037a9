#include "certification/engine/SVCertInfo.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "certification/engine/SVHostFile.h"

namespace {
constexpr ASInt32 kNeedsSave = 0x1;

CosObj DictEntry(CosObj dict, const char* key) {
  if (CosObjGetType(dict) != CosDict) return CosNewNull();
  return CosDictGet(dict, ASAtomFromString(key));
}
}  // namespace

CosObj GetPrivateDictionary(CosDoc doc, bool make) {
  const CosObj root = CosDocGetRoot(doc);
  CosObj dict = DictEntry(root, kPrivateDictKey);
  if (CosObjGetType(dict) == CosDict || !make) return CosObjGetType(dict) == CosDict ? dict : CosNewNull();
  dict = CosNewDict(doc, true, 3);
  CosDictPut(root, ASAtomFromString(kPrivateDictKey), dict);
  return dict;
}

SVCertInfo::SVCertInfo(PDDoc doc) : fDoc(doc), fCosDoc(doc ? PDDocGetCosDoc(doc) : nullptr) {
  if (!doc) return;
  const CosObj version = DictEntry(CosDocGetRoot(fCosDoc), "Version");
  if (CosObjGetType(version) == CosName) {
    const char* text = ASAtomGetString(CosNameValue(version));
    const char* dot = text ? std::strchr(text, '.') : nullptr;
    if (dot) {
      fMajor = static_cast<int16_t>(std::atoi(std::string(text, dot).c_str()));
      fMinor = static_cast<int16_t>(std::atoi(dot + 1));
      return;
    }
  }
  ASInt16 major = 1, minor = 3;
  PDDocGetVersion(doc, &major, &minor);
  fMajor = major, fMinor = minor;
}

CosObj SVCertInfo::GetCertificationDictionary() const {
  if (!fCosDoc) return CosNewNull();
  const CosObj dict = DictEntry(GetPrivateDictionary(fCosDoc, false), kCertificationDictKey);
  return CosObjGetType(dict) == CosDict ? dict : CosNewNull();
}

bool SVCertInfo::IsCertified() const { return CosObjGetType(GetCertificationDictionary()) == CosDict; }

bool IsCertificationDictionary(const SVCertInfo& info) { return info.IsCertified(); }

void SVCertInfo::RemoveCertification() {
  const CosObj dict = GetPrivateDictionary(fCosDoc, false);
  if (CosObjGetType(dict) == CosDict && CosDictKnown(dict, ASAtomFromString(kCertificationDictKey)))
    CosDictRemove(dict, ASAtomFromString(kCertificationDictKey));
}

void SVCertInfo::SetVersion(int32_t major, int32_t minor) {
  if (major != fMajor || minor != fMinor) PDDocSetFlags(fDoc, PDDocGetFlags(fDoc) | kNeedsSave);
  fMajor = static_cast<int16_t>(major);
  fMinor = static_cast<int16_t>(minor);
  fVersionChanged = true;
}

void SVCertInfo::SetVersionChanged(bool changed) {
  fVersionChanged = changed;
  PDDocSetFlags(fDoc, PDDocGetFlags(fDoc) | kNeedsSave);
}

void SVCertInfo::GetVersion(int32_t& major, int32_t& minor) const {
  major = fMajor;
  minor = fMinor;
}

bool SVCertInfo::CreateCertificationDictionary(const std::vector<SVOrigDocRecord>& originals) {
  ASFile file = nullptr;
  if (RunInHostFrame([&] { file = PDDocGetFile(fDoc); }) != 0 || !file) return false;
  const SVHostFile source(file);
  SVHeaderPatch none;
  uint8_t stamp[16];
  if (!ComputeFileStamp(source, source.GetSize(), none, stamp)) return false;
  uint8_t check[4];
  MakeStampCheckValue(stamp, check);
  return RunInHostFrame([&] {
           const CosObj dict = CosNewDict(fCosDoc, true, 3);
           CosDictPut(GetPrivateDictionary(fCosDoc, true), ASAtomFromString(kCertificationDictKey), dict);
           CosDictPut(dict, ASAtomFromString("Version"), CosNewInteger(fCosDoc, false, 1));
           if (!originals.empty()) {
             const CosObj records = CosNewArray(fCosDoc, false, static_cast<ASInt32>(originals.size()));
             for (const SVOrigDocRecord& record : originals)
               CosArrayInsert(records, CosArrayLength(records), record.Write(fCosDoc));
             CosDictPut(dict, ASAtomFromString("OrigDocs"), records);
           }
           const CosObj array = CosNewArray(fCosDoc, false, 20);
           for (int i = 0; i < 20; ++i)
             CosArrayInsert(array, i, CosNewInteger(fCosDoc, false, i < 16 ? stamp[i] : check[i - 16]));
           CosDictPut(dict, ASAtomFromString("Stamp"), array);
         }) == 0;
}

bool SVCertInfo::ReadCertificationStamp(uint8_t out[16]) const {
  bool valid = false;
  RunInHostFrame([&] {
    const CosObj array = DictEntry(GetCertificationDictionary(), "Stamp");
    if (CosObjGetType(array) != CosArray || CosArrayLength(array) != 20) return;
    uint8_t values[20];
    for (int i = 0; i < 20; ++i) {
      const CosObj v = CosArrayGet(array, i);
      if (CosObjGetType(v) != CosInteger) return;
      values[i] = static_cast<uint8_t>(CosIntegerValue(v));
    }
    uint8_t check[4];
    MakeStampCheckValue(values, check);
    if (std::memcmp(check, values + 16, 4) != 0) return;
    std::memcpy(out, values, 16);
    valid = true;
  });
  return valid;
}

bool SVCertInfo::CheckCertificationStamp(int64_t& coveredLength, SVHeaderPatch& patch) const {
  uint8_t stamp[16];
  if (!ReadCertificationStamp(stamp)) return false;
  coveredLength = GetStampLength(stamp);
  ASFile file = nullptr;
  CosObj sessions = CosNewNull();
  if (RunInHostFrame([&] {
        file = PDDocGetFile(fDoc);
        sessions = DictEntry(GetCertificationDictionary(), "Sessions");
      }) != 0 ||
      !file)
    return false;
  // Every session is later than the certification.
  patch = HeaderPatchFromSessions(sessions, -1);
  uint8_t digest[16];
  if (!ComputeFileStamp(SVHostFile(file), coveredLength, patch, digest)) return false;
  return std::memcmp(digest, stamp, 12) == 0;
}

int32_t SVCertInfo::CollectOriginalDocuments(std::vector<SVOrigDocRecord>& out) const {
  int32_t count = 0;
  RunInHostFrame([&] {
    const CosObj records = DictEntry(GetCertificationDictionary(), "OrigDocs");
    if (CosObjGetType(records) != CosArray) return;
    for (ASInt32 i = 0; i < CosArrayLength(records); ++i, ++count) out.emplace_back(CosArrayGet(records, i));
  });
  return count;
}

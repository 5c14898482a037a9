// A profile's settings: texts, raw bytes, ICC profile files and Cos objects
// under integer keys of its "Data" dictionary.
#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/SupportCalls.h"
#include "color/GICCProfile.h"
#include "foundation/system/GFile.h"
#include "pdfmodel/cos/CosStreamUtilities.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XAParamStore.h"
#include "profiles/JobProfile.h"

namespace {

// Key k is stored under the name spelled as its decimal text.
GBytes KeyName(int32_t key) { return GBytes(key); }

// The key's offset of the stream that holds an ICC profile file's bytes.
constexpr int32_t kFileStreamOffset = 20;

}  // namespace

// Only an open profile of major version 2 passes. SetLegacyValue does not ask this gate, so
// profiles of other versions can still be written through it.
bool JobProfile::PassesWriteGate() const { return fOpen && GetMajorVersion() == 2; }

CosObj JobProfile::DataDict() const {
  if (!fOpen) return CosNewNull();
  const CosObj data = CosDictGet(fDict, KeyAtom(ProfileKeys::Data()));
  return CosObjGetType(data) == CosDict ? data : CosNewNull();
}

// A "Data" entry of another type is removed and destroyed before a new indirect dictionary takes
// its place. The dictionary is read back from fDict, so callers write into the stored object.
CosObj JobProfile::DataDictForWrite() {
  const ASAtom key = KeyAtom(ProfileKeys::Data());
  const CosObj data = CosDictGet(fDict, key);
  if (CosObjGetType(data) == CosDict) return data;
  if (CosObjGetType(data) != CosNull) {
    CosDictRemove(fDict, key);
    CosObjDestroy(data);
  }
  CosDictPut(fDict, key, CosNewDict(fDoc, true, 8));
  return CosDictGet(fDict, key);
}

bool JobProfile::SetValue(int32_t key, const GText& text) {
  if (!PassesWriteGate()) return false;
  return SetLegacyValue(key, text);
}

// The result is fModified, not the outcome of this call: after one earlier change it stays true
// even when nothing is written now. The time stamp moves only when PutTextEntry reports a write.
bool JobProfile::SetLegacyValue(int32_t key, const GText& text) {
  if (!fOpen) return false;
  if (!MayEdit()) return fModified;
  const bool wrote = PutTextEntry(DataDictForWrite(), KeyName(key), text);
  if (wrote) StampNow();
  fModified = fModified || wrote;
  return fModified;
}

bool JobProfile::SetRawValue(int32_t key, const GBytes& bytes) {
  if (!PassesWriteGate()) return false;
  if (!MayEdit()) return fModified;
  const bool wrote = PutBytesEntry(DataDictForWrite(), KeyName(key), bytes);
  if (wrote) StampNow();
  fModified = fModified || wrote;
  return fModified;
}

// The object is put without comparing it to the old value, so each call that gets past the checks
// stamps the profile and marks it modified.
void JobProfile::SetValueObject(int32_t key, CosObj object) {
  if (!PassesWriteGate() || !MayEdit()) return;
  CosDictPut(DataDictForWrite(), KeyAtom(KeyName(key)), object);
  StampNow();
  fModified = true;
}

// True means only that the "Data" dictionary exists. A missing key still gives true with a null
// object in out, so callers must test the object's type.
bool JobProfile::GetValueObject(int32_t key, CosObj& out) const {
  const CosObj data = DataDict();
  if (CosObjGetType(data) != CosDict) return false;
  out = CosDictGet(data, KeyAtom(KeyName(key)));
  return true;
}

// Only a string object counts as a value. In every other case, a closed profile included, out is
// cleared and the result is false.
bool JobProfile::LookupValue(int32_t key, GText& out) const {
  CosObj value{};
  if (GetValueObject(key, value) && CosObjGetType(value) == CosString) {
    CosObjToText(value, out);
    return true;
  }
  out.Clear();
  return false;
}

// Unlike LookupValue, this returns true with empty bytes when the key is missing or holds no
// string. A closed profile returns before out is touched.
bool JobProfile::LookupRawValue(int32_t key, GBytes& out) const {
  if (!fOpen) return false;
  out.SetLength(0);
  CosObj value{};
  if (!GetValueObject(key, value)) return false;
  if (CosObjGetType(value) == CosString) {
    ASInt32 n = 0;
    // The length comes from the string object, so zero bytes inside the value are kept.
    const char* s = CosStringValue(value, &n);
    out.Assign(s, n);
  }
  return true;
}

GText JobProfile::GetValue(int32_t key) const {
  GText out;
  LookupValue(key, out);
  return out;
}

GBytes JobProfile::GetRawValue(int32_t key) const {
  GBytes out;
  LookupRawValue(key, out);
  return out;
}

void JobProfile::GetValueInto(int32_t key, GText& out) const { LookupValue(key, out); }

// Counts dictionary entries, so a file stored with its stream by SetFileValue counts as two.
int32_t JobProfile::CountValues() const {
  const CosObj data = DataDict();
  if (CosObjGetType(data) != CosDict) return 0;
  return static_cast<int32_t>(CosDictEntriesOf(data).size());
}

bool JobProfile::HasValue(int32_t key) const {
  const CosObj data = DataDict();
  return CosObjGetType(data) == CosDict && CosDictKnown(data, KeyAtom(KeyName(key)));
}

// HasValue already implies an open profile with a "Data" dictionary. Only the one entry goes: the
// stream of a file value, 20 keys higher, stays.
void JobProfile::RemoveValue(int32_t key) {
  if (!HasValue(key) || !MayEdit()) return;
  CosDictRemove(DataDict(), KeyAtom(KeyName(key)));
  StampNow();
  fModified = true;
}

// An empty dictionary replaces the old one, so "Data" stays present. With no entries nothing is
// stamped.
void JobProfile::RemoveAllValues() {
  if (!fOpen || CountValues() <= 0 || !MayEdit()) return;
  const ASAtom key = KeyAtom(ProfileKeys::Data());
  CosDictRemove(fDict, key);
  CosDictPut(fDict, key, CosNewDict(fDoc, true, 8));
  StampNow();
  fModified = true;
}

// The store is allocated with new and handed to the caller. Asking for it may already create the
// "Data" dictionary.
XAParamStore* JobProfile::NewValueStore() { return new XAParamStore(DataDictForWrite(), false, true); }

// One file takes two keys: the ICC description goes under key and the file's bytes under key + 20,
// so key 100 also uses 120. Both must be free of other settings.
void JobProfile::SetFileValue(int32_t key, const GFile& file) {
  if (!PassesWriteGate() || !MayEdit()) return;
  if (file.IsEmpty() || !file.HasPath()) {
    SetValue(key, GText());
    const CosObj data = DataDictForWrite();
    const ASAtom streamKey = KeyAtom(KeyName(key + kFileStreamOffset));
    if (CosDictKnown(data, streamKey)) {
      CosDictRemove(data, streamKey);
      StampNow();
      fModified = true;
    }
    return;
  }
  GICCProfileFile profile(file);
  SetValue(key, profile.GetDescription());
  const CosObj data = DataDictForWrite();
  ASFileSys fileSys = ASGetDefaultFileSys();
  ASPathName path = CreateHostPathName(file);
  if (path == nullptr) return;
  ASFile hostFile = nullptr;
  const ASErrorCode error = ASFileSysOpenFile(fileSys, path, kASFileModeRead, &hostFile);
  // The path is needed only for opening, so it is released before the error check and no return
  // below can leak it.
  ASFileSysReleasePath(fileSys, path);
  // A file that cannot be read leaves the description alone: the stream
  // under the key keeps what it held.
  if (error != 0 || hostFile == nullptr) return;
  ASStm source = ASFileStmRdOpen(hostFile, 0);
  // The Filter entry makes CosNewStream compress the bytes with Flate as it stores them; the
  // length -1 makes it read to the end of the source.
  const CosObj attributes = CosNewDict(fDoc, false, 1);
  CosDictPut(attributes, KeyAtom(GBytes("Filter")), CosNewName(fDoc, false, KeyAtom(GBytes("FlateDecode"))));
  const CosObj stream = CosNewStream(fDoc, true, source, 0, true, attributes, CosNewNull(), -1);
  // The source stream reads through hostFile, so it is closed before the file.
  ASStmClose(source);
  ASFileClose(hostFile);
  CosDictPut(data, KeyAtom(KeyName(key + kFileStreamOffset)), stream);
  StampNow();
  fModified = true;
}

// The description acts as the sign that a file is stored: when it is empty, nothing is extracted.
// An existing target is deleted only after the stream has been found, so a failed lookup leaves it
// in place.
bool JobProfile::ExtractFileValue(int32_t key, const GFile& target) const {
  if (!fOpen || GetValue(key).IsEmpty()) return false;
  CosObj stream{};
  if (!GetValueObject(key + kFileStreamOffset, stream) || CosObjGetType(stream) != CosStream) return false;
  GFile out(target);
  if (out.Exists()) out.Delete();
  return WriteStreamToFile(stream, out, nullptr);
}

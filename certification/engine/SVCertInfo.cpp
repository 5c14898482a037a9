/*
 * Reads and writes the certification dictionary in the document's catalog and keeps an in-memory
 * cache of the sessions it lists. Session lookups first match the cache to the file's list, then
 * read entries on demand; settling an entry looks for a later session that can vouch for it, which
 * may settle that one in turn. Pending sessions live only in memory and are numbered after the
 * stored ones. Adding or removing an entry changes the Cos array at once and is broadcast, while
 * the cache catches up at the next lookup.
 */
#include "certification/engine/SVCertInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionList.h"
#include "foundation/base/GEventChannel.h"

namespace {
constexpr ASInt32 kNeedsSave = 0x1;

// Answers Cos null for anything that is not a dictionary, so lookups can be chained: a missing
// private dictionary gives null, and asking that for the certification dictionary gives null
// again.
CosObj DictEntry(CosObj dict, const char* key) {
  if (CosObjGetType(dict) != CosDict) return CosNewNull();
  return CosDictGet(dict, ASAtomFromString(key));
}
}  // namespace

CosObj GetPrivateDictionary(CosDoc doc, bool make) {
  const CosObj root = CosDocGetRoot(doc);
  CosObj dict = DictEntry(root, kPrivateDictKey);
  // Without make the document is left untouched; with it, an entry of another type is replaced by
  // a new dictionary below.
  if (CosObjGetType(dict) == CosDict || !make) return CosObjGetType(dict) == CosDict ? dict : CosNewNull();
  dict = CosNewDict(doc, true, 3);
  CosDictPut(root, ASAtomFromString(kPrivateDictKey), dict);
  return dict;
}

// A null document leaves the version at 1.3 and fCosDoc null, which GetCertificationDictionary
// answers with Cos null.
SVCertInfo::SVCertInfo(PDDoc doc) : fDoc(doc), fCosDoc(doc ? PDDocGetCosDoc(doc) : nullptr) {
  if (!doc) return;
  ASInt16 major = 1, minor = 3;
  PDDocGetVersion(doc, &major, &minor);
  fMajor = major, fMinor = minor;
  // The catalog's version stands for the file's only when it is later than
  // the one the file declares (a 2.0 file may keep a catalog entry of 1.7).
  const CosObj version = DictEntry(CosDocGetRoot(fCosDoc), "Version");
  if (CosObjGetType(version) == CosName) {
    const char* text = ASAtomGetString(CosNameValue(version));
    const char* dot = text ? std::strchr(text, '.') : nullptr;
    if (dot) {
      // The name is split at its dot: "1.7" gives 1 and 7. Against a file version of 1.4 it wins;
      // against 2.0 it loses on the major number.
      const auto catalogMajor = static_cast<int16_t>(std::atoi(std::string(text, dot).c_str()));
      const auto catalogMinor = static_cast<int16_t>(std::atoi(dot + 1));
      if (catalogMajor > fMajor || (catalogMajor == fMajor && catalogMinor > fMinor))
        fMajor = catalogMajor, fMinor = catalogMinor;
    }
  }
}

SVCertInfo::~SVCertInfo() = default;

CosObj SVCertInfo::GetCertificationDictionary() const {
  if (!fCosDoc) return CosNewNull();
  const CosObj dict = DictEntry(GetPrivateDictionary(fCosDoc, false), kCertificationDictKey);
  return CosObjGetType(dict) == CosDict ? dict : CosNewNull();
}

bool SVCertInfo::IsCertified() const { return CosObjGetType(GetCertificationDictionary()) == CosDict; }

bool IsCertificationDictionary(const SVCertInfo& info) { return info.IsCertified(); }

void SVCertInfo::RemoveCertification() {
  ClearSessionCache();
  // ClearSessionCache drops only the clones; were fPending kept, the next sync could clone the
  // sessions from it again.
  fPending.clear();
  const CosObj dict = GetPrivateDictionary(fCosDoc, false);
  if (CosObjGetType(dict) == CosDict && CosDictKnown(dict, ASAtomFromString(kCertificationDictKey)))
    CosDictRemove(dict, ASAtomFromString(kCertificationDictKey));
}

void SVCertInfo::SetVersion(int32_t major, int32_t minor) {
  // Compared before the fields are overwritten; the flag is added to the present ones so that the
  // document's other flags stay.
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

// Digests the file on disk first and only then builds the dictionary, so a failed read leaves the
// document unchanged. The stamp covers the file as it was before the dictionary is saved into it.
bool SVCertInfo::CreateCertificationDictionary(const std::vector<SVOrigDocRecord>& originals) {
  ASFile file = nullptr;
  if (RunInHostFrame([&] { file = PDDocGetFile(fDoc); }) != 0 || !file) return false;
  const SVHostFile source(file);
  // No session exists yet that could have raised the header's version, so the bytes are digested
  // as they are.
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
           // Elements 0 to 15 hold the stamp and 16 to 19 its check value, so i = 16 takes
           // check[0]. ReadCertificationStamp relies on this layout.
           const CosObj array = CosNewArray(fCosDoc, false, 20);
           for (int i = 0; i < 20; ++i)
             CosArrayInsert(array, i, CosNewInteger(fCosDoc, false, i < 16 ? stamp[i] : check[i - 16]));
           CosDictPut(dict, ASAtomFromString("Stamp"), array);
         }) == 0;
}

// Each early return inside the frame leaves valid false, and out is written only after the type,
// the length and the check value have all passed.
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
  // The covered length comes from the stamp itself and is handed out even when the digest later
  // fails to match.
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
  // Only the first 12 of the 16 bytes decide the match.
  return std::memcmp(digest, stamp, 12) == 0;
}

// Appends to out without clearing it; the count covers only the records added by this call.
int32_t SVCertInfo::CollectOriginalDocuments(std::vector<SVOrigDocRecord>& out) const {
  int32_t count = 0;
  RunInHostFrame([&] {
    const CosObj records = DictEntry(GetCertificationDictionary(), "OrigDocs");
    if (CosObjGetType(records) != CosArray) return;
    for (ASInt32 i = 0; i < CosArrayLength(records); ++i, ++count) out.emplace_back(CosArrayGet(records, i));
  });
  return count;
}

CosObj SVCertInfo::FindSessionsArray() const {
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] {
    sessions = DictEntry(GetCertificationDictionary(), "Sessions");
    if (CosObjGetType(sessions) != CosArray) sessions = CosNewNull();
  });
  return sessions;
}

// Opens no host frame of its own; AddSession calls it inside one, so that an exception raised by
// the host is caught there.
CosObj SVCertInfo::GetSessionsArray() {
  const CosObj dict = GetCertificationDictionary();
  if (CosObjGetType(dict) != CosDict) return CosNewNull();
  CosObj sessions = CosDictGet(dict, ASAtomFromString("Sessions"));
  if (CosObjGetType(sessions) != CosArray) {
    sessions = CosNewArray(fCosDoc, true, 5);
    CosDictPut(dict, ASAtomFromString("Sessions"), sessions);
  }
  return sessions;
}

int32_t SVCertInfo::SessionCount() const {
  const CosObj sessions = FindSessionsArray();
  int32_t count = 0;
  if (CosObjGetType(sessions) == CosArray) RunInHostFrame([&] { count = CosArrayLength(sessions); });
  return count;
}

namespace {
// The record lives on the stack and is gone once the broadcast returns, so a listener must copy
// the document out of it rather than keep the pointer.
void PostSessionListChanged(const SVCertInfo& info) {
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(info.GetDocument())};
  GEventChannel::GetOrCreate(kSessionListChangedChannel)->Broadcast(record);
}
}  // namespace

int32_t SVCertInfo::AddSession(SVSession& session, bool binary, CosObj* entryOut) {
  // The stream is made before the list is touched, so a failure here leaves the list as it was.
  const CosObj entry = session.WriteSessionStream(fCosDoc, binary);
  if (CosObjGetType(entry) != CosStream) return -1;
  int32_t index = -1;
  if (RunInHostFrame([&] {
        const CosObj sessions = GetSessionsArray();
        // The length before the insertion is the new entry's index: with two entries stored, the
        // new one takes 2. The longer list also makes the next sync drop pending sessions noted at
        // the old length.
        index = CosArrayLength(sessions);
        CosArrayInsert(sessions, index, entry);
      }) != 0)
    return -1;
  if (entryOut) *entryOut = entry;
  PostSessionListChanged(*this);
  return index;
}

void SVCertInfo::RemoveSession(int32_t index) {
  bool removed = false;
  RunInHostFrame([&] {
    const CosObj sessions = FindSessionsArray();
    if (CosObjGetType(sessions) != CosArray || index < 0 || index >= CosArrayLength(sessions)) return;
    CosArrayRemove(sessions, index);
    removed = true;
  });
  // An index outside the list, or a missing list, changes nothing and is not broadcast.
  if (!removed) return;
  // The cached sessions of later entries know their old index.
  if (static_cast<size_t>(index) < fSessionCache.size()) {
    // Cuts the removed session and all later ones: removing index 1 of 3 keeps only slot 0, and
    // the rest are read afresh when asked for. Pointers handed out for the cut sessions end here.
    fSessionCache.resize(static_cast<size_t>(index));
    fSettled.resize(static_cast<size_t>(index));
  }
  PostSessionListChanged(*this);
}

// Destroys the sessions handed out by SessionAt and CollectSessions, so their pointers must not be
// used afterwards. fPending stays, and the next sync clones it again if the list's length is
// unchanged.
void SVCertInfo::ClearSessionCache() {
  fSessionCache.clear();
  fSettled.clear();
  fPendingClones.clear();
}

// Must run before the slots are indexed. Growing adds empty, unsettled slots, so no entry is read
// here.
void SVCertInfo::SyncSessionCache() {
  const size_t count = static_cast<size_t>(SessionCount());
  fSessionCache.resize(count);
  fSettled.resize(count);
  // The file's list changed since the pending sessions came: the save they
  // belonged to is over.
  if (!fPending.empty() && count != fPendingBase) {
    // With three entries stored when the first pending session came, a count of four means the
    // list has moved on, and the pending sessions go together with their clones.
    fPending.clear();
    fPendingClones.clear();
  }
  while (fPendingClones.size() < fPending.size())
    fPendingClones.emplace_back(fPending[fPendingClones.size()]->Clone());
}

// The index must lie within the synced cache. The slot holds a pointer, so a session keeps its
// address when the cache grows.
SVHistorySession* SVCertInfo::ReadSession(int32_t index) {
  std::unique_ptr<SVHistorySession>& slot = fSessionCache[static_cast<size_t>(index)];
  if (!slot) slot = std::make_unique<SVHistorySession>(fDoc, FindSessionsArray(), index);
  return slot.get();
}

// Calls SettleSession and is called by it; the recursion ends because it only moves to higher
// indexes. With four sessions and index 1 it tries 3, then 2.
SVHistorySession* SVCertInfo::ReferenceAfter(int32_t index) {
  // Newest first: a session that may carry the list (a preflight kind and a
  // list of its own) is checked on its own; the first that passes vouches.
  // The others cannot vouch and wait for their own turn.
  for (int32_t d = static_cast<int32_t>(fSessionCache.size()) - 1; d > index; --d) {
    SVHistorySession* session = ReadSession(d);
    // The recorded kind is a cheap filter that needs no stamp check; only a candidate that passes
    // it is settled.
    const int32_t recorded = session->GetRecordedKind();
    if (recorded < 1 || recorded > 3 || !session->HasMolvarDictionary()) continue;
    SettleSession(d);
    // Asked again because settling may have changed the kind; one outside 1 to 3 cannot vouch, and
    // the search goes on to the next older session.
    const int32_t kind = session->GetKind();
    if (kind >= 1 && kind <= 3) return session;
  }
  return nullptr;
}

// Done once for each slot until the cache is cleared or cut. With a vouching session its list
// alone decides and the session's own stamp is not consulted; without one the own stamp is
// verified.
void SVCertInfo::SettleSession(int32_t index) {
  if (fSettled[static_cast<size_t>(index)]) return;
  SVHistorySession* reference = ReferenceAfter(index);
  SVHistorySession* session = ReadSession(index);
  // Set before the outcome is known, so a session that fails its check is not checked again at
  // every lookup.
  fSettled[static_cast<size_t>(index)] = true;
  const CosObj sessions = FindSessionsArray();
  if (!reference) {
    SVHeaderPatch patch;
    session->Verify(patch);
    return;
  }
  RunInHostFrame([&] {
    SVSessionListEntry listed;
    if (!ReadSessionListEntry(reference->GetMolvarEntry(), index, listed) || !listed.valid) return;
    uint8_t digest[16];
    // The entry's stream data must digest to all 16 bytes that the vouching session recorded;
    // otherwise the session is left without acceptance.
    if (!DigestStreamData(CosArrayGet(sessions, index), digest) ||
        std::memcmp(digest, listed.sessionStamp.data(), 16) != 0)
      return;
    session->AcceptThroughRecord(listed.fileId, listed.oldStamp);
  });
}

SVHistorySession* SVCertInfo::SessionAt(int32_t index) {
  if (index < 0) return nullptr;
  SyncSessionCache();
  if (static_cast<size_t>(index) < fSessionCache.size()) {
    SettleSession(index);
    return fSessionCache[static_cast<size_t>(index)].get();
  }
  // Indexes past the stored sessions run on into the pending ones: with three stored, index 4 is
  // the second pending session.
  const size_t pending = static_cast<size_t>(index) - fSessionCache.size();
  return pending < fPendingClones.size() ? fPendingClones[pending].get() : nullptr;
}

const SVHistorySession* SVCertInfo::RecordedSessionAt(int32_t index) {
  if (index < 0) return nullptr;
  SyncSessionCache();
  // Skips SettleSession, so no stamp is checked and no later session is read.
  if (static_cast<size_t>(index) < fSessionCache.size()) return ReadSession(index);
  const size_t pending = static_cast<size_t>(index) - fSessionCache.size();
  return pending < fPendingClones.size() ? fPendingClones[pending].get() : nullptr;
}

int32_t SVCertInfo::CachedSessionCount() {
  SyncSessionCache();
  return static_cast<int32_t>(fSessionCache.size() + fPendingClones.size());
}

// Settles backwards but appends oldest first, with the pending sessions last. The pointers stay
// owned by the cache, and out is not cleared.
void SVCertInfo::CollectSessions(std::vector<SVHistorySession*>& out) {
  SyncSessionCache();
  // Newest first, so that each vouching session is settled once.
  for (int32_t i = static_cast<int32_t>(fSessionCache.size()) - 1; i >= 0; --i) SettleSession(i);
  for (const auto& session : fSessionCache) out.push_back(session.get());
  for (const auto& session : fPendingClones) out.push_back(session.get());
}

int32_t SVCertInfo::LastSessionKind() {
  if (!IsCertified()) return 0;
  const int32_t count = CachedSessionCount();
  // The count was taken from the synced cache, so the last index is in range. The last stored
  // session has none after it to vouch for it and is checked by its own stamp.
  return count == 0 ? 1 : SessionAt(count - 1)->GetKind();
}

void SVCertInfo::AddPendingSession(int32_t kind, const GText& comment) {
  // Syncing first drops the pending sessions of a finished save, so that the base below is taken
  // from the present list and not from an old one.
  SyncSessionCache();
  if (fPending.empty()) fPendingBase = fSessionCache.size();
  fPending.push_back(std::make_unique<SVPendingSession>(kind, comment));
  // The sync has already made a clone for each earlier pending session, so adding one here keeps
  // both lists in step.
  fPendingClones.emplace_back(fPending.back()->Clone());
}

#include "certification/engine/SVCertData.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "certification/engine/SVFileHeader.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVSessionList.h"
#include "certification/engine/SVSessionWriter.h"
#include "certification/engine/SVTokenScanner.h"
#include "pdfmodel/cos/CosCopy.h"
#include "profiles/CheckItemByKind.h"
#include "foundation/base/GEventChannel.h"

namespace {
// A full or linearized save would rewrite the bytes the stamps cover.
constexpr ASUns16 kIncrementalFlags = PDSaveCollectGarbage | PDSaveForceIncremental;
constexpr ASUns16 kWholeFileFlags = PDSaveFull | PDSaveLinearized;
}  // namespace

bool SVFileCheck::Intact() const {
  if (!certified || !certificationValid || changedOutsideWorkflow) return false;
  for (const SVSessionCheck& s : sessions)
    if (!s.valid) return false;
  return true;
}

SVCertData::SVCertData(PDDoc doc) : fInfo(doc), fDecider(SVSaveDecisionProvider::CloneInstalled()) { Start(); }

namespace {
constexpr ASInt32 kRepairedAtOpening = 0x10;

// The stamp of a stored session entry as the file holds it; false when it
// cannot be located or is still the zero placeholder.
bool StoredStamp(SVFileSource& source, CosObj entry, uint8_t stamp[16], int64_t* valuePosition = nullptr) {
  const int64_t offset = source.FindObjectOffsetOf(entry);
  if (offset < 0) return false;
  SVStampLocator locator(source.File(), offset);
  const uint8_t zero[16] = {};
  if (!locator.GetStamp(stamp) || std::memcmp(stamp, zero, 16) == 0) return false;
  if (valuePosition) *valuePosition = locator.StampPosition();
  return true;
}

// {host PDF document, certification data}.
void Post(int32_t channel, PDDoc doc, SVCertData* data) {
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(doc), reinterpret_cast<uintptr_t>(data)};
  GEventChannel::GetOrCreate(channel)->Broadcast(record);
}
}  // namespace

int32_t SVCertData::HeaderMinorVersion() {
  SVHeaderVersion header;
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(fInfo.GetDocument()); });
  return ProbeFileHeader(file, header) ? header.minor : -1;
}

void SVCertData::RecordVersionChange() {
  int32_t major = 0, minor = 0;
  fInfo.GetVersion(major, minor);
  if (!fInfo.IsVersionChanged() || fHeaderMinor < 0 || fHeaderMinor == minor) return;
  RunInHostFrame([&] {
    const CosDoc doc = fInfo.GetCosDoc();
    const CosObj sessions = GetSessionList(fInfo);
    const CosObj entry = CosArrayGet(sessions, CosArrayLength(sessions) - 1);
    const CosObj change = CosNewDict(doc, false, 3);
    CosDictPut(change, ASAtomFromString("Type"), CosNewName(doc, false, ASAtomFromString("Version")));
    CosDictPut(change, ASAtomFromString("OldMinor"), CosNewInteger(doc, false, fHeaderMinor));
    CosDictPut(change, ASAtomFromString("NewMinor"), CosNewInteger(doc, false, minor));
    const CosObj changes = CosNewArray(doc, true, 3);
    CosArrayInsert(changes, 0, change);
    CosDictPut(CosStreamDict(entry), ASAtomFromString("StampChanges"), changes);
  });
}

void SVCertData::Start() {
  fHeaderMinor = HeaderMinorVersion();
  if (!fInfo.IsCertified()) return;
  ASFile file = nullptr;
  CosObj sessions = CosNewNull(), last = CosNewNull();
  ASInt32 flags = 0;
  if (RunInHostFrame([&] {
        file = PDDocGetFile(fInfo.GetDocument());
        flags = PDDocGetFlags(fInfo.GetDocument());
        sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions"));
        if (CosObjGetType(sessions) == CosArray) fStoredSessions = CosArrayLength(sessions);
        if (fStoredSessions > 0) last = CosArrayGet(sessions, fStoredSessions - 1);
      }) != 0 ||
      !file)
    return;
  SVFileSource source(file);
  const int64_t size = source.Length();
  // The length the newest stamp vouches for: the last session's, else the
  // certification's own (a file certified and not saved since is whole).
  int64_t stamped = -1;
  uint8_t stamp[16];
  if (fStoredSessions > 0 ? StoredStamp(source, last, stamp) : fInfo.ReadCertificationStamp(stamp))
    stamped = GetStampLength(stamp);
  // The listeners of the two channels may give the last session a comment.
  if (fStoredSessions > 0 && stamped == size && !(flags & kRepairedAtOpening)) {
    const int32_t kind = StoredSessionKind(fStoredSessions - 1);
    if (kind == kSessionPreflightErrors || kind == kSessionPreflightOK) fNextKind = kind;
  }
  if (flags & kRepairedAtOpening) {
    fForeignComment = GText();
    Post(kRepairedAtOpeningChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  } else if (stamped != size) {
    // One session per foreign revision, the last one ending at the file's
    // end.
    for (int32_t i = 0; stamped >= 0 && i + 1 < source.RevisionCount(); ++i)
      if (source.RevisionEnd(i) > stamped) AddForeignSession(source.RevisionEnd(i), GText());
    fForeignComment = GText();
    Post(kForeignRevisionsChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  }
}

void SVCertData::AddForeignSession(int64_t length, const GText& comment) {
  const bool binary = IsBinaryAllowed();
  SVSession session(fInfo.GetDocument(), comment, length);
  WriteSessionEntry(fInfo, session, binary);
}

SVCertData::~SVCertData() {
  // The document closes: nothing of an open batch can reach the file now.
  if (fSession) fSession->CloseChangeBatches(-1);
}

SVSession* SVCertData::GetActiveSession() {
  if (!fInfo.IsCertified()) return nullptr;
  if (!fSession) fSession = std::make_unique<SVSession>(fInfo.GetDocument(), fNextKind);
  return fSession.get();
}

void SVCertData::RemoveCertification() {
  fSession.reset();
  fSaving = false;
  RunInHostFrame([&] { fInfo.RemoveCertification(); });
}

namespace {
// Makes the host cancel the save.
ASBool CancelSave(void*) { return true; }

std::string PathText(PDDocSaveParams params) {
  std::string text;
  if (!params || !params->newPath) return text;
  RunInHostFrame([&] {
    char* shown = ASFileSysDisplayStringFromPath(params->fileSys ? params->fileSys : ASGetDefaultFileSys(),
                                                 params->newPath, 0);
    if (shown) text = shown;
    ASfree(shown);
  });
  return text;
}
}  // namespace

void SVCertData::AddActiveSession(PDDocSaveParams params) {
  SVSession* session = GetActiveSession();
  if (!session) return;
  // The save ends the session's changes; a batch still open is closed and
  // noted.
  session->CloseChangeBatches(-1);
  if (params) params->saveFlags = static_cast<ASUns16>((params->saveFlags | kIncrementalFlags) & ~kWholeFileFlags);
  fEntryWritten = WriteSessionEntry(fInfo, *session, IsBinaryAllowed());
  if (fEntryWritten) RecordVersionChange();
}

void SVCertData::WillSave(PDDocSaveParams params) {
  fEntryWritten = false;
  const std::string path = PathText(params);
  if (fInfo.IsCertified()) {
    fSaving = true;
    if (IsSuspended()) {
      AddActiveSession(params);
    } else {
      fSaveCancelled = false;
      const SVSaveDecisionAnswer old = fDecision;
      fDecision = {0, 1};
      const ASUns16 flags = params ? params->saveFlags : 0;
      const bool full = (flags & PDSaveFull) != 0;
      bool repeat = false;
      if (full) {
        repeat = (flags & PDSaveLinearized) && fPreviousFlags >= 0 && !(fPreviousFlags & PDSaveLinearized) &&
                 fPreviousDoc == fInfo.GetDocument() && fPreviousPath == path;
        if (repeat) {
          fDecision = old;
          if (old.action == 2) params->saveFlags &= static_cast<ASUns16>(~kWholeFileFlags);
        } else {
          if (fDecider) fDecision = fDecider->Decide(fInfo.GetDocument());
          if (fDecision.action == 0) {
            RemoveCertification();
          } else if (fDecision.action == 2) {
            params->saveFlags &= static_cast<ASUns16>(~kWholeFileFlags);
          } else if (fDecision.action == 3) {
            fSaveCancelled = true;
          }
        }
        fPreviousFlags = flags;
        fPreviousDoc = fInfo.GetDocument();
        fPreviousPath = path;
      }
      if (fSaveCancelled) {
        params->cancelProc = &CancelSave;
      } else if (fInfo.IsCertified()) {
        if (!full) {
          const uintptr_t record[] = {reinterpret_cast<uintptr_t>(fInfo.GetDocument()), reinterpret_cast<uintptr_t>(this)};
          GEventChannel::GetOrCreate(kIncrementalSaveChannel)->Broadcast(record);
          AddActiveSession(params);
        } else if (fDecision.action != 1) {
          AddActiveSession(params);
        } else if (repeat) {
          fRepeatedSave = true;
        } else {
          // Kept certified through a whole rewrite: the session records
          // the earlier sessions in its list, and the file is written whole,
          // not linearized.
          SVSession* session = GetActiveSession();
          if (session) session->CloseChangeBatches(-1);
          const bool binary = IsBinaryAllowed();
          WriteSessionList(params, binary, fDecision);
          fEntryWritten = session && WriteSessionEntry(fInfo, *session, binary);
          if (fEntryWritten) RecordVersionChange();
          params->saveFlags = static_cast<ASUns16>((params->saveFlags | PDSaveCollectGarbage) & ~PDSaveLinearized);
        }
      }
    }
  }
  // A raised version goes into the header (rewritten after the save), not
  // into the catalog.
  if (fInfo.IsVersionChanged() && params) {
    int32_t major = 0, minor = 0;
    fInfo.GetVersion(major, minor);
    params->major = static_cast<ASUns16>(major);
    params->minor = static_cast<ASUns16>(minor);
    RunInHostFrame([&] {
      const CosObj root = CosDocGetRoot(fInfo.GetCosDoc());
      if (CosDictKnown(root, ASAtomFromString("Version"))) CosDictRemove(root, ASAtomFromString("Version"));
    });
  }
}

void SVCertData::DidSave(ASInt32 error) {
  if (error == 0 && fInfo.IsVersionChanged()) {
    int32_t major = 0, minor = 0;
    fInfo.GetVersion(major, minor);
    RunInHostFrame([&] { RewriteHeaderVersion(PDDocGetFile(fInfo.GetDocument()), major, minor); });
    fHeaderMinor = HeaderMinorVersion();
  }
  const bool repeated = fRepeatedSave;
  fRepeatedSave = false;
  if (repeated) {
    fPreviousFlags = -1;
    fPreviousDoc = nullptr;
    fPreviousPath.clear();
  }
  if (!fSaving) return;
  fSaving = false;
  const bool written = fEntryWritten;
  fEntryWritten = false;
  if (error != 0) {
    // Not in the file: the entry goes, and the session goes on, no longer
    // preflighted.
    if (written) RemoveLastSession(fInfo);
    if (fSession && !fSaveCancelled) fSession->ResetPreflightState();
    fSaveCancelled = false;
    return;
  }
  if (!written) {
    // A repeat rewrote the file the previous save had stamped: the newest
    // entry is stamped again over the new bytes.
    if (repeated) StampAfterSave(fInfo);
    return;
  }
  StampAfterSave(fInfo);
  RunInHostFrame([&] { fStoredSessions = CosArrayLength(GetSessionList(fInfo)); });
  // The next session carries on the preflight state of the one just saved.
  const int32_t kind = fSession ? fSession->GetKind() : kSessionNotPreflighted;
  fNextKind = kind == kSessionPreflightErrors || kind == kSessionPreflightOK ? kind : kSessionNotPreflighted;
  fSession = std::make_unique<SVSession>(fInfo.GetDocument(), fNextKind);
}

namespace {
// Whether the stored session's stamp still holds over the file; the kind
// its own document records when it does.
SVSessionCheck CheckStoredSession(SVFileSource& source, CosObj sessions, ASInt32 i, SVHistorySession& history) {
  SVSessionCheck session;
  CosObj entry = CosNewNull();
  RunInHostFrame([&] { entry = CosArrayGet(sessions, i); });
  const int64_t offset = source.FindObjectOffsetOf(entry);
  if (offset >= 0) {
    SVStampLocator locator(source.File(), offset);
    uint8_t stamp[16], zero[16] = {};
    session.stampFound = locator.GetStamp(stamp);
    session.finished = session.stampFound && std::memcmp(stamp, zero, 16) != 0;
    if (session.finished) {
      session.length = GetStampLength(stamp);
      SVHeaderPatch patch = HeaderPatchFromSessions(sessions, i);
      uint8_t digest[16];
      // A stamp inside the bytes it covers was made after its own save,
      // without its own value; one beyond them covers revisions that were
      // on disk before it (kind 4), all of their bytes.
      const bool covered = locator.StampPosition() < session.length;
      session.valid =
          (covered ? ComputeSessionStamp(source.File(), locator.StampPosition(), session.length, patch, digest)
                   : ComputeFileStamp(source.File(), session.length, patch, digest)) &&
          std::memcmp(digest, stamp, 12) == 0;
    }
  }
  history.SetVerified(session.valid);
  session.kind = history.GetKind();
  return session;
}

// Vouched for by a newer session's list: the entry's data still digests
// to what the list recorded.
bool VouchedFor(CosObj molvar, CosObj sessions, ASInt32 i, SVSessionCheck& check) {
  bool vouched = false;
  RunInHostFrame([&] {
    SVSessionListEntry listed;
    if (!ReadSessionListEntry(molvar, i, listed) || !listed.valid) return;
    uint8_t digest[16];
    if (!DigestStreamData(CosArrayGet(sessions, i), digest) || std::memcmp(digest, listed.sessionStamp.data(), 16) != 0)
      return;
    vouched = true;
    check.fileId = listed.fileId;
    check.oldStamp = listed.oldStamp;
    if (listed.oldStamp.size() == 16) {
      check.stampFound = check.finished = true;
      check.length = GetStampLength(reinterpret_cast<const uint8_t*>(listed.oldStamp.data()));
    }
  });
  return vouched;
}
}  // namespace

std::vector<SVSessionCheck> SVCertData::CheckStoredSessions() {
  std::vector<SVSessionCheck> checks(static_cast<size_t>(fStoredSessions));
  ASFile file = nullptr;
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] {
    file = PDDocGetFile(fInfo.GetDocument());
    sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions"));
  });
  if (!file || CosObjGetType(sessions) != CosArray) return checks;
  SVFileSource source(file);
  // Newest first: sessions are checked on their own until one that passes
  // carries a session list; that one vouches for the older sessions.
  std::unique_ptr<SVHistorySession> reference;
  for (ASInt32 i = fStoredSessions - 1; i >= 0; --i) {
    auto history = std::make_unique<SVHistorySession>(fInfo.GetDocument(), sessions, i);
    SVSessionCheck& check = checks[static_cast<size_t>(i)];
    if (reference) {
      check.vouched = VouchedFor(reference->GetMolvarEntry(), sessions, i, check);
      if (check.vouched)
        history->AcceptThroughRecord(check.fileId, check.oldStamp);
      else
        history->SetVerified(false);
      check.valid = check.vouched;
      check.kind = history->GetKind();
    } else {
      check = CheckStoredSession(source, sessions, i, *history);
    }
    check.molvar = history->HasMolvarDictionary();
    if (check.molvar) RunInHostFrame([&] { CollectListedFileIds(history->GetMolvarEntry(), check.listedFileIds); });
    if (!reference && check.molvar && check.kind >= kSessionNotPreflighted && check.kind <= kSessionPreflightOK)
      reference = std::move(history);
  }
  return checks;
}

SVFileCheck SVCertData::CheckFile() {
  SVFileCheck check;
  check.certified = fInfo.IsCertified();
  if (!check.certified) return check;
  SVHeaderPatch certPatch;
  check.certificationValid = fInfo.CheckCertificationStamp(check.certifiedLength, certPatch);
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(fInfo.GetDocument()); });
  if (!file) return check;
  check.fileLength = SVFileSource(file).Length();
  // Only the entries the file holds; those added since opening are not
  // written yet.
  check.sessions = CheckStoredSessions();
  int64_t lastLength = check.certifiedLength;
  for (const SVSessionCheck& session : check.sessions)
    if (session.finished) lastLength = session.length;
  check.changedOutsideWorkflow = check.fileLength != lastLength;
  return check;
}

int32_t SVCertData::StoredSessionKind(int32_t index) {
  ASFile file = nullptr;
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] {
    file = PDDocGetFile(fInfo.GetDocument());
    sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions"));
  });
  if (!file || CosObjGetType(sessions) != CosArray) return kSessionTampered;
  SVFileSource source(file);
  SVHistorySession history(fInfo.GetDocument(), sessions, index);
  return CheckStoredSession(source, sessions, index, history).kind;
}

CosObj SVCertData::GetFileMapping() {
  CosObj mapping = CosNewNull();
  RunInHostFrame([&] {
    const CosObj dict = fInfo.GetCertificationDictionary();
    if (CosObjGetType(dict) != CosDict) return;
    mapping = CosDictGet(dict, ASAtomFromString("FileMapping"));
    if (CosObjGetType(mapping) != CosDict) {
      mapping = CosNewDict(fInfo.GetCosDoc(), true, 5);
      CosDictPut(dict, ASAtomFromString("FileMapping"), mapping);
    }
  });
  return mapping;
}

void SVCertData::AssignFileId(const std::vector<std::string>& known, CosObj mapping, const GFile& base, bool binary,
                              SVSaveDecisionAnswer decision, std::string& id) {
  if (CosObjGetType(mapping) != CosDict) return;
  if (id.empty()) id = NewFileId(known);
  RunInHostFrame([&] {
    const PDDoc doc = fInfo.GetDocument();
    const GFile file = FileOfDocument(doc);
    CosObj entry;
    if (decision.flag == 0) {
      // No copy of any file stays in the certified file.
      for (const std::string& key : CollectFileIds(mapping)) {
        const CosObj other = CosDictGet(mapping, ASAtomFromString(key.c_str()));
        if (CosObjGetType(other) == CosDict && CosDictKnown(other, ASAtomFromString("FileStream")))
          CosDictRemove(other, ASAtomFromString("FileStream"));
      }
      entry = MakeFileMappingEntry(fInfo.GetCosDoc(), file, base);
    } else if (decision.flag == 1) {
      entry = MakeFileMappingEntryWithStream(fInfo.GetCosDoc(), file, base, binary, PDDocGetFile(doc));
    } else {
      entry = MakeFileMappingEntry(fInfo.GetCosDoc(), file, base);
    }
    CosDictPut(mapping, ASAtomFromString(id.c_str()), entry);
  });
}

void SVCertData::WriteSessionList(PDDocSaveParams params, bool binary, SVSaveDecisionAnswer decision) {
  SVSession* session = GetActiveSession();
  if (!session) return;
  const std::vector<SVSessionCheck> stored = CheckStoredSessions();
  const CosObj mapping = GetFileMapping();
  const GFile current = FileOfDocument(fInfo.GetDocument());
  const GFile target = params && params->newPath ? FileOfHostPath(params->fileSys, params->newPath) : current;
  // The last session that carries a list of its own: the ids up to it are
  // the ones the lists gave.
  int32_t lastWithList = -1;
  for (size_t i = 0; i < stored.size(); ++i)
    if (stored[i].molvar) lastWithList = static_cast<int32_t>(i);
  // The ids the earlier lists gave stay taken; the sessions after the last
  // list were saved to the document's current file, which gets a new id.
  std::vector<std::string> known = CollectFileIds(mapping);
  std::string assigned;
  for (size_t i = 0; i < stored.size(); ++i) {
    const bool valid = stored[i].kind != kSessionTampered && stored[i].kind != 0;
    if (static_cast<int32_t>(i) < lastWithList) {
      if (valid) known.insert(known.end(), stored[i].listedFileIds.begin(), stored[i].listedFileIds.end());
    } else if (valid && assigned.empty()) {
      AssignFileId(known, mapping, target, binary, decision, assigned);
    }
  }
  RunInHostFrame([&] {
    const CosObj molvar = session->GetOrCreateMolvarDictionary();
    if (CosObjGetType(molvar) != CosDict) return;
    const CosDoc doc = CosObjGetDoc(molvar);
    const CosObj list = CosNewArray(doc, true, 5);
    CosDictPut(molvar, ASAtomFromString("Sessions"), list);
    const CosObj sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions"));
    for (size_t i = 0; i < stored.size(); ++i) {
      const CosObj item = CosNewDict(doc, false, 5);
      CosArrayInsert(list, static_cast<ASInt32>(i), item);
      const SVSessionCheck& s = stored[i];
      const bool valid = s.kind != kSessionTampered && s.kind != 0;
      CosDictPut(item, ASAtomFromString("Valid"), CosNewBoolean(doc, false, valid));
      if (!valid) continue;
      CosDictPut(item, ASAtomFromString("Molvar"), CosNewBoolean(doc, false, s.molvar));
      const CosObj entry = CosArrayGet(sessions, static_cast<ASInt32>(i));
      const CosObj stamp = CosDictGet(CosStreamDict(entry), ASAtomFromString("Stamp"));
      if (CosObjGetType(stamp) == CosString) {
        ASInt32 length = 0;
        const char* bytes = CosStringValue(stamp, &length);
        const CosObj copy = CosNewString(doc, false, bytes, length);
        CosStringSetHexFlag(copy, true);
        CosDictPut(item, ASAtomFromString("OldStamp"), copy);
      }
      uint8_t digest[16];
      if (DigestStreamData(entry, digest)) {
        const CosObj copy = CosNewString(doc, false, reinterpret_cast<const char*>(digest), 16);
        CosStringSetHexFlag(copy, true);
        CosDictPut(item, ASAtomFromString("SessionStamp"), copy);
      }
      const std::string& id = static_cast<int32_t>(i) < lastWithList ? s.fileId : assigned;
      if (!id.empty()) CosDictPut(item, ASAtomFromString("FileID"), CosNewName(doc, false, ASAtomFromString(id.c_str())));
    }
    // The certification's own records, as they stood.
    const CosObj dict = fInfo.GetCertificationDictionary();
    const char* const copies[][2] = {{"OrigDocs", "OrigDocs"}, {"Stamp", "OrigDocStamp"}, {"StampChanges", "OrigDocStampChanges"}};
    for (const auto& [from, to] : copies) {
      const CosObj value = CosDictGet(dict, ASAtomFromString(from));
      if (CosObjGetType(value) != CosNull)
        CosDictPut(molvar, ASAtomFromString(to), CopyCosObjToDoc(value, doc, CosObjIsIndirect(value)));
    }
  });
  std::string original;
  AssignFileId(CollectFileIds(mapping), mapping, current, binary, decision, original);
  RunInHostFrame([&] {
    const CosObj molvar = session->GetOrCreateMolvarDictionary();
    CosDictPut(molvar, ASAtomFromString("OrigFileID"),
               CosNewName(CosObjGetDoc(molvar), false, ASAtomFromString(original.c_str())));
  });
}

std::optional<SVInfoTexts> SVCertData::JobInfoOfSession(int32_t index) {
  if (!fInfo.IsCertified()) return std::nullopt;
  // The active session follows the stored ones.
  const int32_t active = fStoredSessions;
  if (index < 0 || index > active) index = active;
  if (index == active) {
    if (const SVInfoTexts* texts = GetActiveSession() ? GetActiveSession()->GetJobInfo() : nullptr) return *texts;
    --index;
  }
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] { sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions")); });
  if (CosObjGetType(sessions) != CosArray) return std::nullopt;
  for (; index >= 0; --index) {
    SVHistorySession stored(fInfo.GetDocument(), sessions, index);
    if (const SVInfoTexts* texts = stored.GetJobInfo()) return *texts;
  }
  return std::nullopt;
}

JobProfile* SVCertData::ProfileOfSession(int32_t index) {
  if (!fInfo.IsCertified()) return nullptr;
  const int32_t active = fStoredSessions;
  if (index < 0 || index > active) index = active;
  if (index == active) {
    SVSession* session = GetActiveSession();
    if (session && session->IsProfileChanged()) return session->GetNewProfile();
    --index;
  }
  if (index < 0) return nullptr;
  const std::vector<SVSessionCheck> stored = CheckStoredSessions();
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] { sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions")); });
  if (CosObjGetType(sessions) != CosArray) return nullptr;
  for (; index >= 0; --index) {
    if (static_cast<size_t>(index) >= stored.size()) continue;
    const int32_t kind = stored[static_cast<size_t>(index)].kind;
    if (kind < kSessionNotPreflighted || kind > kSessionPreflightOK) continue;
    auto history = std::make_unique<SVHistorySession>(fInfo.GetDocument(), sessions, index);
    if (!history->IsProfileChanged()) continue;
    fProfileSession = std::move(history);
    return fProfileSession->GetNewProfile();
  }
  return nullptr;
}

bool SVCertData::IsBinaryAllowed() { return CheckItemByKind(CurrentProfile()); }

bool SVCertData::WalkPreflightedSessions(const std::function<bool(SVSession*, SVHistorySession*)>& take) {
  SVSession* session = GetActiveSession();
  if (!session) return false;
  auto preflighted = [](int32_t kind) { return kind == kSessionPreflightErrors || kind == kSessionPreflightOK; };
  if (!preflighted(session->GetKind())) return false;
  if (take(session, nullptr)) return true;
  const std::vector<SVSessionCheck> stored = CheckStoredSessions();
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] { sessions = CosDictGet(fInfo.GetCertificationDictionary(), ASAtomFromString("Sessions")); });
  for (int32_t i = static_cast<int32_t>(stored.size()) - 1; i >= 0; --i) {
    if (!preflighted(stored[static_cast<size_t>(i)].kind)) return false;
    SVHistorySession history(fInfo.GetDocument(), sessions, i);
    if (take(nullptr, &history)) return true;
  }
  return false;
}

bool SVCertData::ExtractLastProfileDatabase(const GFile& destination) {
  return WalkPreflightedSessions([&](SVSession* active, SVHistorySession* stored) {
    return active ? active->ExtractProfileDatabase(destination) : stored->ExtractProfileDatabase(destination);
  });
}

bool SVCertData::LastProfileDatabaseVersion(int32_t& version) {
  return WalkPreflightedSessions([&](SVSession* active, SVHistorySession* stored) {
    return active ? active->GetProfileDatabaseVersion(version) : stored->GetProfileDatabaseVersion(version);
  });
}

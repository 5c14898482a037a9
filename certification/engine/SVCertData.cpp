#include "certification/engine/SVCertData.h"

#include <cstring>
#include <iterator>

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
#include "foundation/base/GLocalizedText.h"
#include "ui/toolkit/UIAlert.h"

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
constexpr int32_t kStampFailedTitle = 105700, kStampFailedMessage = 105701;
constexpr int32_t kStopIcon = 3;

// A save whose session stamp could not be written is not certified.
void TellStampNotWritten(PDDoc doc) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    static const GStringTableEntry kTexts[] = {
        {kStampFailedTitle, "Tarlemo Sealvant PDF: Save"},
        {kStampFailedMessage,
         "%1 was written, but its certification stamp could not be. This save is not part of the Tarlemo "
         "Sealvant PDF Workflow: save the document again."},
    };
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
  }
  GText path;
  FileOfDocument(doc).GetNativePath(path);
  ShowAlert(kStampFailedTitle, kStampFailedMessage, kStopIcon, kAlertOK, 0, 0, GBytes(), 0, &path);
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
    const CosObj sessions = fInfo.GetSessionsArray();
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
  ASInt32 flags = 0;
  if (RunInHostFrame([&] {
        file = PDDocGetFile(fInfo.GetDocument());
        flags = PDDocGetFlags(fInfo.GetDocument());
      }) != 0 ||
      !file)
    return;
  fStoredSessions = fInfo.SessionCount();
  SVFileSource source(file);
  const int64_t size = source.Length();
  // The length the newest stamp vouches for: the last session's, else the
  // certification's own (a file certified and not saved since is whole).
  int64_t stamped = -1;
  uint8_t stamp[16];
  const SVHistorySession* last = fStoredSessions > 0 ? fInfo.SessionAt(fStoredSessions - 1) : nullptr;
  if (last ? last->GetStamp(stamp) : fInfo.ReadCertificationStamp(stamp)) stamped = GetStampLength(stamp);
  // The listeners of the two channels may give the last session a comment.
  if (flags & kRepairedAtOpening) {
    fChangedOutsideAtOpening = true;
    fForeignComment = GText();
    Post(kRepairedAtOpeningChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  } else if (stamped != size) {
    // One session per foreign revision, the last one ending at the file's
    // end.
    for (int32_t i = 0; stamped >= 0 && i + 1 < source.RevisionCount(); ++i)
      if (source.RevisionEnd(i) > stamped) AddForeignSession(source.RevisionEnd(i), GText());
    fChangedOutsideAtOpening = true;
    fForeignComment = GText();
    Post(kForeignRevisionsChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  } else if (last && !last->IsStampValid()) {
    // The length is the one stamped, but a byte it covers changed: the
    // user is told as for revisions from outside, and the change is
    // recorded as a session of its own before anything is stamped over it.
    fChangedOutsideAtOpening = true;
    fForeignComment = GText();
    Post(kForeignRevisionsChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  }
  EnsureActiveSession();
}

bool SVCertData::WasRepairedAtOpening() {
  ASInt32 flags = 0;
  RunInHostFrame([&] { flags = PDDocGetFlags(fInfo.GetDocument()); });
  return (flags & kRepairedAtOpening) != 0;
}

void SVCertData::AddForeignSession(int64_t length, const GText& comment) {
  const bool binary = IsBinaryAllowed();
  SVSession session(fInfo.GetDocument(), comment, length);
  fInfo.AddSession(session, binary);
}

SVCertData::~SVCertData() {
  // The document closes: nothing of an open batch can reach the file now.
  if (fSession) fSession->CloseChangeBatches(-1);
}

SVSession* SVCertData::GetActiveSession() {
  if (!fInfo.IsCertified()) return nullptr;
  EnsureActiveSession();
  return fSession.get();
}

void SVCertData::EnsureActiveSession() {
  if (fSession) return;
  // The preflight state of the last stored session carries over; any
  // other kind leaves the new session not preflighted.
  const SVHistorySession* last = LastStoredSession();
  const int32_t kind = last ? last->GetKind() : 0;
  fSession = std::make_unique<SVSession>(
      fInfo.GetDocument(), kind == kSessionPreflightErrors || kind == kSessionPreflightOK ? kind : kSessionNotPreflighted);
}

SVHistorySession* SVCertData::LastStoredSession() {
  const int32_t count = fInfo.SessionCount() + fInfo.PendingSessionCount();
  return count > 0 ? fInfo.SessionAt(count - 1) : nullptr;
}

void SVCertData::CollectStoredSessions(std::vector<SVSessionInterface*>& out) {
  std::vector<SVHistorySession*> stored;
  fInfo.CollectSessions(stored);
  out.insert(out.end(), stored.begin(), stored.end());
}

void SVCertData::CollectSessions(std::vector<SVSessionInterface*>& out) {
  CollectStoredSessions(out);
  if (fSession) out.push_back(fSession.get());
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
  session->Unsubscribe();
  if (params) params->saveFlags = static_cast<ASUns16>((params->saveFlags | kIncrementalFlags) & ~kWholeFileFlags);
  fAddedIndex = fInfo.AddSession(*session, IsBinaryAllowed());
  fEntryWritten = fAddedIndex >= 0;
  if (fEntryWritten) RecordVersionChange();
}

void SVCertData::OnWillSave(PDDocSaveParams params) {
  fEntryWritten = false;
  const std::string path = PathText(params);
  if (fInfo.IsCertified()) {
    fSaving = true;
    if (IsSuspended()) {
      AddActiveSession(params);
    } else {
      fSaveCancelled = false;
      fPreflightRan = false;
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
          // A file the host repaired has no revision to append to: kept
          // certified, it is written whole with the list that vouches for
          // its earlier sessions.
          if (fDecision.action == 2 && WasRepairedAtOpening()) fDecision = {1, 0};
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
          // The user may have declined the save when asked.
          if (fSaveCancelled && params)
            params->cancelProc = &CancelSave;
          else
            AddActiveSession(params);
        } else if (fDecision.action != 1) {
          AddActiveSession(params);
        } else if (repeat) {
          fRepeatedSave = true;
          if (fSession) fSession->Unsubscribe();
          fInfo.ClearSessionCache();
        } else {
          // Kept certified through a whole rewrite: the session records
          // the earlier sessions in its list, and the file is written whole,
          // not linearized.
          SVSession* session = GetActiveSession();
          if (session) {
            session->CloseChangeBatches(-1);
            session->Unsubscribe();
          }
          const bool binary = IsBinaryAllowed();
          WriteSessionList(params, binary, fDecision);
          fAddedIndex = session ? fInfo.AddSession(*session, binary) : -1;
          fEntryWritten = fAddedIndex >= 0;
          if (fEntryWritten) RecordVersionChange();
          fInfo.ClearSessionCache();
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

bool SVCertData::OnDidSave(ASInt32 error) {
  fStampRefused = false;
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
  if (!fSaving) return true;
  fSaving = false;
  const bool written = fEntryWritten;
  fEntryWritten = false;
  if (error != 0) {
    // Not in the file: the entry goes, and the session goes on, no longer
    // preflighted.
    if (written) fInfo.RemoveSession(fAddedIndex);
    if (fSession && !fSaveCancelled) fSession->ResetPreflightState();
    if (fSession) fSession->Subscribe();
    fSaveCancelled = false;
    fInfo.ClearSessionCache();
    return true;
  }
  if (!written) {
    // A repeat rewrote the file the previous save had stamped: the newest
    // entry is stamped again over the new bytes.
    const bool stamped = !repeated || StampAfterSave(fInfo);
    fInfo.ClearSessionCache();
    if (!stamped) TellStampNotWritten(fInfo.GetDocument());
    fStampRefused = !stamped;
    return stamped;
  }
  if (!StampAfterSave(fInfo)) {
    // The entry on disk keeps its placeholder, which vouches for nothing:
    // it is taken out as for a failed save, and the session goes on to be
    // recorded by the next save.
    fInfo.RemoveSession(fAddedIndex);
    if (fSession) {
      fSession->ResetPreflightState();
      fSession->Subscribe();
    }
    fInfo.ClearSessionCache();
    TellStampNotWritten(fInfo.GetDocument());
    fStampRefused = true;
    return false;
  }
  fStoredSessions = fInfo.SessionCount();
  fInfo.ClearSessionCache();
  // The next session carries on the preflight state of the one just saved
  // (read back from the file); the old one goes once it is replaced.
  const std::unique_ptr<SVSession> saved = std::move(fSession);
  EnsureActiveSession();
  return true;
}

std::vector<SVSessionCheck> SVCertData::CheckStoredSessions() {
  std::vector<SVSessionCheck> checks(static_cast<size_t>(fStoredSessions));
  for (int32_t i = 0; i < fStoredSessions; ++i) {
    const SVHistorySession* session = fInfo.SessionAt(i);
    if (!session) continue;
    SVSessionCheck& check = checks[static_cast<size_t>(i)];
    check.vouched = session->IsAcceptedThroughRecord();
    check.valid = check.vouched || session->IsStampValid();
    check.kind = session->GetKind();
    check.stampFound = check.finished = session->IsStampFound();
    check.length = check.stampFound ? session->GetStampedLength() : 0;
    check.fileId = session->GetFileId();
    check.oldStamp = session->GetOldStamp();
    check.molvar = session->HasMolvarDictionary();
    if (check.molvar) RunInHostFrame([&] { CollectListedFileIds(session->GetMolvarEntry(), check.listedFileIds); });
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
  // Every session is read and checked afresh.
  fInfo.ClearSessionCache();
  // Only the entries the file holds; those added since opening are not
  // written yet.
  check.sessions = CheckStoredSessions();
  int64_t lastLength = check.certifiedLength;
  for (const SVSessionCheck& session : check.sessions)
    if (session.finished) lastLength = session.length;
  check.changedOutsideWorkflow = check.fileLength != lastLength;
  return check;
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
    const CosObj sessions = fInfo.FindSessionsArray();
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

int32_t SVCertData::CollectedSessionCount() {
  return fInfo.CachedSessionCount() + (fSession ? 1 : 0);
}

SVSessionInterface* SVCertData::CollectedSessionAt(int32_t index, bool settled) {
  if (index == fInfo.CachedSessionCount()) return fSession.get();
  return settled ? static_cast<SVSessionInterface*>(fInfo.SessionAt(index))
                 : const_cast<SVHistorySession*>(fInfo.RecordedSessionAt(index));
}

std::optional<SVInfoTexts> SVCertData::JobInfoOfSession(int32_t index) {
  if (!fInfo.IsCertified()) return std::nullopt;
  const int32_t count = CollectedSessionCount();
  if (index < 0 || index >= count) index = count - 1;
  // What a session records needs no check of its stamp.
  for (; index >= 0; --index)
    if (const SVInfoTexts* texts = CollectedSessionAt(index, false)->GetJobInfo()) return *texts;
  return std::nullopt;
}

JobProfile* SVCertData::ProfileOfSession(int32_t index) {
  if (!fInfo.IsCertified()) return nullptr;
  const int32_t count = CollectedSessionCount();
  if (index < 0 || index >= count) index = count - 1;
  for (; index >= 0; --index) {
    // Only a session that chose a profile has its kind settled, which may
    // check its stamp.
    if (!CollectedSessionAt(index, false)->IsProfileChanged()) continue;
    const SVSessionInterface* session = CollectedSessionAt(index, true);
    int32_t kind = session->GetKind();
    // A byte changed outside the workflow fails every stamp that covers it;
    // the profile the session chose stays the job's (the change is told
    // and recorded as a session of its own), where choosing anew would
    // replace it.
    if (kind == kSessionTampered)
      if (const auto* stored = dynamic_cast<const SVHistorySession*>(session)) kind = stored->GetRecordedKind();
    if (kind < kSessionNotPreflighted || kind > kSessionPreflightOK) continue;
    return session->GetNewProfile();
  }
  return nullptr;
}

bool SVCertData::IsBinaryAllowed() { return CheckItemByKind(CurrentProfile()); }

bool SVCertData::WalkPreflightedSessions(const std::function<bool(SVSessionInterface&)>& take) {
  if (!fInfo.IsCertified()) return false;
  for (int32_t index = CollectedSessionCount() - 1; index >= 0; --index) {
    SVSessionInterface* session = CollectedSessionAt(index, true);
    const int32_t kind = session->GetKind();
    if (kind != kSessionPreflightErrors && kind != kSessionPreflightOK) return false;
    if (take(*session)) return true;
  }
  return false;
}

bool SVCertData::ExtractLastProfileDatabase(const GFile& destination) {
  return WalkPreflightedSessions([&](SVSessionInterface& s) { return s.ExtractProfileDatabase(destination); });
}

bool SVCertData::LastProfileDatabaseVersion(int32_t& version) {
  return WalkPreflightedSessions([&](SVSessionInterface& s) { return s.GetProfileDatabaseVersion(version); });
}

void SVCertData::OnWillSaveUncertified() {
  if (!fInfo.IsCertified()) return;
  fSaving = true;
  if (fSession) fSession->Unsubscribe();
  fInfo.AddPendingSession(kSessionEditedUncertified, GText());
}

void SVCertData::OnDidSaveUnstamped(ASInt32 error) {
  fSaving = false;
  fInfo.ClearSessionCache();
  if (error == 0) {
    const std::unique_ptr<SVSession> saved = std::move(fSession);
    EnsureActiveSession();
  } else if (fSession) {
    fSession->Subscribe();
  }
}

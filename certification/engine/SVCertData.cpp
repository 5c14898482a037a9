#include "certification/engine/SVCertData.h"

#include <algorithm>
#include <cctype>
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
#include "certification/engine/SVRawObject.h"
#include "certification/engine/SVSessionList.h"
#include "certification/engine/SVSessionWriter.h"
#include "certification/engine/SVTokenScanner.h"
#include "pdfmodel/cos/CosCopy.h"
#include "pdfmodel/cos/CosUtilities.h"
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

// What the user is told of a save that did not become part of the
// workflow, and of a certification that no longer holds.
constexpr int32_t kSessionNotWrittenMessage = 105702, kCertificationVoidTitle = 105703,
                  kCertificationVoidMessage = 105704, kBytesBeforeHeaderMessage = 105705;

void RegisterSaveTexts() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  static const GStringTableEntry kTexts[] = {
      {kStampFailedTitle, "Tarlemo Sealvant PDF: Save"},
      {kStampFailedMessage,
       "%1 was written, but its certification stamp could not be. This save is not part of the Tarlemo "
       "Sealvant PDF Workflow: save the document again."},
      {kSessionNotWrittenMessage,
       "%1 was not saved: the session that records the work since the last save could not be written into the "
       "temporary folder (the disk may be full, or the folder may not be writable). Make room there and save "
       "again."},
      {kBytesBeforeHeaderMessage,
       "%1 was not saved: its file has bytes before its PDF header (\"%PDF-\"), and programs disagree on where "
       "the places a new revision names count from, so its certification could not be checked alike. Use Save "
       "As and choose \"Sealvant Full Save\" to write the document certified into a file that begins with its "
       "header."},
      {kCertificationVoidTitle, "Tarlemo Sealvant PDF: Certification Void"},
      {kCertificationVoidMessage,
       "The certification of %1 no longer holds: bytes that its stamps vouch for were changed outside the "
       "Tarlemo Sealvant PDF Workflow. The document status and the Edit Log tell which sessions are affected."},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

void TellAboutDocument(PDDoc doc, int32_t title, int32_t message) {
  RegisterSaveTexts();
  GText path;
  FileOfDocument(doc).GetNativePath(path);
  ShowAlert(title, message, kStopIcon, kAlertOK, 0, 0, GBytes(), 0, &path);
}

// A save whose session stamp could not be written is not certified.
void TellStampNotWritten(PDDoc doc) { TellAboutDocument(doc, kStampFailedTitle, kStampFailedMessage); }
void TellSessionNotWritten(PDDoc doc) { TellAboutDocument(doc, kStampFailedTitle, kSessionNotWrittenMessage); }
void TellCertificationVoid(PDDoc doc) { TellAboutDocument(doc, kCertificationVoidTitle, kCertificationVoidMessage); }

// Makes the host cancel the save.
ASBool CancelSave(void*) { return true; }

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
  if (!fInfo.IsCertified()) {
    // A certified file cut inside its first certified revision opens as
    // the file was before it was certified (the host reads its last whole
    // revision, or repairs it): the certification is lost, and the user
    // hears of it as of any certified file the host had to repair.
    if (FileLostCertification()) {
      fLostCertificationAtOpening = true;
      fOutsideChange = OutsideChange::kRepaired;
      fForeignComment = GText();
      Post(kRepairedAtOpeningChannel, fInfo.GetDocument(), this);
    }
    return;
  }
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
    fOutsideChange = OutsideChange::kRepaired;
    fForeignComment = GText();
    Post(kRepairedAtOpeningChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  } else if (stamped != size) {
    // One session per foreign revision, the last one ending at the file's
    // end.
    for (int32_t i = 0; stamped >= 0 && i + 1 < source.RevisionCount(); ++i)
      if (source.RevisionEnd(i) > stamped) AddForeignSession(source.RevisionEnd(i), GText());
    fOutsideChange = stamped >= 0 && stamped < size ? OutsideChange::kRevisionsAdded : OutsideChange::kNewestStampFails;
    fForeignComment = GText();
    Post(kForeignRevisionsChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  } else if (last && !last->IsStampValid()) {
    // The length is the one stamped, but a byte it covers changed: the
    // user is told as for revisions from outside, and the change is
    // recorded as a session of its own before anything is stamped over it.
    fOutsideChange = OutsideChange::kNewestStampFails;
    fForeignComment = GText();
    Post(kForeignRevisionsChannel, fInfo.GetDocument(), this);
    AddForeignSession(size, fForeignComment);
  } else {
    // The newest stamp holds, but every session rests on the bytes the
    // certification vouches for: a byte changed among them before the
    // newest session was saved (a change recorded then, or one no session
    // saw) leaves the certification void, and the user is told each time
    // the document opens.
    if (!EarliestVouchHolds()) {
      fOutsideChange = OutsideChange::kCertificationVoid;
      TellCertificationVoid(fInfo.GetDocument());
    }
  }
  EnsureActiveSession();
}

bool SVCertData::EarliestVouchHolds() {
  // A session that carries a list of the sessions before it (a certified
  // full save) vouches for them and for the certification in place of
  // their stamps, which its rewrite broke.
  int32_t lastWithList = -1;
  for (int32_t i = 0; i < fStoredSessions; ++i)
    if (const SVHistorySession* session = fInfo.RecordedSessionAt(i); session && session->HasMolvarDictionary())
      lastWithList = i;
  if (lastWithList < 0) {
    int64_t covered = 0;
    SVHeaderPatch patch;
    return fInfo.CheckCertificationStamp(covered, patch);
  }
  if (lastWithList + 1 == fStoredSessions) return true;  // the newest stamp, which holds
  const SVHistorySession* vouching = fInfo.SessionAt(lastWithList);
  return vouching && vouching->IsStampValid();
}

bool SVCertData::HasBytesBeforeHeader() {
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(fInfo.GetDocument()); });
  return file && SVFileSource(file).HeaderOffset() > 0;
}

namespace {
// Whether the bytes hold a piece of a certification: the key that names its
// dictionary, the dictionary's stamp array, or a session entry's stamp
// string (a cut may have kept any of them without the others).
bool ShowsCertification(const std::string& bytes) {
  if (bytes.find("/SealvantWF") != std::string::npos) return true;
  for (size_t at = bytes.find("/Stamp"); at != std::string::npos; at = bytes.find("/Stamp", at + 1)) {
    size_t p = at + 6;
    while (p < bytes.size() && IsPdfWhiteSpace(bytes[p])) ++p;
    if (p >= bytes.size()) break;
    if (bytes[p] == '[') {
      ++p;
      while (p < bytes.size() && IsPdfWhiteSpace(bytes[p])) ++p;
      if (p < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[p]))) return true;
    } else if (bytes[p] == '<') {
      size_t digits = 0;
      while (p + 1 + digits < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[p + 1 + digits]))) ++digits;
      if (digits >= 32) return true;
    }
  }
  return false;
}

// The same over [from, to) of the file, read in overlapping blocks.
bool FileShowsCertification(const SVHostFile& file, int64_t from, int64_t to) {
  constexpr int64_t kBlock = 1 << 20, kOverlap = 256;
  std::string block;
  for (int64_t at = from; at < to; at += kBlock - kOverlap) {
    if (!ReadRawBytes(file, at, std::min(kBlock, to - at), block)) return false;
    if (ShowsCertification(block)) return true;
    if (at + kBlock >= to) break;
  }
  return false;
}
}  // namespace

bool SVCertData::FileLostCertification() {
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(fInfo.GetDocument()); });
  if (!file) return false;
  SVFileSource source(file);
  const int64_t length = source.Length();
  // The host rebuilt the file from what it found, or read it up to its
  // last complete revision: anywhere in it.
  if (WasRepairedAtOpening()) return FileShowsCertification(source.File(), 0, length);
  // Else only bytes after the last end marker, a revision that never
  // ended, which the host leaves out.
  const int64_t end = source.FindLast("%%EOF");
  return end >= 0 && FileShowsCertification(source.File(), end + 5, length);
}

bool SVCertData::NeedsWholeRewrite() {
  return !fSavedSinceOpening && (WasRepairedAtOpening() || fLostCertificationAtOpening);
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
  ReleaseChosenPlace();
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
  if (HasBytesBeforeHeader()) {
    // Programs disagree on where the offsets of such a file count from: a
    // revision appended to it is read at other places by some of them, and
    // its stamps could not be checked alike. Saved whole (Save As), the
    // file begins with its header again.
    if (params) params->cancelProc = &CancelSave;
    fSaveStopped = true;
    TellAboutDocument(fInfo.GetDocument(), kStampFailedTitle, kBytesBeforeHeaderMessage);
    return;
  }
  // The save ends the session's changes; a batch still open is closed and
  // noted.
  session->CloseChangeBatches(-1);
  session->Unsubscribe();
  if (params) params->saveFlags = static_cast<ASUns16>((params->saveFlags | kIncrementalFlags) & ~kWholeFileFlags);
  fAddedIndex = fInfo.AddSession(*session, IsBinaryAllowed());
  fEntryWritten = fAddedIndex >= 0;
  if (fEntryWritten)
    RecordVersionChange();
  else
    RefuseUnwrittenSession(params);
}

void SVCertData::RefuseUnwrittenSession(PDDocSaveParams params) {
  // Saved without its session, the file would keep a certification that
  // records nothing of the work, and the user's own save would later count
  // as a change outside the workflow: the save does not happen.
  if (params) params->cancelProc = &CancelSave;
  fSaveStopped = true;
  TellSessionNotWritten(fInfo.GetDocument());
}

bool SVCertData::IsInPlace(PDDocSaveParams params) {
  if (!params || !params->newPath) return true;
  bool same = false;
  RunInHostFrame([&] {
    same = FileOfHostPath(params->fileSys ? params->fileSys : ASGetDefaultFileSys(), params->newPath) ==
           FileOfDocument(fInfo.GetDocument());
  });
  return same;
}

bool SVCertData::ChooseSavePlace(PDDocSaveParams params) {
  GFile place;
  if (!params || !fDecider || !fDecider->ChoosePlace(fInfo.GetDocument(), place)) return false;
  ASPathName chosen = CreateHostPathName(place);
  if (!chosen) return false;
  fChosenPath = chosen;
  params->newPath = chosen;
  params->fileSys = ASGetDefaultFileSys();
  return true;
}

void SVCertData::ReleaseChosenPlace() {
  if (!fChosenPath) return;
  const ASPathName chosen = fChosenPath;
  fChosenPath = nullptr;
  RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), chosen); });
}

void SVCertData::OnWillSave(PDDocSaveParams params) {
  fEntryWritten = false;
  fSaveStopped = false;
  ReleaseChosenPlace();
  const std::string path = PathText(params);
  if (!fInfo.IsCertified() && fLostCertificationAtOpening && !fSavedSinceOpening) {
    // The file holds a certification that a cut took from the document:
    // it keeps its bytes, and the document, uncertified, is written whole
    // where the user says (the same file only when the user names it). No
    // place chosen, no save.
    if (IsInPlace(params) && !ChooseSavePlace(params)) {
      if (params) params->cancelProc = &CancelSave;
      fSaveStopped = true;
    } else if (params) {
      params->saveFlags =
          static_cast<ASUns16>((params->saveFlags | PDSaveFull | PDSaveCollectGarbage) & ~PDSaveForceIncremental);
    }
  }
  if (fInfo.IsCertified()) {
    fSaving = true;
    // A file the host repaired has no revision to append to: any save of
    // it, the workflow's own too, rewrites it whole, and every stamp in it
    // would fail. That is put to the user first, as a full save is.
    const bool wholeRewrite = NeedsWholeRewrite();
    if (IsSuspended() && !wholeRewrite) {
      AddActiveSession(params);
    } else {
      fSaveCancelled = false;
      fPreflightRan = false;
      const SVSaveDecisionAnswer old = fDecision;
      fDecision = {0, 1};
      const ASUns16 flags = params ? params->saveFlags : 0;
      const bool full = (flags & PDSaveFull) != 0 || wholeRewrite;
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
          if (fDecision.action == 2 && wholeRewrite) fDecision = {1, 0};
          // A save without a place of its own that would replace the
          // certified file on disk (an uncertified copy, or any answer for
          // a file the host rewrites whole) goes where the user then says;
          // the file stays as it is unless the user names it. No place
          // chosen, no save.
          const bool replacesFile = wholeRewrite || fDecision.action == 0;
          if (fDecision.action != 3 && replacesFile && IsInPlace(params) && !ChooseSavePlace(params))
            fDecision = {3, 0};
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
        fSaveStopped = true;
      } else if (fInfo.IsCertified()) {
        if (!full) {
          const uintptr_t record[] = {reinterpret_cast<uintptr_t>(fInfo.GetDocument()), reinterpret_cast<uintptr_t>(this)};
          GEventChannel::GetOrCreate(kIncrementalSaveChannel)->Broadcast(record);
          // The user may have declined the save when asked.
          if (fSaveCancelled && params) {
            params->cancelProc = &CancelSave;
            fSaveStopped = true;
          } else {
            AddActiveSession(params);
          }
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
          if (fEntryWritten)
            RecordVersionChange();
          else if (session)
            RefuseUnwrittenSession(params);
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
  ReleaseChosenPlace();
  if (error == 0) fSavedSinceOpening = true;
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
    fSaveStopped = fSaveStopped || !stamped;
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
    fSaveStopped = true;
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

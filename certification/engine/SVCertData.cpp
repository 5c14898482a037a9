#include "certification/engine/SVCertData.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "certification/engine/SVFileHeader.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVHistorySession.h"
#include "certification/engine/SVSessionWriter.h"
#include "certification/engine/SVTokenScanner.h"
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

SVCertData::SVCertData(PDDoc doc) : fInfo(doc) { Start(); }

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

void Post(int32_t channel, PDDoc doc) {
  const uintptr_t record[] = {reinterpret_cast<uintptr_t>(doc)};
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
  if (flags & kRepairedAtOpening) {
    Post(kRepairedAtOpeningChannel, fInfo.GetDocument());
    AddForeignSession(size);
  } else if (stamped != size) {
    // One session per foreign revision, the last one ending at the file's
    // end.
    for (int32_t i = 0; stamped >= 0 && i + 1 < source.RevisionCount(); ++i)
      if (source.RevisionEnd(i) > stamped) AddForeignSession(source.RevisionEnd(i));
    Post(kForeignRevisionsChannel, fInfo.GetDocument());
    AddForeignSession(size);
  }
}

void SVCertData::AddForeignSession(int64_t length) {
  WriteSessionEntry(fInfo, SVSession(fInfo.GetDocument(), length));
}

SVCertData::~SVCertData() {
  // The document closes: nothing of an open batch can reach the file now.
  if (fSession) fSession->CloseChangeBatches(-1);
}

SVSession* SVCertData::GetActiveSession() {
  if (!fInfo.IsCertified()) return nullptr;
  if (!fSession) fSession = std::make_unique<SVSession>(fInfo.GetDocument());
  return fSession.get();
}

void SVCertData::WillSave(PDDocSaveParams params) {
  fEntryWritten = false;
  if (SVSession* session = GetActiveSession()) {
    fSaving = true;
    // The save ends the session's changes; a batch still open is closed and
    // noted.
    session->CloseChangeBatches(-1);
    if (params) params->saveFlags = static_cast<ASUns16>((params->saveFlags | kIncrementalFlags) & ~kWholeFileFlags);
    fEntryWritten = WriteSessionEntry(fInfo, *session);
    if (fEntryWritten) RecordVersionChange();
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
  if (!fSaving) return;
  fSaving = false;
  if (!fEntryWritten) return;
  fEntryWritten = false;
  if (error != 0) {
    // Not in the file: the entry goes, and the session goes on.
    RunInHostFrame([&] {
      const CosObj sessions = GetSessionList(fInfo);
      if (CosObjGetType(sessions) == CosArray && CosArrayLength(sessions) > 0)
        CosArrayRemove(sessions, CosArrayLength(sessions) - 1);
    });
    return;
  }
  StampAfterSave(fInfo);
  RunInHostFrame([&] { fStoredSessions = CosArrayLength(GetSessionList(fInfo)); });
  fSession = std::make_unique<SVSession>(fInfo.GetDocument());
}

SVFileCheck SVCertData::CheckFile() {
  SVFileCheck check;
  check.certified = fInfo.IsCertified();
  if (!check.certified) return check;
  SVHeaderPatch certPatch;
  check.certificationValid = fInfo.CheckCertificationStamp(check.certifiedLength, certPatch);
  ASFile file = nullptr;
  CosObj sessions = CosNewNull();
  RunInHostFrame([&] {
    file = PDDocGetFile(fInfo.GetDocument());
    const CosObj dict = fInfo.GetCertificationDictionary();
    sessions = CosDictGet(dict, ASAtomFromString("Sessions"));
  });
  if (!file) return check;
  SVFileSource source(file);
  check.fileLength = source.Length();
  int64_t lastLength = check.certifiedLength;
  // Only the entries the file holds; those added since opening are not
  // written yet.
  for (ASInt32 i = 0; i < fStoredSessions; ++i) {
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
        lastLength = session.length;
      }
    }
    SVHistorySession history(fInfo.GetDocument(), sessions, i);
    history.SetVerified(session.valid);
    session.kind = history.GetKind();
    check.sessions.push_back(session);
  }
  check.changedOutsideWorkflow = check.fileLength != lastLength;
  return check;
}

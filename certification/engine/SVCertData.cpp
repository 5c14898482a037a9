#include "certification/engine/SVCertData.h"

#include <cstring>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "certification/engine/SVFileSource.h"
#include "certification/engine/SVSessionWriter.h"
#include "certification/engine/SVTokenScanner.h"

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

SVCertData::SVCertData(PDDoc doc) : fInfo(doc) {}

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
  SVSession* session = GetActiveSession();
  if (!session) return;
  fSaving = true;
  // The save ends the session's changes; a batch still open is closed and
  // noted.
  session->CloseChangeBatches(-1);
  if (params) params->saveFlags = static_cast<ASUns16>((params->saveFlags | kIncrementalFlags) & ~kWholeFileFlags);
  fEntryWritten = WriteSessionEntry(fInfo, *session);
}

void SVCertData::DidSave(ASInt32 error) {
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
  ASInt32 count = 0;
  RunInHostFrame([&] { count = CosObjGetType(sessions) == CosArray ? CosArrayLength(sessions) : 0; });
  for (ASInt32 i = 0; i < count; ++i) {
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
        session.valid =
            ComputeSessionStamp(source.File(), locator.StampPosition(), session.length, patch, digest) &&
            std::memcmp(digest, stamp, 12) == 0;
        lastLength = session.length;
      }
    }
    check.sessions.push_back(session);
  }
  check.changedOutsideWorkflow = check.fileLength != lastLength;
  return check;
}

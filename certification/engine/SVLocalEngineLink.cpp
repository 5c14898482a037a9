/*
 * Connects callers that hold a PDDoc to that document's certification state. A call looks up the
 * document's record, accepts only the ordinary kind, and goes on to the active session for change
 * batches and descriptions, or to the certification information for certification and version.
 * Where one of these is absent, the call answers false or, for reading the version, asks the host.
 * The link's constructor registers the language codes that the English checks compare with, so it
 * must run before them.
 */
#include "certification/engine/SVLocalEngineLink.h"

#include "binding/PDModelCalls.h"
#include "certification/engine/SVApplicationList.h"
#include "certification/engine/SVSaveDecision.h"
#include "certification/engine/SVSessionRecord.h"
#include "foundation/base/GLocalizedText.h"
#include "session/CoreLibrary.h"
#include "session/XAChangeDescription.h"

namespace {
const GStringTableEntry kEngineTexts[] = {
    {311500, "Sealvant PDF Profile Changed"},
    {311501, "Sealvant Job Info Changed"},
    {311502, "Sealvant JobTicket Changed"},
    // What an active session records of the host's own changes.
    {21200, "Changed annotation(s)"},
    {21201, "Changed bookmark(s)"},
    {21202, "Changed article thread(s)"},
    {21203, "Changed name tree"},
    {21204, "Changed num tree"},
    {21205, "Pages are inserted"},
    {21206, "Pages are moved"},
    {21207, "Annotations are imported"},
    {21208, "Article thread has been added"},
    {21209, "Article thread has been removed"},
    {21210, "Thumbnails have changed"},
    {21211, "Page labels have changed"},
    {21212, "Page content has been modified"},
    {21213, "Pages were deleted"},
    {21214, "Pages were replaced"},
    {21215, "Annotation was added"},
    {21216, "Annotation was removed"},
    {21217, "Pages have changed (deleted, moved or removed)"},
};
// Registered under "Neutral", the language that Neutral() asks for, so finding a code does not
// depend on the current language.
const GStringTableEntry kLanguageCodes[] = {
    {22000, "enUS"}, {22001, "enGB"}, {22002, "deDE"}, {22003, "frFR"}, {22004, "jaJA"}, {22005, "esES"},
    {22006, "ptBR"}, {22007, "svSE"}, {22008, "daDA"}, {22009, "nlNL"}, {22010, "noNO"}, {22011, "fiFI"},
};

GText Neutral(uint32_t id) {
  GText text;
  FindLanguageText(GText("Neutral"), id, text);
  return text;
}

// The active session of the document's kind-1 record, or null.
SVSession* ActiveSession(PDDoc doc) {
  XADocumentRecord* record = GetDocumentRecordOf(doc);
  if (!record || record->GetKind() != kOrdinaryDocument) return nullptr;
  SVCertData* data = GetCertDataOf(record);
  return data ? data->GetActiveSession() : nullptr;
}

// Unlike ActiveSession, this needs no active session. The pointer leads into the record's
// certification data, so callers use it at once and do not keep it.
SVCertInfo* CertInfo(PDDoc doc) {
  XADocumentRecord* record = GetDocumentRecordOf(doc);
  if (!record || record->GetKind() != kOrdinaryDocument) return nullptr;
  SVCertData* data = GetCertDataOf(record);
  return data ? &data->GetCertInfo() : nullptr;
}
}  // namespace

// "enGB" passes here but fails IsEnglishUS; "deDE" fails both.
bool IsEnglishLanguage(const GText& code) { return code == Neutral(22000) || code == Neutral(22001); }
bool IsEnglishUS(const GText& code) { return code == Neutral(22000); }

SVLocalEngineLink::SVLocalEngineLink() {
  RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kLanguageCodes,
                      static_cast<int32_t>(std::size(kLanguageCodes)));
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kEngineTexts,
                      static_cast<int32_t>(std::size(kEngineTexts)));
  // The texts follow the order of the record's fields, not of their ids. They are in neither table
  // registered above, so they must already be registered when the link is constructed.
  fIndex = SVApplicationList::AddRecord({Neutral(2000001), Neutral(2000000), Neutral(2000002), Neutral(2000003)});
}

SVLocalEngineLink::~SVLocalEngineLink() { SVApplicationList::Remove(fIndex); }

bool SVLocalEngineLink::IsDocumentCertified(PDDoc doc) {
  const SVCertInfo* info = CertInfo(doc);
  return info && IsCertificationDictionary(*info);
}

// True means only that there was an active session to take the batch; EndChanges instead passes on
// the session's own answer.
bool SVLocalEngineLink::BeginChanges(PDDoc doc, int32_t application) {
  SVSession* session = ActiveSession(doc);
  if (!session) return false;
  session->BeginChangeBatch(application);
  return true;
}

bool SVLocalEngineLink::EndChanges(PDDoc doc, int32_t application) {
  SVSession* session = ActiveSession(doc);
  return session && session->EndChangeBatch(application);
}

bool SVLocalEngineLink::AddChangeDescription(PDDoc doc, int32_t application, const XAEditSnapshot& changes,
                                             int32_t* outChangeId) {
  SVSession* session = ActiveSession(doc);
  if (!session) return false;
  const int32_t id = session->AddChangeDescription(application, changes, 0);
  // The id is what RemoveChangeDescription takes later, together with the same application. A
  // caller that will not remove the description may pass null; without a session the output is
  // left untouched.
  if (outChangeId) *outChangeId = id;
  return true;
}

bool SVLocalEngineLink::RemoveChangeDescription(PDDoc doc, int32_t application, int32_t changeId) {
  SVSession* session = ActiveSession(doc);
  return session && session->RemoveChangeDescription(application, changeId);
}

bool SVLocalEngineNotifier::GetDocumentVersion(PDDoc doc, int32_t& major, int32_t& minor) {
  // Certification information is enough here, even when the document is not certified, whereas
  // SetDocumentVersion also demands the certification dictionary.
  if (const SVCertInfo* info = CertInfo(doc)) {
    info->GetVersion(major, minor);
    return true;
  }
  // The host writes 16-bit values, hence the locals that are widened afterwards. Version 1.3 is
  // the answer if the call leaves them unset.
  ASInt16 hostMajor = 1, hostMinor = 3;
  PDDocGetVersion(doc, &hostMajor, &hostMinor);
  major = hostMajor, minor = hostMinor;
  return true;
}

bool SVLocalEngineNotifier::SetDocumentVersion(PDDoc doc, int32_t major, int32_t minor) {
  // Only a certified document keeps a version of its own: for any other the
  // engine takes nothing, so that a caller that changes the version (Change
  // PDF Version) reports no change for it and its file stays as it was.
  SVCertInfo* info = CertInfo(doc);
  if (!info || !IsCertificationDictionary(*info)) return false;
  info->SetVersion(major, minor);
  return true;
}

bool SVLocalEngineNotifier::RefreshDocumentVersion(PDDoc doc) {
  SVCertInfo* info = CertInfo(doc);
  if (!info) return false;
  // Only the changed mark is set; the version numbers stay as they are, and the document need not
  // be certified.
  info->SetVersionChanged(true);
  return true;
}

bool StartCoreLibrary() {
  // The core library comes first: when it fails to start, no save decision is installed and
  // nothing has to be undone here.
  if (!CoreLibrary::Start()) return false;
  // Until the menus install the one that asks the user.
  SVSaveDecisionProvider::Install(new SVDefaultSaveDecision);
  return true;
}

// Takes down what StartCoreLibrary set up, with the core library last, so that the session records
// and the application list are cleared while it is still running.
void StopCoreLibrary() {
  SVSaveDecisionProvider::Install(nullptr);
  RemoveAllSessionRecords();
  // A plug-in loaded again registers itself as index 0 again.
  SVApplicationList::Clear();
  CoreLibrary::Stop();
}

/*
 * Ties an open report to the document it was made for and to the data embedded in the report.
 * Following a link finds or opens the checked document, links the two records both ways, reads the
 * result from the report's own database and shows it in the Navigator. The origin state steers
 * this: once it is unreachable, links are ignored until SetOrigin changes it. The embedded profile
 * and Action List are read on first request and kept by the record.
 */
#include "session/XAReportRecord.h"

#include <iterator>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "pdfmodel/cos/DocumentInfo.h"
#include "pdfmodel/cos/XACosDict.h"
#include "report/DocumentInfo.h"
#include "report/ReportDatabase.h"
#include "report/ReportNavigator.h"
#include "report/RunAndReport.h"
#include "operations/framework/XAVActionSequence.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/JobProfileFile.h"
#include "profiles/ProfileStorageTexts.h"
#include "binding/SupportCalls.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "session/XABroadcaster.h"
#include "ui/toolkit/UIAlert.h"

XAReportRecord::XAReportRecord(XADocument* model, ReportOrigin origin) : XADocumentRecord(2, model), fOrigin(origin) {}

XAReportRecord::XAReportRecord(ReportOrigin origin, AVDoc view) : XADocumentRecord(view, 2), fOrigin(origin) {
  XABroadcaster::Post(kBroadcastRecord, reinterpret_cast<intptr_t>(this));
}

XAReportRecord::~XAReportRecord() {
  // The posted value is this object's address, so it must not outlive the object. It is reset only
  // while it is still the last one posted; otherwise a record posted later would be lost.
  if (XABroadcaster::GetLastValue(kBroadcastRecord) == reinterpret_cast<intptr_t>(this))
    XABroadcaster::Post(kBroadcastRecord, 0);
  // LocateOriginal stored a pointer to this record in the checked document's record, which would
  // dangle after the destructor.
  if (XADocumentRecord* checked = FindLinked(kOrdinaryDocument)) checked->SetLinked(kReportDocument, nullptr);
  if (fEmbeddedActions) fEmbeddedActions->Clear();
}

JobProfile* XAReportRecord::GetProfile() {
  if (!fProfileFileTried) {
    // Set before the attempt, so that a report without a document or profile is not tried again at
    // each call. ReleasePageCache clears the flag together with the file.
    fProfileFileTried = true;
    if (PDDoc doc = GetHostDocument()) fProfileFile = std::make_unique<JobProfileFile>(doc);
  }
  return fProfileFile ? fProfileFile->GetProfile() : nullptr;
}

void XAReportRecord::ReleasePageCache() {
  fProfileFile.reset();
  fProfileFileTried = false;
}

namespace {
constexpr int32_t kEmbeddedListTypeCode = 2008;
constexpr ASInt32 kCopyBlock = 4096;

// Copies the stream's decoded bytes into the file; false when the file
// could not be written.
bool CopyStreamToFile(CosObj stream, const GFile& file) {
  ASPathName path = CreateHostPathName(file);
  if (!path) return false;
  ASFileSys fileSys = ASGetDefaultFileSys();
  ASFile out = nullptr;
  bool copied = false;
  RunInHostFrame([&] {
    // The handle is declared outside the frame so that the file can be closed and the path
    // released after it, also when opening failed.
    if (ASFileSysOpenFile(fileSys, path, static_cast<ASUns16>(ASFILE_WRITE | ASFILE_CREATE), &out) != 0 || !out) return;
    ASStm from = CosStreamOpenStm(stream, cosOpenFiltered);
    ASStm to = ASFileStmWrOpen(out, 0);
    char buffer[kCopyBlock];
    // The last block may be short, so only the bytes read are written: 10000 bytes go out as 4096,
    // 4096 and 1808.
    for (ASInt32 n; (n = ASStmRead(buffer, 1, kCopyBlock, from)) > 0;) ASStmWrite(buffer, 1, n, to);
    // The streams are closed before the file beneath them.
    ASStmClose(to);
    ASStmClose(from);
    copied = true;
  });
  if (out) ASFileClose(out);
  ASFileSysReleasePath(fileSys, path);
  return copied;
}
}  // namespace

// The list is stored as a stream inside a dictionary of the document. The stream is copied to a
// temporary file, which ActionListDatabase then opens, and only its first list is used. A failure
// is not remembered, so a later call goes through the same steps again.
XAVActionSequence* XAReportRecord::OpenEmbeddedActionLists() {
  if (fEmbeddedActions) return fEmbeddedActions.get();
  CosObj tarlemo;
  PDDoc doc = GetHostDocument();
  if (!doc || !GetDocumentDict(doc, 3, tarlemo, CosDict)) return nullptr;
  const CosObj holder = CosDictGet(tarlemo, ASAtomFromString(NeutralKeyName(10101, "ActionListStreamDict").CStr()));
  if (CosObjGetType(holder) != CosDict) return nullptr;
  const CosObj stream = CosDictGet(holder, ASAtomFromString(NeutralKeyName(10102, "ActionListStream").CStr()));
  if (CosObjGetType(stream) != CosStream) return nullptr;
  const GFile file = TempActionListDatabaseFile();
  if (!CopyStreamToFile(stream, file)) return nullptr;
  ActionListDatabase database(file, false);
  database.KeepFileUnchanged();
  ActionList* list = database.GetCount() > 0 ? database.GetActionList(0) : nullptr;
  if (!list) return nullptr;
  // Made only after a list was found, so a sequence that is not null means the list was loaded.
  fEmbeddedActions = std::make_unique<XAVActionSequence>(kEmbeddedListTypeCode, -1, -1, -1);
  list->AppendToSequence(*fEmbeddedActions);
  return fEmbeddedActions.get();
}

namespace {
constexpr int32_t kChangedTitle = 7020, kChangedMessage = 7021, kLocateErrorTitle = 7051,
                  kLocateErrorMessage = 7052;
constexpr int32_t kStopIcon = 3;
// Keys of a result record: its page, else the page of its object references.
constexpr int32_t kResultPageKey = 25, kFirstObjectKey = 11, kSecondObjectKey = 9;

// Registered at each use: the first registration of an id stands, and the
// tables go with the foundation.
void RegisterLinkTexts() {
  static const GStringTableEntry kTexts[] = {
      {kChangedTitle, "Document has changed"},
      {kChangedMessage,
       "The document this report refers to has been changed. This means the report could be inaccurate.\n\n"
       "Are you sure you want to use the Navigator on this report?"},
      {7050, "Open the document: %1"},
      {kLocateErrorTitle, "Error locating document"},
      {kLocateErrorMessage,
       "The original PDF document for this report could not be found\n\nYou will not be able to use the "
       "hyperlinks in this report."},
  };
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

// The page a result names, or -1.
int32_t ResultPage(const XACosDict& result) {
  int32_t page = -1;
  // A page stored with the result wins. Otherwise the first object reference is tried, and the
  // second one only if the first is missing.
  if (result.GetInt(kResultPageKey, page)) return page;
  XAObjectRef ref;
  if (result.GetObjectRef(kFirstObjectKey, ref) || result.GetObjectRef(kSecondObjectKey, ref)) return ref.page;
  return -1;
}
}  // namespace

// The steps run from the checked document to the result and then to the Navigator. An early return
// after the document was found still leaves the two records linked, so the next link can reuse
// that document.
void XAReportRecord::LocateOriginal(PDAction action) {
  if (fOrigin == kReportUnreachable) return;
  RegisterLinkTexts();
  PDDoc doc = GetHostDocument();
  const DocumentInfo info(doc, true);
  XADocumentRecord* checked = FindLinked(kOrdinaryDocument);
  bool changed = false;
  // A linked record is reused unless the state is still unlocated. In that case changed stays
  // false, so the question about a changed document can come up only in a call that opens it by
  // path.
  if (!checked || fOrigin == kReportUnlocated) {
    checked = OpenDocumentByPath(info, changed);
    SetLinked(kOrdinaryDocument, checked);
  }
  // A failed search makes the report unreachable, so the alert below is not repeated for each
  // further link.
  fOrigin = checked ? kReportLinked : kReportUnreachable;
  if (!checked) {
    ShowAlert(kLocateErrorTitle, kLocateErrorMessage, kStopIcon, kAlertOK, 0, 0, GBytes("Dorvane"), 0);
    return;
  }
  checked->SetLinked(kReportDocument, this);
  ASInt32 key = 0, instance = 0;
  if (!ReadLinkTarget(action, key, instance)) return;
  CosObj tarlemo;
  if (!doc || !GetDocumentDict(doc, 3, tarlemo, CosDict)) return;
  ReportDatabase database(PDDocGetCosDoc(doc), CosDictGet(tarlemo, ASAtomFromString("ReportDatabase")));
  // The key and instance come from the link, so they are checked against the database before the
  // result is opened.
  if (!XACosDict::IsMatchingInstance(&database, key, instance)) return;
  XACosDict result = XACosDict::OpenChildAt(&database, key, instance);
  const int32_t page = ResultPage(result);
  const ReportNavigatorService& navigator = GetReportNavigatorService();
  GText message;
  // The service's calls may be unset, so each one is tested before use; without this one the
  // message stays empty.
  if (navigator.describeResult) navigator.describeResult(result, message);
  checked->BringToFront();
  if (page != -1) checked->SetCurrentPageOfView(page);
  if (navigator.setCurrentCheck) navigator.setCurrentCheck(key, message);
  if (fOrigin == kReportLinked && changed) {
    if (ShowAlert(kChangedTitle, kChangedMessage, kStopIcon, kAlertOK, kAlertCancel, 0, GBytes("Dorvane"), 0) ==
        kAnswerCancel) {
      // After Cancel the report counts as unreachable, so later links do nothing and the question
      // is not asked again.
      fOrigin = kReportUnreachable;
      return;
    }
  }
  if (navigator.show) navigator.show();
}

// The caller may use key and instance only when the result is true, as key is already written when
// 7 or 8 is turned down. An integer ID of 12 without a sub value gives key 12 and instance 0.
bool XAReportRecord::ReadLinkTarget(PDAction action, ASInt32& key, ASInt32& instance) {
  CosObj dict = PDActionGetCosObj(action);
  if (CosObjGetType(dict) != CosDict) return false;
  CosObj id = CosDictGet(dict, ASAtomFromString("KWEL:ActionID"));
  if (CosObjGetType(id) != CosInteger) return false;
  key = CosIntegerValue(id);
  if (key == 7 || key == 8) return false;
  CosObj sub = CosDictGet(dict, ASAtomFromString("KWEL:ActionSub"));
  // A sub value of another type than integer also counts as 0.
  instance = CosObjGetType(sub) == CosInteger ? CosIntegerValue(sub) : 0;
  if (instance == -1) instance = 0;
  return true;
}

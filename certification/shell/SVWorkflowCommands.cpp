#include "certification/shell/SVWorkflowCommands.h"

#include <iterator>
#include <memory>
#include <vector>

#include "binding/HostCalls.h"
#include "binding/HostFilePaths.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVHostFile.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVCommandManager.h"
#include "certification/shell/SVMenuCommands.h"
#include "certification/shell/SVOwnSelection.h"
#include "certification/shell/SVPreflightSaveDialog.h"
#include "certification/shell/SVProfileComparison.h"
#include "certification/shell/SVQuestionDialog.h"
#include "foundation/base/GDayTime.h"
#include "foundation/base/GEventChannel.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/CertificationHooks.h"
#include "plugin/services/MainPlugInServices.h"
#include "plugin/services/PluginFolders.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileDatabase.h"
#include "profiles/JobProfileFile.h"
#include "ui/toolkit/UIAlert.h"
#include "ui/toolkit/UIToolkit.h"

namespace {
enum : int32_t {
  kSaveErrorTitle = 101650,
  kReadOnlyMessage = 101651,
  kTooRecentTitle = 101652,
  kTooRecentMessage = 101653,
  kNoCheckerMessage = 101655,
  kNoProfileMessage = 101656,
  kNotWrittenMessage = 101657,
  kConfirmTitle = 101600,
  kNeverPreflighted = 101600,
  kOlderVersion = 101620,
  kNewerVersion = 101640,
};
constexpr int32_t kStopIcon = 3;
constexpr int32_t kCautionIcon = 1003;
constexpr int32_t kOKText = 11;
constexpr int32_t kCancelText = 12;
// An incremental save that drops nothing the earlier revisions hold.
constexpr ASUns16 kPreflightSaveFlags = 0x70;
// What the workflow's steps answer (the stops post and save nothing).
enum : int32_t {
  kRunClean = 0,
  kRunNothing = 1,
  kRunStopped = 2,
  kRunFindings = 3,
  kRunNotWritten = 4,
  kRunNotOpened = 21,
  // Not a step's answer: the main plug-in, which runs the checks, is not
  // loaded.
  kRunNoChecker = -2,
};

const GStringTableEntry kTexts[] = {
    {kSaveErrorTitle, "Tarlemo Sealvant PDF: Preflight Error"},
    {kReadOnlyMessage, "The document could not be saved. The file is read-only."},
    {kTooRecentTitle, "Tarlemo Sealvant PDF: Preflight Error"},
    {kTooRecentMessage, "The Preflight cannot be performed. The PDF Profile is too recent for this version of Sealify PDF."},
    {kNoCheckerMessage,
     "The Preflight cannot be performed because Tarlemo Dorvane Professional, which runs the checks of the PDF "
     "Profile, is not loaded. The document has not been preflighted and has not been saved."},
    {kNoProfileMessage,
     "The Preflight cannot be performed because there is no PDF Profile attached to this document. The document has "
     "not been preflighted and has not been saved."},
    {kNotWrittenMessage,
     "The Preflight cannot be performed because its files could not be written into the temporary folder (the "
     "disk may be full, or the folder may not be writable). The document has not been preflighted and has not "
     "been saved."},
    {kConfirmTitle, "Tarlemo Sealvant PDF: Confirm Preflight"},
    {kNeverPreflighted + 2,
     "The document needs to be preflighted to show the report. A Preflight and Save will be performed instead."},
    {kOlderVersion + 2, "The document has been preflighted with an older version.\n A Preflight and Save will be performed."},
    {kNewerVersion + 2,
     "The document has been preflighted with a newer version.\nPlease upgrade your product.\n\n A Preflight and Save will "
     "be performed."},
};

constexpr int32_t kNeverPreflightedLayout[] =
    SV_QUESTION_LAYOUT(kNeverPreflighted, kConfirmTitle, kCautionIcon, kNeverPreflighted + 2, kNeverPreflighted + 10,
                       kCancelText, kNeverPreflighted + 20, kOKText);
constexpr int32_t kOlderVersionLayout[] = SV_QUESTION_LAYOUT(kOlderVersion, kConfirmTitle, kCautionIcon, kOlderVersion + 2,
                                                             kOlderVersion + 10, kCancelText, kOlderVersion + 20, kOKText);
constexpr int32_t kNewerVersionLayout[] = SV_QUESTION_LAYOUT(kNewerVersion, kConfirmTitle, kCautionIcon, kNewerVersion + 2,
                                                             kNewerVersion + 10, kCancelText, kNewerVersion + 20, kOKText);

void ShowStopAlert(int32_t title, int32_t message) { ShowAlert(title, message, kStopIcon, kAlertOK, 0, 0, GBytes(), 0); }

// A save the host refused: a read-only file in this plug-in's words, any
// other reason (a full disk, a file replaced meanwhile) in the host's,
// with the file's name.
void ShowSaveFailure(ASInt32 error, PDDoc doc) {
  if (error == -1 || error == kErrPDSaveReadOnly) {
    ShowStopAlert(kSaveErrorTitle, kReadOnlyMessage);
    return;
  }
  char text[512] = "";
  GText path;
  RunInHostFrame([&] {
    ASGetErrorString(error, text, sizeof text);
    FileOfDocument(doc).GetNativePath(path);
  });
  GText reason(text);
  reason.Append(GText("\n\n"));
  reason.Append(path);
  RegisterErrorAlertTexts();
  ShowAlert(kSaveErrorTitle, kErrorAlertMessageId, kStopIcon, kAlertOK, 0, 0, GBytes(), 0, &reason);
}

// Checks the document against the profile through the main plug-in, whose
// document sessions run the checks as one edit of the document: the run
// writes its report database, the workflow report is built from it and,
// when it has findings (or openWhenClean), opened in front of the document
// and linked to it. The report file is given back.
int32_t RunProfileThroughMainPlugIn(PDDoc doc, const JobProfile& profile, bool openWhenClean, GFile& report) {
  const GFile profileFile = TemporarySessionFile("WflProfile");
  if (!profileFile.HasPath() || !JobProfileFile::WriteProfileFile(profile, profileFile)) return kRunNotWritten;
  HFT table = ASExtensionMgrGetHFT(ASAtomFromString(kDorvaneHftName), 0x00010000);
  if (!table) {
    GFile(profileFile).Delete();
    return kRunNoChecker;
  }
  GText path;
  profileFile.GetNativePath(path);
  GBytes item;
  path.ConvertTo(item, UTF8Encoding::Instance());
  GBytes suffix;
  WorkflowReportSuffix().ConvertTo(suffix, UTF8Encoding::Instance());
  WorkflowReportRequest request{};
  request.document = doc;
  request.profile = item.CStr();
  request.suffix = suffix.IsEmpty() ? "" : suffix.CStr();
  request.openWhenClean = openWhenClean ? 1 : 0;
  // The workflow's run compresses the document once its pages are done.
  request.compressAfterRun = 1;
  const auto call = reinterpret_cast<HftCallServiceProc>(table[kDorvaneSel_CallService]);
  call(kRunWorkflowReportServiceId, reinterpret_cast<intptr_t>(&request));
  GFile(profileFile).Delete();
  if (request.report[0]) report.SetNativePath(GText(request.report, UTF8Encoding::Instance()));
  switch (request.result) {
    case kRunClean:
    case kRunFindings:
      return request.report[0] ? request.result : kRunNotWritten;
    case kRunNothing:
    case kRunStopped:
    case kRunNotOpened:
      return request.result;
    default:
      return kRunNotWritten;
  }
}

bool CanWriteTemporaryFiles() {
  GFile probe = TemporarySessionFile("WflProfile");
  if (!probe.HasPath()) return false;
  probe.Delete();
  return true;
}

// The workflow's own save after the preflight; false when nothing was saved.
bool SaveAfterPreflight(SVSessionRecord& record) {
  PDDoc doc = record.GetDocument();
  ASFile file = nullptr;
  RunInHostFrame([&] { file = PDDocGetFile(doc); });
  if (!file) return false;
  SVCertData& data = record.GetCertData();
  data.GetSuspendCounter().Raise();
  bool saved = false;
  {
    // A file the certification cannot append to (bytes before its header,
    // a repair that rewrites it whole) is put to the user by the save's
    // own handling, as any save of the document is.
    ASPathName path = nullptr;
    ASFileSys fileSys = nullptr;
    RunInHostFrame([&] {
      path = ASFileAcquirePathName(file);
      fileSys = ASFileGetFileSys(file);
    });
    PDDocSaveParamsRec params;
    params.saveFlags = kPreflightSaveFlags;
    params.newPath = path;
    params.fileSys = fileSys;
    int32_t major = 0, minor = 0;
    data.GetCertInfo().GetVersion(major, minor);
    params.major = static_cast<ASUns16>(major);
    params.minor = static_cast<ASUns16>(minor);
    const ASInt32 error = path ? RunInHostFrame([&] { PDDocSaveWithParams(doc, &params); }) : -1;
    // A stamp that could not be written has been told already.
    // What stopped the save was told already, or was the user's answer.
    if (error != 0 && !data.WasSaveStopped()) ShowSaveFailure(error, doc);
    saved = error == 0;
    if (path) RunInHostFrame([&] { ASFileSysReleasePath(fileSys, path); });
    // The save pointed the report's links at the document again; the report
    // itself is as the run made it.
    if (XADocumentRecord* report = saved ? record.FindLinked(kReportDocument) : nullptr)
      RunInHostFrame([&] { report->ClearNeedsSave(); });
  }
  data.GetSuspendCounter().Lower();
  return saved;
}

// The report shown in a view of the report file and the document's record
// know each other, so that the report's links follow the document when it is
// saved to another file, and the report when it is.
void LinkReportRecord(SVSessionRecord& record, const GFile& report) {
  const GPtrArray records = GetDocumentRecords();
  for (int i = 0; i < records.Count(); ++i) {
    auto* candidate = static_cast<XADocumentRecord*>(records[i]);
    if (candidate->GetKind() != kReportDocument) continue;
    bool same = false;
    RunInHostFrame([&] {
      PDDoc doc = candidate->GetHostDocument();
      same = doc && FileOfDocument(doc) == report;
    });
    if (!same) continue;
    record.SetLinked(kReportDocument, candidate);
    candidate->SetLinked(kOrdinaryDocument, &record);
    return;
  }
}

// Opens the kept report (a file of its own) in a view titled as the
// workflow's report, linked to the document's record.
void OpenReport(SVSessionRecord& record, const GFile& report) {
  ASPathName path = CreateHostPathName(report);
  if (!path) return;
  RunInHostFrame([&] {
    if (PDDoc doc = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true))
      AVDocOpenFromPDDoc(doc, "Sealv Workfl PDF Report.pdf");
  });
  RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), path); });
  LinkReportRecord(record, report);
}

// The copies of kept reports shown in this process: the views that show
// them read them until they close, so they go at unload.
std::vector<GFile>& ShownReportCopies() {
  static std::vector<GFile> copies;
  return copies;
}

// Takes the host's tool and selection out of the way while the workflow
// runs, and gives the host its last tool back afterwards.
class WorkflowRunBracket {
 public:
  explicit WorkflowRunBracket(PDDoc doc) {
    SVCommandManager::Instance().Suspend();
    if (AVDoc view = FindViewOfDocument(doc); view && AVDocGetPageView(view)) {
      ActivateOwnTool();
      SelectOwnSelectionType(view);
    }
  }
  ~WorkflowRunBracket() {
    RunInHostFrame([] {
      if (AVTool last = AVAppGetLastActiveTool()) AVAppSetActiveTool(last, true);
    });
    SVCommandManager::Instance().Resume();
  }
};
}  // namespace

SVSessionRecord* OrdinaryRecordOf(PDDoc doc) {
  XADocumentRecord* record = doc ? GetDocumentRecordOfKind(doc, kOrdinaryDocument) : nullptr;
  return dynamic_cast<SVSessionRecord*>(record);
}

GText WorkflowReportSuffix() {
  GDayTime now;
  now.SetNow();
  GBytes date;
  now.ToPDFString(date);
  std::string text = date.CStr() ? date.CStr() : "";
  if (text.size() >= 2) text.replace(0, 2, "__");
  if (text.size() > 16) text.resize(16);
  return GText(text.c_str());
}

void RunWorkflowPreflight(EngineFlagsRecord& flags) {
  SVSessionRecord* record = OrdinaryRecordOf(DocumentOfCertificationWord(flags.document));
  if (!record) return;
  PDDoc doc = record->GetDocument();
  WorkflowRunBracket bracket(doc);
  SetCurrentDocumentRecord(record);
  // Everything the run writes passes through the temporary folder (the
  // profile the checks read, the report, the session and the sessions read
  // back): a folder that cannot be written is told before anything is
  // asked, rather than as a missing profile or not at all.
  if (!CanWriteTemporaryFiles()) {
    ShowStopAlert(kSaveErrorTitle, kNotWrittenMessage);
    return;
  }
  if (flags.flags[0] && !SessionCommentDialog(*record)) return;
  SVCertData& data = record->GetCertData();
  JobProfile* profile = data.CurrentProfile();
  // Nothing to check against: neither a preflight nor a save, and the user
  // is told so rather than left to think the document was saved.
  if (!profile) {
    ShowStopAlert(kSaveErrorTitle, kNoProfileMessage);
    return;
  }
  if (!profile->IsBeforeVersion2_6()) {
    ShowStopAlert(kTooRecentTitle, kTooRecentMessage);
    return;
  }
  GFile report;
  record->BeginLock();
  const int32_t result = RunProfileThroughMainPlugIn(doc, *profile, flags.flags[3], report);
  record->EndLock();
  if (result == kRunNoChecker) ShowStopAlert(kSaveErrorTitle, kNoCheckerMessage);
  if (result == kRunNotWritten) ShowStopAlert(kSaveErrorTitle, kNotWrittenMessage);
  if (result != kRunClean && result != kRunFindings) return;
  LinkReportRecord(*record, report);
  if (AVDoc view = FindViewOfDocument(doc))
    if (AVPageView pageView = AVDocGetPageView(view)) {
      AVDevRect visible{};
      PageViewGetAperture(pageView, &visible);
      PageViewInvalidateRect(pageView, &visible);
    }
  SVSession* session = data.GetActiveSession();
  if (!session) return;
  // The report carries the run's results: kept with the session, it is
  // shown again without a new run.
  session->WriteProfileDatabase(report, ProfileDatabaseVersion());
  const bool failed = result == kRunFindings;
  flags.flags[2] = !failed;
  const uintptr_t notice[] = {reinterpret_cast<uintptr_t>(doc), failed ? 1u : 0u};
  GEventChannel::GetOrCreate(kWorkflowPreflightChannel)->Broadcast(notice);
  if (!flags.flags[1]) return;
  if (!SaveAfterPreflight(*record))
    if (SVSession* active = data.GetActiveSession()) active->ResetPreflightState();
}

void ConfirmWorkflowPreflight(PDDoc doc) {
  SVSessionRecord* record = doc ? OrdinaryRecordOf(doc) : CurrentOrdinaryRecord();
  if (!record) return;
  SVCertData& data = record->GetCertData();
  int32_t version = 0;
  const bool stored = data.LastProfileDatabaseVersion(version);
  if (stored && version == ProfileDatabaseVersion()) {
    const GFile report = TemporarySessionFile("WflReport");
    if (!report.HasPath()) return;
    if (data.ExtractLastProfileDatabase(report)) {
      OpenReport(*record, report);
      ShownReportCopies().push_back(report);
    } else {
      GFile(report).Delete();
    }
    return;
  }
  bool confirmed = false;
  if (!stored) {
    SVQuestionDialog question(kNeverPreflightedLayout);
    confirmed = question.Ask();
  } else if (version > ProfileDatabaseVersion()) {
    SVQuestionDialog question(kNewerVersionLayout);
    confirmed = question.Ask();
  } else {
    SVQuestionDialog question(kOlderVersionLayout);
    confirmed = question.Ask();
  }
  if (confirmed) RunWorkflowPreflightAndSave(*record);
}

void RunWorkflowPreflightAndSave(SVSessionRecord& record) {
  EngineFlagsRecord flags;
  flags.document = CertificationDocumentWord(record.GetDocument());
  flags.flags[3] = true;
  RunWorkflowPreflight(flags);
}

bool GetWorkflowDocumentStatus(EngineStatusRecord& status) {
  SVSessionRecord* record = OrdinaryRecordOf(DocumentOfCertificationWord(status.document));
  if (!record) return false;
  SVCertData& data = record->GetCertData();
  status.profileState = kEngineProfileNotCompared;
  if (!IsCertificationDictionary(data.GetCertInfo())) {
    status.certificationState = kEngineNotCertified;
    return true;
  }
  const JobProfile* workflow = data.CurrentProfile();
  SVSession* session = data.GetActiveSession();
  if (!workflow || !session) {
    status.certificationState = kEngineCertifiedNoState;
    return true;
  }
  status.certificationState = kEngineCertifiedNoState + session->GetKind();
  std::unique_ptr<JobProfileDatabase> database;
  std::unique_ptr<JobProfileFile> file;
  const JobProfile* named = nullptr;
  if (!status.file.HasPath()) {
    const GFile& path = GetFolder(kProfilesDatabaseKind);
    if (path.Exists() && path.IsFilePath()) {
      database = std::make_unique<JobProfileDatabase>(path, false);
      database->KeepFileUnchanged();
      if (database->IsOpen()) named = database->GetProfileById(status.profileReference);
    }
  } else {
    file = std::make_unique<JobProfileFile>(status.file, 2, false);
    file->KeepFileUnchanged();
    const JobProfile* candidate = file->GetProfile();
    if (candidate && candidate->GetIdInDatabase() == status.profileReference) named = candidate;
  }
  if (!named) {
    status.profileState = kEngineProfileMissing;
    return true;
  }
  status.profileState = kEngineProfileDifferent;
  GText namedName, workflowName;
  named->GetName(namedName);
  workflow->GetName(workflowName);
  if (namedName == workflowName) {
    SVProfileComparison comparison(*workflow, *named);
    comparison.Compare();
    if (comparison.equal) status.profileState = kEngineProfileSame;
  }
  return true;
}

void DoPreflightAndSave(void*) {
  AtHost([] {
    if (SVSessionRecord* own = CurrentOrdinaryRecord()) RunWorkflowPreflightAndSave(*own);
  });
}

void DoShowPreflightReport(void*) {
  AtHost([] { ConfirmWorkflowPreflight(nullptr); });
}

void RemoveShownReportCopies() {
  for (GFile& copy : ShownReportCopies()) copy.Delete();
  ShownReportCopies().clear();
}

void RegisterWorkflowCommandStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kTexts, static_cast<int32_t>(std::size(kTexts)));
}

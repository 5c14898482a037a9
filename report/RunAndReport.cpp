/*
 * Runs a profile or an action sequence on a document and turns the results into a report PDF in
 * the temporary folder. RunAndReport collects the results in a scratch database, lets the report
 * writer lay them out, then opens the written file and moves the records into it with the profile
 * or action lists and the document information. The open reports are remembered in one shared
 * state, which the host's close notifications clear, so that a later run can close the previous
 * report of its kind. The edit itself and the linking are done by services set from outside.
 */
#include "report/RunAndReport.h"

#include <cerrno>
#include <iterator>
#include <memory>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileArray.h"
#include "foundation/system/GFileType.h"
#include "foundation/system/GFolderTable.h"
#include "operations/fixes/XAVMakeInfoDateY2KCompliant.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVReportGatherers.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/XACosDict.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorageTexts.h"
#include "report/DocumentInfo.h"
#include "report/ProfileConversion.h"
#include "report/ProfileSettings.h"
#include "report/RecordFilePaths.h"
#include "report/ReportDatabase.h"
#include "report/ReportLibrary.h"
#include "report/ReportNavigator.h"
#include "report/WorkflowReport.h"
#include "ui/toolkit/UIViewObject.h"

namespace {
constexpr uint32_t kReportFileText = 2977, kCorrectionFileText = 2979, kScratchDatabaseText = 2981,
                   kTempActionListText = 2983;
constexpr uint32_t kCreatingReportText = 4063, kReportCreatedText = 4066, kReportFailedText = 4086;
constexpr int32_t kRunTypeCode = 1095;
constexpr int32_t kPdfFileType = 1;
constexpr int32_t kScratchPageSize = 500;

// Registered as "Neutral", so the file names do not depend on the interface language. TempFile's
// callers pass the same names as fallbacks; a name changed here must be changed there too.
const GStringTableEntry kFileNames[] = {
    {kReportFileText, "Dorvane Report.pdf"},
    {kCorrectionFileText, "Dorvane Correction Editing.pdf"},
    {kScratchDatabaseText, "DorvaneRepDB"},
    {kTempActionListText, "Dorvane 4.5 Temp AList DB.pdf"},
};
const GStringTableEntry kStatusTexts[] = {
    {kReportFailedText, "The report could not be created"},
};

// Empty until SetReportRunServices is called. Without runAsEdit a run ends as kNothingRun, and
// without linkReport the report is simply not linked.
ReportRunServices gServices;

// The module of the run: its init forgets every remembered report.
class RunAndReportModule : public GModule {
 public:
  RunAndReportModule() { ReportLibraryAddModule(this); }
  void Init() override {
    RegisterStringTable(GBytes("Neutral"), GBytes("WinAnsiEncoding"), kFileNames,
                        static_cast<int32_t>(std::size(kFileNames)));
    RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kStatusTexts,
                        static_cast<int32_t>(std::size(kStatusTexts)));
    ResetReportState();
    SetStarted(true);
  }
  void Exit() override { SetStarted(false); }
};
RunAndReportModule gRunAndReportModule;

// A file of the system temporary folder named by a text id.
GFile TempFile(uint32_t nameId, const char* fallback) {
  GFile file;
  GetTempFolder(file);
  GText name;
  // The fallback covers a text that is not registered or is empty, so the file handle gets a name
  // in either case.
  if (!FindLanguageText(GText("Neutral"), nameId, name) || name.IsEmpty()) name = GText(fallback);
  file.SetFileName(name);
  return file;
}

// A null progress view is allowed and shows nothing. The view is redrawn here rather than left to
// a later paint, so the text is visible before the work that follows.
void ShowProgress(UIViewObject* progress, uint32_t textId) {
  if (!progress) return;
  progress->SetText(GetLocalizedText(textId));
  progress->Invalidate();
  progress->Redraw(UIRect16{});
}

ASAtom KeyAtom(uint32_t id, const char* fallback) { return ASAtomFromString(NeutralKeyName(id, fallback).CStr()); }

}  // namespace

// The layout depends on the major version. A version 1 profile is copied into the dictionary under
// the first key. Any other version leaves that dictionary empty and goes into a second one, whose
// key has "2" appended: with the fallback name, "JobProfile" stays empty and "JobProfile2" holds
// the copy.
void EmbedReportProfile(CosDoc cos, CosObj privateDict, const JobProfile& profile) {
  const GBytes key = NeutralKeyName(10500, "JobProfile");
  const CosObj first = CosNewDict(cos, true, 10);
  CosDictPut(privateDict, ASAtomFromString(key.CStr()), first);
  CosObj target = first;
  int32_t version = 1;
  if (profile.GetMajorVersion() != 1) {
    GBytes current(key);
    current.Append(GBytes("2"));
    target = CosNewDict(cos, true, 10);
    CosDictPut(privateDict, ASAtomFromString(current.CStr()), target);
    version = 2;
  }
  // The copy is built on the target dictionary, so CopyFrom fills what already hangs in the
  // private dictionary, and the password has to be dropped from this copy after it.
  JobProfile copy(target, version, true, 0);
  copy.CopyFrom(profile);
  // A report goes to whoever the document goes to: the lock password stays
  // in the database.
  copy.DropPassword();
}

// Embeds the temporary database file that WriteTempActionListDatabase wrote earlier in the same
// run. The holder dictionary is put in first, so a file that cannot be opened leaves an empty
// holder and no error.
void EmbedReportActionLists(CosDoc cos, CosObj privateDict) {
  const CosObj holder = CosNewDict(cos, true, 2);
  CosDictPut(privateDict, KeyAtom(10101, "ActionListStreamDict"), holder);
  const GFile file = TempActionListDatabaseFile();
  ASPathName path = CreateHostPathName(file);
  if (!path) return;
  ASFileSys fileSys = ASGetDefaultFileSys();
  ASFile asFile = nullptr;
  if (ASFileSysOpenFile(fileSys, path, ASFILE_READ, &asFile) == 0 && asFile) {
    ASStm stm = ASFileStmRdOpen(asFile, 0);
    // CosNewStream reads the file through stm, so both stay open until it returns; the stream is
    // then closed before the file under it.
    const CosObj stream = CosNewStream(cos, true, stm, 0, true, CosNewNull(), CosNewNull(), -1);
    ASStmClose(stm);
    ASFileClose(asFile);
    CosDictPut(holder, KeyAtom(10102, "ActionListStream"), stream);
  }
  ASFileSysReleasePath(fileSys, path);
}

namespace {
// Closes the remembered report of the kind before a new run.
void RetirePreviousReport(ReportRunKind kind) {
  ReportRunState& state = GetReportRunState();
  AVDoc& view = kind == ReportRunKind::kReport ? state.reportView : state.correctionView;
  PDDoc& document = kind == ReportRunKind::kReport ? state.reportDocument : state.correctionDocument;
  // The view goes before its document. Both names refer to the shared state, and the close
  // notifications clear that state, so if closing the view also closes the document, the test
  // below finds null and does not close it twice. The second argument closes the view without
  // asking to save.
  if (view) {
    AVDoc closing = view;
    RunInHostFrame([&] { AVDocClose(closing, true); });
    view = nullptr;
  }
  if (document) {
    // The Navigator holds the correction report open while it reads it.
    if (kind == ReportRunKind::kCorrectionEditing)
      if (const auto release = GetReportNavigatorService().releaseResults) release();
    PDDoc closing = document;
    document = nullptr;
    RunInHostFrame([&] { PDDocClose(closing); });
  }
}

ASBool ViewClosedProc(AVDoc view, void*) {
  OnReportViewClosed(view);
  return true;
}
ASBool DocumentClosedProc(PDDoc document, void*) {
  OnReportDocumentClosed(document);
  return true;
}

}  // namespace

// Called at the start of each run; the stored viewClosed callback doubles as the mark that
// registration is done, so the host does not call the procedures twice for one close.
void RegisterReportCloseNotifications() {
  ReportRunState& state = GetReportRunState();
  if (state.viewClosed) return;
  state.viewClosed = MakeHostCallback(&ViewClosedProc);
  state.documentClosed = MakeHostCallback(&DocumentClosedProc);
  AVAppRegisterNotification(kAVDocDidClose, gHostBinding.extension, state.viewClosed, nullptr);
  AVAppRegisterNotification(kPDDocDidClose, gHostBinding.extension, state.documentClosed, nullptr);
}

namespace {

// Opens the written report, fills its private data and (openReport) shows
// it linked to the checked document.
// The scratch database's document is closed once its records are moved:
// what it still holds (the emptied records among it) need not stay through
// the report's save.
ReportRunResult OpenWrittenReport(PDDoc checked, const GFile& output, ReportRunKind kind, ReportDatabase& scratch,
                                  PDDoc& scratchDocument, const JobProfile* profile, const DocumentInfo& info,
                                  bool openReport) {
  ReportRunState& state = GetReportRunState();
  PDDoc& remembered = kind == ReportRunKind::kReport ? state.reportDocument : state.correctionDocument;
  AVDoc& view = kind == ReportRunKind::kReport ? state.reportView : state.correctionView;
  // Cleared first, so that a failed open leaves no pointer to an earlier document in the state.
  remembered = nullptr;
  ASPathName path = CreateHostPathName(output);
  if (!path) return ReportRunResult::kOpenFailed;
  PDDoc report = nullptr;
  RunInHostFrame([&] { report = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
  // Remembered before any further step can fail: a report that opens but cannot be completed is
  // still closed by the next run's RetirePreviousReport.
  remembered = report;
  if (!report) {
    ASFileSysReleasePath(ASGetDefaultFileSys(), path);
    return ReportRunResult::kOpenFailed;
  }
  // A nonzero result means that the host raised an error inside the frame. The rest of that frame
  // is then skipped, and so are the save and the view below.
  ASInt32 error = RunInHostFrame([&] {
    ReportDatabase database(report, true);
    // The scratch database is not read again: its records go as they are
    // copied.
    database.MoveEntriesFrom(scratch);
    // Closed here or not at all: never a second time.
    const PDDoc closing = scratchDocument;
    // scratchDocument refers to the pointer held by RunAndReport's ScratchCloser. Setting it to
    // null before the close keeps that destructor from closing the document again, even when
    // PDDocClose raises an error.
    scratchDocument = nullptr;
    PDDocClose(closing);
    const CosDoc cos = PDDocGetCosDoc(report);
    const CosObj privateDict = CosDictGet(CosDocGetRoot(cos), KeyAtom(5400, "KWEL:Tarlemo"));
    // A run has either a profile or a given action sequence; without a profile, the action lists
    // are taken from the temporary file.
    if (profile)
      EmbedReportProfile(cos, privateDict, *profile);
    else
      EmbedReportActionLists(cos, privateDict);
    info.WriteFileInfo(cos, privateDict);
  });
  // The report file a user keeps is the report as it opens here: its
  // results, profile and document information go into it (appended), so
  // that it opens checked and its links find their document later too.
  bool kept = true;
  // Only the kReport kind is saved. For a correction report kept stays true, and the added data
  // lives in the open document alone.
  if (error == 0 && kind == ReportRunKind::kReport)
    kept = RunInHostFrame([&] {
             PDDocSave(report, PDSaveIncremental, path, ASGetDefaultFileSys(), nullptr, nullptr);
           }) == 0;
  // An error while showing the report gives kOpenFailed, even though the file may already be
  // saved, and it takes precedence over a failed save. Linking happens only for a report that is
  // shown.
  if (error == 0) error = RunInHostFrame([&] {
    if (openReport) {
      GText title;
      output.GetFileName(title);
      GBytes systemTitle;
      title.ConvertTo(systemTitle, GetSystemEncoding());
      view = AVDocOpenFromPDDoc(report, systemTitle.CStr());
      LinkReportToChecked(checked, report);
    }
  });
  // Released only here because the save above still writes through this path.
  ASFileSysReleasePath(ASGetDefaultFileSys(), path);
  if (error != 0) return ReportRunResult::kOpenFailed;
  return kept ? ReportRunResult::kWritten : ReportRunResult::kNotKept;
}
}  // namespace

ReportRunState& GetReportRunState() {
  static ReportRunState state;
  return state;
}

void ResetReportState() { GetReportRunState() = ReportRunState{}; }

void SetReportRunServices(const ReportRunServices& services) { gServices = services; }
const ReportRunServices& GetReportRunServices() { return gServices; }

void LinkReportToChecked(PDDoc checked, PDDoc report) {
  if (gServices.linkReport) gServices.linkReport(checked, report);
}

// The scratch document gets a single page, inserted before the first. Its box is in 16.16 fixed
// point: 500 << 16 is 32768000, that is 500 points a side. PDDocCreatePage hands back an acquired
// page, so it is released at once.
PDDoc CreateScratchReportDocument() {
  PDDoc document = PDDocCreate();
  ASFixedRect box;
  box.left = box.bottom = 0;
  box.right = box.top = kScratchPageSize << 16;
  PDPageRelease(PDDocCreatePage(document, -1, box));
  return document;
}

GFile ScratchReportDatabaseFile() { return TempFile(kScratchDatabaseText, "DorvaneRepDB"); }

// One fixed name for each kind, so a new report goes to the same path as the previous one of its
// kind.
GFile ReportOutputFile(ReportRunKind kind) {
  return kind == ReportRunKind::kReport ? TempFile(kReportFileText, "Dorvane Report.pdf")
                                        : TempFile(kCorrectionFileText, "Dorvane Correction Editing.pdf");
}

GFile TempActionListDatabaseFile() { return TempFile(kTempActionListText, "Dorvane 4.5 Temp AList DB.pdf"); }

// Without a profile the result is -1, which has every bit set; a version 1 profile omits nothing.
// For later versions each setting that is 0 adds its bit: with 2003 and 2005 at 0 and the other
// two nonzero, the mask is kOmittedImages | kOmittedOpi.
int32_t OmittedSectionsOf(const JobProfile* profile) {
  if (!profile) return -1;
  if (profile->GetMajorVersion() == 1) return 0;
  int32_t mask = 0;
  if (GetSettingNumber(*profile, 2002) == 0) mask |= kOmittedFonts;
  if (GetSettingNumber(*profile, 2003) == 0) mask |= kOmittedImages;
  if (GetSettingNumber(*profile, 2004) == 0) mask |= kOmittedColors;
  if (GetSettingNumber(*profile, 2005) == 0) mask |= kOmittedOpi;
  return mask;
}

// These items go in before the profile's own actions, starting with the operator that selects
// everything. The sequence takes charge of the objects created here.
void AddStandardRunItems(XAVActionSequence& sequence) {
  sequence.Append(new XAVSelectionOperator(kSelectAllOperator));
  auto* y2k = new XAVMakeInfoDateY2KCompliant();
  y2k->SetEnabled(true);
  sequence.Append(y2k);
}

// Without a profile, kind is 0 and every setting reads as 0. RunAndReport appends the gatherers
// last, after the actions converted from the profile.
void AddInformationGatherers(XAVActionSequence& sequence, const JobProfile* profile, int32_t firstPage,
                             int32_t lastPage) {
  const int32_t kind = profile ? profile->GetMajorVersion() : 0;
  AppendReportGatherers(
      sequence, kind, [profile](int32_t key) { return profile ? GetSettingNumber(*profile, key) : 0; }, firstPage,
      lastPage);
}

// Must run before EmbedReportActionLists, which reads this file back. The database object is
// local, so it is gone again before the edit starts. When no list can be made, the sequence is not
// stored.
void WriteTempActionListDatabase(const XAVActionSequence& sequence) {
  ActionListDatabase database(TempActionListDatabaseFile(), true);
  database.KeepFileOwn();
  if (ActionList* list = database.NewActionList()) list->SetFromSequence(sequence);
}

// Compares with each remembered view, so a view that belongs to no report passes through without
// effect. Clearing the pointer matters because the next run would otherwise close a view that no
// longer exists.
AVDoc OnReportViewClosed(AVDoc view) {
  ReportRunState& state = GetReportRunState();
  if (view == state.reportView) state.reportView = nullptr;
  if (view == state.correctionView) state.correctionView = nullptr;
  if (view == state.workflowView) OnWorkflowReportViewClosed();
  return view;
}

// The workflow pointer is cleared before the workflow report is told, so its handler already sees
// the state without the closed document.
PDDoc OnReportDocumentClosed(PDDoc document) {
  ReportRunState& state = GetReportRunState();
  if (document == state.reportDocument) state.reportDocument = nullptr;
  if (document == state.correctionDocument) state.correctionDocument = nullptr;
  if (document == state.workflowDocument) state.workflowDocument = nullptr;
  OnWorkflowReportDocumentClosed(document);
  return document;
}

// When both a profile and actions are given, the profile decides and the actions are not used. The
// previous report of the same kind is closed before the edit starts, so it is gone from the screen
// even when the run is then cancelled or does nothing. Early returns leave through ScratchCloser,
// which closes the scratch document.
ReportRunResult RunAndReport(PDDoc document, int32_t firstPage, int32_t lastPage, JobProfile* profile,
                             UIViewObject* progress, bool openReport, bool reportRun, XAVActionSequence* actions) {
  if (!document || (!profile && !actions)) return ReportRunResult::kNothingRun;
  RegisterReportCloseNotifications();
  const ReportRunKind kind = reportRun ? ReportRunKind::kReport : ReportRunKind::kCorrectionEditing;
  SetReportDataMode(!reportRun);
  ReportRunState& state = GetReportRunState();
  state.omittedSections = OmittedSectionsOf(profile);

  // The scratch document that holds the run's results.
  PDDoc scratchDocument = CreateScratchReportDocument();
  // Covers the ways out that never reach OpenWrittenReport or fail before its close; once that
  // function has taken the document, doc is null and nothing happens here.
  struct ScratchCloser {
    PDDoc doc;
    ~ScratchCloser() {
      if (doc) RunInHostFrame([&] { PDDocClose(doc); });
    }
  } closer{scratchDocument};
  // Declared after closer, so on an early return the database is destroyed before the document it
  // works on is closed.
  auto scratch = std::make_unique<ReportDatabase>(scratchDocument, false);
  scratch->SetFile(ScratchReportDatabaseFile());
  // Its records are read by the report writer and then moved into the
  // report: what they hold is written once, into the report.
  scratch->SetKeepsRecordEntries(true);

  // The new report is written to the path the old one was opened from, so the old one has to be
  // closed before the writer starts.
  RetirePreviousReport(kind);

  XAVActionSequence own(kRunTypeCode, 0, firstPage, lastPage);
  XAVActionSequence* run = actions;
  // A profile is turned into a sequence of our own: standard items, converted settings, then
  // gatherers. Given actions are run as they are and stay the caller's.
  if (profile) {
    AddStandardRunItems(own);
    ConvertSettingsToActions(own, profile);
    AddInformationGatherers(own, profile, firstPage, lastPage);
    run = &own;
  } else {
    WriteTempActionListDatabase(*actions);
  }
  const bool ran = gServices.runAsEdit && gServices.runAsEdit(document, *run, *scratch);
  // Items an edit did not take over are deleted with the sequence made here.
  if (!ran) {
    // Only the sequence made here is cleared; the caller's is left untouched.
    if (run == &own) own.Clear();
    return ReportRunResult::kNothingRun;
  }
  if (gServices.wasCancelled && gServices.wasCancelled()) return ReportRunResult::kNothingRun;

  ShowProgress(progress, kCreatingReportText);
  const GFile output = ReportOutputFile(kind);
  DocumentInfo info(document, false);
  // The record files get names of their own, so that no other run or host
  // shares them.
  GFileArray recordPaths;
  info.SetOriginNames(profile);
  // 3 is WriteReport's code for a report that was not built, and it stands when no record file
  // paths could be made. 1 is a complete report, 2 one whose results were not all added without
  // trouble.
  int32_t written = 3;
  if (MakeRecordFilePaths(recordPaths))
    written = ReportWriter::Get().WriteReport(document, *scratch, output, info, recordPaths, state.omittedSections, 0);
  else
    ReportWriter::Get().NoteReportFailure(errno, 0, output, output);
  ReportRunResult result = ReportRunResult::kWriteFailed;
  // A report that could not be built left the previous one as it was.
  if (written == 1 || written == 2) {
    result = OpenWrittenReport(document, output, kind, *scratch, closer.doc, profile, info, openReport);
    // Only kWritten is lowered to kWrittenWithProblems: with written at 2, a report that could not
    // be kept still answers kNotKept, since that tells the caller more.
    if (result == ReportRunResult::kWritten && written == 2) result = ReportRunResult::kWrittenWithProblems;
  }
  // A failed writer must not read as success to the user.
  ShowProgress(progress, result == ReportRunResult::kWriteFailed ? kReportFailedText : kReportCreatedText);
  return result;
}

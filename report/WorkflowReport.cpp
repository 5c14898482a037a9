/*
 * Runs operations and a profile over pages, gathers the results in a scratch report database and
 * turns such a database into the workflow report PDF. WriteWorkflowReportPages makes the run, with
 * a report if asked, and can leave the database in a file; WriteWorkflowReport takes a saved
 * database, builds the report and may show it. Both use BuildWorkflowReportPdf for the report
 * itself. A shown report is held in the shared run state until the next one retires it or the user
 * closes it; the view handler must then come before the document handler, which deletes the file.
 */
#include "report/WorkflowReport.h"

#include <memory>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GFileArray.h"
#include "foundation/system/GFolderTable.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "profiles/JobProfile.h"
#include "profiles/ProfileStorageTexts.h"
#include "report/DocumentInfo.h"
#include "report/ProfileConversion.h"
#include "report/RecordFilePaths.h"
#include "report/ReportDatabase.h"
#include "report/ReportLibrary.h"
#include "report/RunAndReport.h"

namespace {
constexpr int32_t kRunTypeCode = 1095;
constexpr char kWorkflowReportName[] = "Sealv Workfl PDF Report.pdf";
// A full save that drops the objects nothing refers to any more.
constexpr ASUns16 kReportSaveFlags = PDSaveFull | PDSaveCollectGarbage;
// The report writer's answers.
constexpr int32_t kWriterClean = 1, kWriterFindings = 2;

// Saves the host document into the file; false when the host refused.
bool SaveDocumentAs(PDDoc document, const GFile& file) {
  ASPathName path = CreateHostPathName(file);
  if (!path) return false;
  // A host error comes back as a number, 0 for success, instead of leaving the method, so the path
  // is released after a failed save too.
  const ASInt32 error =
      RunInHostFrame([&] { PDDocSave(document, kReportSaveFlags, path, ASGetDefaultFileSys(), nullptr, nullptr); });
  RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), path); });
  return error == 0;
}

// Opens the file through the host; null when it cannot.
PDDoc OpenDocument(const GFile& file) {
  ASPathName path = CreateHostPathName(file);
  if (!path) return nullptr;
  // Stays null when the open raises an error inside the host frame, which is how callers learn of
  // the failure.
  PDDoc document = nullptr;
  RunInHostFrame([&] { document = PDDocOpen(path, ASGetDefaultFileSys(), nullptr, true); });
  RunInHostFrame([&] { ASFileSysReleasePath(ASGetDefaultFileSys(), path); });
  return document;
}

void CloseDocument(PDDoc document) {
  if (document) RunInHostFrame([&] { PDDocClose(document); });
}

// The run's sequence: copies of the extra operations, the run's standard
// items, the profile's actions, and the report's gatherers after a second
// select-all.
void BuildWorkflowSequence(XAVActionSequence& sequence, const XAVActionSequence* extra, const JobProfile* profile,
                           int32_t firstPage, int32_t lastPage) {
  // The items are cloned because a started edit takes over those of its sequence, while the extra
  // operations stay with the caller. Null entries and failed clones are skipped.
  if (extra)
    for (int32_t i = 0; i < extra->Count(); ++i)
      if (XAVOperation* copy = extra->At(i) ? extra->At(i)->Clone() : nullptr) sequence.Append(copy);
  // Without a profile the run consists of the extra operations alone, with no standard items and
  // no gatherers.
  if (!profile) return;
  AddStandardRunItems(sequence);
  ConvertSettingsToActions(sequence, profile);
  // The converted profile can end on a narrow selection, such as annotations only, which would
  // otherwise carry over to the gatherers.
  sequence.Append(new XAVSelectionOperator(kSelectAllOperator));
  AddInformationGatherers(sequence, profile, firstPage, lastPage);
}

// Whether this process wrote the workflow report into the temporary
// folder: what a run made there goes when its report is closed, and at the
// latest when the library stops.
bool gReportMade = false;
// The report whose view the user closed, until the host closes it.
PDDoc gClosingReport = nullptr;

void RemoveWorkflowReportFile() {
  // The flag limits the deletion to a file this process made, and clearing it first makes a second
  // call do nothing.
  if (!gReportMade) return;
  gReportMade = false;
  GFile(WorkflowReportFile()).Delete();
}

class WorkflowReportModule : public GModule {
 public:
  WorkflowReportModule() { ReportLibraryAddModule(this); }
  void Init() override { SetStarted(true); }
  void Exit() override {
    // Catches a report that was never closed by the user or never shown.
    RemoveWorkflowReportFile();
    SetStarted(false);
  }
};
WorkflowReportModule gWorkflowReportModule;

// Closes the workflow report shown last: its view without asking, then
// its document.
void RetireWorkflowReport() {
  // Each handle leaves the state before the host closes it, so a notification that reads the state
  // during the close does not find it there.
  ReportRunState& state = GetReportRunState();
  if (AVDoc view = state.workflowView) {
    state.workflowView = nullptr;
    RunInHostFrame([&] { AVDocClose(view, true); });
  }
  // Read only after the view has closed: if the view handler ran meanwhile, it has released the
  // document and cleared this field, and closing it here again would be one release too many.
  if (PDDoc document = state.workflowDocument) {
    state.workflowDocument = nullptr;
    CloseDocument(document);
  }
}
}  // namespace

GFile WorkflowDatabaseFile(const GFile& folder, const GText& suffix) {
  GFile file = ScratchReportDatabaseFile();
  GText name;
  file.GetFileName(name);
  name.Append(suffix);
  // A given folder replaces the temporary one, but the file name stays the scratch database's name
  // with the suffix appended.
  if (folder.HasPath()) file = folder;
  file.SetFileName(name);
  return file;
}

void OnWorkflowReportViewClosed() {
  ReportRunState& state = GetReportRunState();
  state.workflowView = nullptr;
  PDDoc document = state.workflowDocument;
  if (!document) return;
  // The closing view still holds the document: letting go of the run's
  // hold leaves the host to close it, after which its file goes.
  state.workflowDocument = nullptr;
  // Must be set before the release, since the host may close the document during it and the
  // document handler acts only on this pointer.
  gClosingReport = document;
  RunInHostFrame([&] { PDDocRelease(document); });
}

void OnWorkflowReportDocumentClosed(PDDoc document) {
  // The null test is needed because gClosingReport is null most of the time and a null document
  // would match it. Other documents the host closes are ignored.
  if (document == nullptr || document != gClosingReport) return;
  gClosingReport = nullptr;
  RemoveWorkflowReportFile();
}

GFile WorkflowReportFile() {
  GFile file;
  GetTempFolder(file);
  file.SetFileName(GText(kWorkflowReportName));
  return file;
}

int32_t WriteWorkflowReportPages(PDDoc document, const GFile& reportFile, const GFile& databaseFile,
                                 int32_t runOption, const XAVActionSequence* extra, const JobProfile* profile,
                                 const GText& suffix, int32_t firstPage, int32_t lastPage, bool useOwnName,
                                 bool writeReport, bool compressAfterRun) {
  if (!document) return kWorkflowReportNothingToRun;
  XAVActionSequence sequence(kRunTypeCode, 0, firstPage, lastPage);
  BuildWorkflowSequence(sequence, extra, profile, firstPage, lastPage);
  // Leaves before a scratch document or file exists, so there is nothing to clean up.
  if (sequence.Count() == 0) return kWorkflowReportNothingToRun;

  PDDoc scratchDocument = CreateScratchReportDocument();
  // The database works on the scratch document, so every exit below destroys it before closing the
  // document.
  auto database = std::make_unique<ReportDatabase>(scratchDocument, false);
  // The meaning of databaseFile depends on useOwnName: with it, the folder for a derived file
  // name; without it, the database file itself.
  const GFile file = useOwnName ? WorkflowDatabaseFile(databaseFile, suffix) : databaseFile;
  database->SetFile(file);
  // A database that cannot be saved yet may still be written after the run.
  SaveDocumentAs(scratchDocument, file);

  const ReportRunServices& services = GetReportRunServices();
  bool ran = false;
  ReportRunServices::PageRunOutcome outcome;
  try {
    ran = services.runPages && services.runPages(document, sequence, *database, compressAfterRun, outcome);
  } catch (...) {
    database.reset();
    CloseDocument(scratchDocument);
    return kWorkflowReportError;
  }
  // An edit that did not start leaves the items with this sequence; after a start they belong to
  // the edit and must not be touched here.
  if (!ran) sequence.Clear();
  // A run stopped halfway counts as no run: its partial results are dropped with the file, and no
  // report is written.
  if (!ran || outcome.cancelled) {
    database.reset();
    CloseDocument(scratchDocument);
    GFile(file).Delete();
    return kWorkflowReportStopped;
  }
  int32_t result = kWorkflowReportClean;
  if (writeReport) {
    DocumentInfo info(document, false);
    info.SetOriginNames(profile);
    GFile folder;
    if (useOwnName && databaseFile.HasPath()) folder = databaseFile;
    result = BuildWorkflowReportPdf(document, reportFile, *database, extra, profile, folder, suffix, info, runOption);
  }
  database.reset();
  // Under its own name the database served this run only and is deleted. Otherwise it is saved
  // again, now with the results, so that WriteWorkflowReport can open it later.
  if (useOwnName) {
    CloseDocument(scratchDocument);
    GFile(file).Delete();
  } else {
    SaveDocumentAs(scratchDocument, file);
    CloseDocument(scratchDocument);
  }
  // A failed run outranks the report's result, even when a report was written.
  return outcome.failed ? kWorkflowReportRunFailed : result;
}

int32_t BuildWorkflowReportPdf(PDDoc document, const GFile& reportFile, ReportDatabase& database,
                               const XAVActionSequence* extra, const JobProfile* profile,
                               const GFile& /*recordFolder*/, const GText& /*suffix*/, const DocumentInfo& info,
                               int32_t runOption) {
  const int32_t omitted = OmittedSectionsOf(profile);
  // Removes the previous report first, so a failure further down cannot leave an old one that
  // looks like the new result.
  GFile(reportFile).Delete();
  // The record files get names no other run or host shares, in the
  // process's temporary folder.
  GFileArray recordPaths;
  if (!MakeRecordFilePaths(recordPaths)) return kWorkflowReportNotMade;
  // The writer gets its own copy, so whatever it changes there does not reach the information
  // stored in the report below.
  DocumentInfo written(info);
  const int32_t writer =
      ReportWriter::Get().WriteReport(document, database, reportFile, written, recordPaths, omitted, runOption);
  if (writer != kWriterClean && writer != kWriterFindings) return kWorkflowReportNotMade;

  PDDoc report = OpenDocument(reportFile);
  if (!report) return kWorkflowReportNotMade;
  // Has to precede EmbedReportActionLists, which takes the temporary database written here as its
  // source.
  if (extra) WriteTempActionListDatabase(*extra);
  const ASInt32 error = RunInHostFrame([&] {
    ReportDatabase reportDatabase(report, true);
    reportDatabase.CopyEntriesFrom(database);
    const CosDoc cos = PDDocGetCosDoc(report);
    const CosObj privateDict =
        CosDictGet(CosDocGetRoot(cos), ASAtomFromString(NeutralKeyName(5400, "KWEL:Tarlemo").CStr()));
    if (profile) EmbedReportProfile(cos, privateDict, *profile);
    if (extra) EmbedReportActionLists(cos, privateDict);
    info.WriteFileInfo(cos, privateDict);
  });
  // An error while the private data was added skips the save, but the report is closed in either
  // case.
  const bool saved = error == 0 && SaveDocumentAs(report, reportFile);
  CloseDocument(report);
  if (!saved) return kWorkflowReportNotMade;
  return writer == kWriterFindings ? kWorkflowReportFindings : kWorkflowReportClean;
}

int32_t WriteWorkflowReport(const GFile& databaseFile, PDDoc document, const GText& suffix,
                            const XAVActionSequence* extra, const JobProfile* profile, bool openWhenClean) {
  RegisterReportCloseNotifications();
  // The new report goes to the same file, so the one still open from the last call has to let go
  // of it first.
  RetireWorkflowReport();
  PDDoc databaseDocument = OpenDocument(databaseFile);
  if (!databaseDocument) return kWorkflowReportDatabaseUnreadable;
  if (!ReportDatabase::IsPresentIn(databaseDocument)) {
    CloseDocument(databaseDocument);
    return kWorkflowReportDatabaseUnreadable;
  }
  DocumentInfo info(document, false);
  info.SetOriginNames(profile);
  const GFile reportFile = WorkflowReportFile();
  int32_t result = kWorkflowReportNotMade;
  {
    // The inner block ends the database's life before its document is closed.
    ReportDatabase database(databaseDocument, false);
    result = BuildWorkflowReportPdf(document, reportFile, database, extra, profile, GFile(), suffix, info, 0);
  }
  // Judged by the file and not by the result, so a report left by a failed build is also removed
  // later. An earlier true is kept.
  gReportMade = gReportMade || reportFile.Exists();
  CloseDocument(databaseDocument);
  // Findings are shown regardless of openWhenClean, a clean report only with it; failures return
  // here with their own code.
  if (result != kWorkflowReportFindings && !(result == kWorkflowReportClean && openWhenClean)) return result;

  PDDoc report = OpenDocument(reportFile);
  if (!report) return kWorkflowReportNotShown;
  ReportRunState& state = GetReportRunState();
  // Stored before the view is opened, so that the next RetireWorkflowReport can close the document
  // even if no view comes up.
  state.workflowDocument = report;
  const ASInt32 error = RunInHostFrame([&] {
    GBytes title;
    GText(kWorkflowReportName).ConvertTo(title, GetSystemEncoding());
    state.workflowView = AVDocOpenFromPDDoc(report, title.CStr());
    LinkReportToChecked(document, report);
  });
  // An error while linking also counts as not shown, even if the view did open.
  return error == 0 && state.workflowView ? result : kWorkflowReportNotShown;
}

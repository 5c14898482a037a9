// The one entry through which a document is checked against a PDF Profile
// or run through an Action List and the result becomes a report PDF: a
// scratch report database collects the results of the run, the report
// writer lays them out, and the report PDF carries the database, the profile
// or the Action List and the checked document's information.
#pragma once

#include <cstdint>

#include "foundation/system/GFile.h"
#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/PDModel.h"

class JobProfile;
class UIViewObject;
class XAVActionSequence;
class XARecordDatabase;

// The two kinds of output a run makes.
enum class ReportRunKind : int32_t {
  kReport = 0,             // "Dorvane Report.pdf", opened for the user
  kCorrectionEditing = 1,  // "Dorvane Correction Editing.pdf", read back by the Navigator
};

// The program-wide state of the runs: the last report of each kind and the
// host callbacks that forget them when the user closes them.
struct ReportRunState {
  AVDoc reportView = nullptr;
  PDDoc reportDocument = nullptr;
  AVDoc correctionView = nullptr;
  PDDoc correctionDocument = nullptr;
  // The certification workflow's report, one at a time.
  AVDoc workflowView = nullptr;
  PDDoc workflowDocument = nullptr;
  ASCallback viewClosed = nullptr;
  ASCallback documentClosed = nullptr;
  int32_t omittedSections = 0;
};
ReportRunState& GetReportRunState();
void ResetReportState();

// What a run needs of the document sessions, which sit above the report
// library; they fill it in when they start.
struct ReportRunServices {
  // Runs the sequence as one edit on the checked document's session with
  // the database as the target of its results; false when the edit could
  // not start (no session, or another edit runs). A started edit takes over
  // the sequence's items.
  bool (*runAsEdit)(PDDoc checked, XAVActionSequence& sequence, XARecordDatabase& results) = nullptr;
  // Whether the user stopped the last run.
  bool (*wasCancelled)() = nullptr;
  // Links the records of the checked document and of the report (opened in
  // a view) to each other, the report as linked to its checked document.
  void (*linkReport)(PDDoc checked, PDDoc report) = nullptr;
  // Runs the sequence over its pages on the checked document's session
  // without an undo step (the certification workflow's run), as runAsEdit;
  // with compressAfterRun the document's objects are compressed after the
  // pages. The outcome says whether the user stopped the run and whether it
  // failed (a page not saved, a broken page, the compression).
  struct PageRunOutcome {
    bool cancelled = false;
    bool failed = false;
  };
  bool (*runPages)(PDDoc checked, XAVActionSequence& sequence, XARecordDatabase& results, bool compressAfterRun,
                   PageRunOutcome& outcome) = nullptr;
};
void SetReportRunServices(const ReportRunServices& services);
const ReportRunServices& GetReportRunServices();
// Links the records of the checked document and its report opened in a view.
void LinkReportToChecked(PDDoc checked, PDDoc report);

// The outcome of a run, for callers that tell the user more than the
// progress text does.
enum class ReportRunResult : int32_t {
  kNothingRun = 0,  // no document, nothing to run, the edit was refused or stopped
  kWritten = 1,     // the report is written (and opened when asked)
  kWrittenWithProblems = 2,
  kWriteFailed = 3,  // the report writer failed; nothing was opened
  kOpenFailed = 4,   // written, but the host could not open it
  kNotKept = 5,      // opened, but its file could not take its results and information
};

// Runs the profile (or, without one, the caller's sequence, which stays the
// caller's) on the document over the page range (-1, -1: every page) and
// writes the report of the run's kind (reportRun false: a correction-editing
// run). With openReport the report opens in a view linked to the document.
ReportRunResult RunAndReport(PDDoc document, int32_t firstPage, int32_t lastPage, JobProfile* profile,
                             UIViewObject* progress, bool openReport, bool reportRun, XAVActionSequence* actions);

// Where a run of the kind writes its report: the system temporary folder.
GFile ReportOutputFile(ReportRunKind kind);

// The pieces of a profile run's sequence.
void AddStandardRunItems(XAVActionSequence& sequence);
void AddInformationGatherers(XAVActionSequence& sequence, const JobProfile* profile, int32_t firstPage,
                             int32_t lastPage);
// The information sections the profile leaves out (OmittedSectionMask; -1,
// every section, without a profile).
int32_t OmittedSectionsOf(const JobProfile* profile);
// Writes the sequence as the only Action List of a new temporary Action
// List database, "Dorvane 4.5 Temp AList DB.pdf" in the temporary folder.
void WriteTempActionListDatabase(const XAVActionSequence& sequence);
GFile TempActionListDatabaseFile();

// A new host document of one page of 500 by 500 points, to hold a run's
// report database.
PDDoc CreateScratchReportDocument();
// The scratch report database's file in the temporary folder.
GFile ScratchReportDatabaseFile();
// The report's private data: a copy of the profile (major version 1 under
// "JobProfile", any other under "JobProfile2" beside an empty "JobProfile"),
// or the temporary Action List database as the stream "ActionListStream".
void EmbedReportProfile(CosDoc cos, CosObj privateDict, const JobProfile& profile);
void EmbedReportActionLists(CosDoc cos, CosObj privateDict);

// The host notifications that forget a report the user closes; registered
// once.
void RegisterReportCloseNotifications();
AVDoc OnReportViewClosed(AVDoc view);
PDDoc OnReportDocumentClosed(PDDoc document);

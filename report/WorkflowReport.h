// The certification workflow's report. Where a profile run checks and
// reports in one step, the workflow splits the work: a run over the pages
// writes a report database into a file, and the report PDF,
// "Sealv Workfl PDF Report.pdf", is built from a report database later and
// opened linked to the checked document. Both steps use the profile run's
// sequence, edit and report writer.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

class DocumentInfo;
class JobProfile;
class ReportDatabase;
class XAVActionSequence;

// What the steps answer.
enum WorkflowReportResult : int32_t {
  kWorkflowReportClean = 0,         // report made (or none asked for) without findings
  kWorkflowReportNothingToRun = 1,  // the sequence is empty
  kWorkflowReportStopped = 2,       // the run was stopped (or could not start)
  kWorkflowReportFindings = 3,      // report made with findings
  kWorkflowReportNotMade = 4,       // the report could not be made
  kWorkflowReportRunFailed = 5,     // the run failed (a page not saved, a broken page, the compression)
  kWorkflowReportDatabaseUnreadable = 20,
  kWorkflowReportNotShown = 21,  // made, but the host could not open it for viewing
  kWorkflowReportError = -1,     // an error escaped the run
};

// Runs the profile (and, before it, copies of the extra operations) over
// the pages of the document (-1: first or last page) into a report
// database. The database's file: with useOwnName a name of its own with the
// suffix in the folder (the temporary folder without one), deleted
// afterwards; else databaseFile, where it is saved before and after the run.
// With writeReport the report PDF is built into reportFile. With
// compressAfterRun the run compresses the document's objects after the
// pages. A failed run answers kWorkflowReportRunFailed once its database is
// written.
int32_t WriteWorkflowReportPages(PDDoc document, const GFile& reportFile, const GFile& databaseFile,
                                 int32_t runOption, const XAVActionSequence* extra, const JobProfile* profile,
                                 const GText& suffix, int32_t firstPage, int32_t lastPage, bool useOwnName,
                                 bool writeReport, bool compressAfterRun = false);

// Builds the report PDF from the database into reportFile and saves it with
// the profile (or the extra operations) and the document's information.
int32_t BuildWorkflowReportPdf(PDDoc document, const GFile& reportFile, ReportDatabase& database,
                               const XAVActionSequence* extra, const JobProfile* profile, const GFile& recordFolder,
                               const GText& suffix, const DocumentInfo& info, int32_t runOption);

// Opens a saved report database and builds the workflow report from it in
// the temporary folder; a report with findings (a clean one too when
// openWhenClean) replaces the previous workflow report in a view linked to
// the document.
int32_t WriteWorkflowReport(const GFile& databaseFile, PDDoc document, const GText& suffix,
                            const XAVActionSequence* extra, const JobProfile* profile, bool openWhenClean);

// The workflow report's file: "Sealv Workfl PDF Report.pdf" in the
// temporary folder.
GFile WorkflowReportFile();
// The user closed the workflow report's view: the run lets go of its
// document, and once the host has closed it the file this process wrote
// is removed.
void OnWorkflowReportViewClosed();
void OnWorkflowReportDocumentClosed(PDDoc document);
// The run's own report database file: the scratch database's name with
// the suffix, in the folder (the temporary folder without one).
GFile WorkflowDatabaseFile(const GFile& folder, const GText& suffix);

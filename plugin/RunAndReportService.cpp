/*
 * Runs a PDF Profile or an Action List on the front document, or a workflow profile on a document
 * the caller names, and answers with the path of the report. Serve clears the answers and calls
 * RunProfile or RunActionList inside a host frame. These find the item in a file or a database and
 * end in Report, which turns the run's result into the request's answers. RunWorkflowReport has a
 * request type of its own and is registered without Serve. A file object or registry entry is held
 * until the run that uses its item is over.
 */
#include "plugin/RunAndReportService.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "binding/HostFrame.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/base/UTF8Encoding.h"
#include "foundation/system/GFile.h"
#include "operations/framework/ReportWriter.h"
#include "operations/framework/XAVActionSequence.h"
#include "plugin/GServiceRegistry.h"
#include "profiles/ActionList.h"
#include "profiles/ActionListDatabase.h"
#include "profiles/ActionListRunChecks.h"
#include "profiles/DatabaseRegistry.h"
#include "profiles/ItemDatabase.h"
#include "profiles/JobProfile.h"
#include "profiles/JobProfileFile.h"
#include "report/RunAndReport.h"
#include "report/WorkflowReport.h"
#include "session/XADocumentRecord.h"

namespace {
constexpr int32_t kActionListRunTypeCode = 2008;

// Null and empty text both give an unset file.
GFile FileOf(const char* utf8) {
  GFile file;
  if (utf8 != nullptr && *utf8 != 0) file.SetNativePath(GText(utf8, UTF8Encoding::Instance()));
  return file;
}

// The size counts the terminator: a buffer of 256 takes at most 255 bytes of text. It must be at
// least 1, since size - 1 would wrap around for 0.
void Copy(char* target, size_t size, const GText& text) {
  GBytes bytes;
  text.ConvertTo(bytes, UTF8Encoding::Instance());
  std::strncpy(target, bytes.IsEmpty() ? "" : bytes.CStr(), size - 1);
  target[size - 1] = 0;
}
void Tell(RunAndReportRequest& request, const char* ascii) { Copy(request.message, sizeof request.message, GText(ascii)); }

// The item's id when the text is a plain decimal number, else -1.
int32_t IdOf(const char* text) {
  if (text == nullptr || *text == 0) return -1;
  char* end = nullptr;
  const long id = std::strtol(text, &end, 10);
  // Anything left after the digits makes the text a path: "12" gives 12, while "12.dat" stops at
  // the dot and gives -1, as does "-3". A file whose whole path is digits is therefore taken for
  // an id.
  if (*end != 0 || id < 0 || id > 2147483647L) return -1;
  return static_cast<int32_t>(id);
}

// The document of the front view, when it is an ordinary document.
PDDoc FrontDocument() {
  XADocumentRecord* record = GetCurrentDocumentRecord();
  // A record of another kind counts as no document, and the callers refuse the run.
  if (!record || record->GetKind() != kOrdinaryDocument) return nullptr;
  return record->GetHostDocument();
}

// Runs and fills the answers; 1 when a report was written.
intptr_t Report(RunAndReportRequest& request, PDDoc document, JobProfile* profile, XAVActionSequence* actions) {
  // Callers pass either a profile or an action sequence and leave the other null.
  const ReportRunResult result = RunAndReport(document, -1, -1, profile, nullptr, true, true, actions);
  switch (result) {
    case ReportRunResult::kWritten:
    case ReportRunResult::kWrittenWithProblems:
    case ReportRunResult::kOpenFailed:
    case ReportRunResult::kNotKept: {
      // In all four cases the report file exists, so its path is answered and the call counts as
      // done. A client can therefore find a message beside the answer 1, when the report could not
      // be opened or its results could not be added.
      GText path;
      ReportOutputFile(ReportRunKind::kReport).GetNativePath(path);
      Copy(request.report, sizeof request.report, path);
      request.findings = result == ReportRunResult::kWrittenWithProblems ? 1 : 0;
      if (result == ReportRunResult::kOpenFailed) Tell(request, "the report was written but could not be opened");
      if (result == ReportRunResult::kNotKept)
        Tell(request,
             "the report was written, but its results and the document's information could not be added to its "
             "file: kept and opened later, it is not checked");
      return 1;
    }
    case ReportRunResult::kWriteFailed: {
      // The general text comes first and the writer's own reason, if it has one, follows after a
      // colon. causeTold lets the client know whether the cause is really known.
      GText message = GetLocalizedText(4086);
      const ReportWriter& writer = ReportWriter::Get();
      if (!writer.GetReportFailure().IsEmpty()) {
        message.Append(GText(": "));
        message.Append(writer.GetReportFailure());
      }
      request.causeTold = writer.IsReportFailureCauseKnown() ? 1 : 0;
      Copy(request.message, sizeof request.message, message);
      return 0;
    }
    case ReportRunResult::kNothingRun:
      Tell(request, "the run did not take place (another edit runs, or it was stopped)");
      return 0;
  }
  // The switch has no default, so a result it does not list ends here as not done, and Serve
  // supplies a general message.
  return 0;
}

// The front document is checked before the item is looked at, so without one neither a file nor a
// database is opened.
intptr_t RunProfile(RunAndReportRequest& request) {
  PDDoc document = FrontDocument();
  if (!document) {
    Tell(request, "no document is open in front");
    return 0;
  }
  const int32_t id = IdOf(request.item);
  // Text that is not an id is taken as the path of a profile file, and request.database is then
  // not used.
  if (id < 0) {
    // A profile file, only read; a missing one is not made.
    if (!FileOf(request.item).Exists()) {
      Tell(request, "no such PDF Profile file");
      return 0;
    }
    JobProfileFile file(FileOf(request.item), 2, false);
    file.KeepFileUnchanged();
    if (!file.GetProfile()) {
      Tell(request, "not a PDF Profile file");
      return 0;
    }
    // The file object lives to the end of this block, so the profile it handed out stays valid
    // during the run.
    return Report(request, document, file.GetProfile(), nullptr);
  }
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (!registry) return 0;
  const GFile database = FileOf(request.database);
  ItemDatabase* db = registry->FindEntry(database);
  // The cast gives null both for an unknown id and for an item that is no JobProfile. The count
  // then decides between the two messages: zero or more means the database itself was readable.
  auto* profile = db && db->GetCount() >= 0 ? dynamic_cast<JobProfile*>(db->GetItemById(id)) : nullptr;
  intptr_t done = 0;
  if (profile)
    done = Report(request, document, profile, nullptr);
  else
    Tell(request, db && db->GetCount() >= 0 ? "no PDF Profile has this id" : "the PDF Profile database could not be opened");
  // Released only after the run, which works on an item of this database, and also when the
  // acquire gave nothing.
  registry->Release(database);
  return done;
}

// The list runs after the checks and questions every other way of running
// one makes (unknown selections and faulty logic refuse it).
intptr_t RunList(RunAndReportRequest& request, ActionList& list, PDDoc document) {
  // The sequence starts empty and is filled from the list by PrepareActionListRun.
  XAVActionSequence sequence(kActionListRunTypeCode, 0, -1, -1);
  if (!PrepareActionListRun(list, sequence)) {
    Tell(request, "the Action List was not run (its alert tells why)");
    return 0;
  }
  // A list can pass the checks and still yield no action; it is refused here so that no report is
  // made of an empty run.
  if (sequence.Count() == 0) {
    Tell(request, "the Action List holds no action this version runs");
    return 0;
  }
  return Report(request, document, nullptr, &sequence);
}

// Follows the same path as RunProfile, but goes through RunList for the checks and uses the
// registry's methods for Action Lists.
intptr_t RunActionList(RunAndReportRequest& request) {
  PDDoc document = FrontDocument();
  if (!document) {
    Tell(request, "no document is open in front");
    return 0;
  }
  const int32_t id = IdOf(request.item);
  if (id < 0) {
    if (!FileOf(request.item).Exists()) {
      Tell(request, "no such Action List file");
      return 0;
    }
    ActionListDatabase file(FileOf(request.item), false);
    file.KeepFileUnchanged();
    // An Action List file is opened as a database of its own, and its first list is the one that
    // runs. A count of zero or less leaves the list null.
    ActionList* list = file.GetCount() > 0 ? file.GetActionList(0) : nullptr;
    if (!list) {
      Tell(request, "not an Action List file");
      return 0;
    }
    return RunList(request, *list, document);
  }
  DatabaseRegistry* registry = DatabaseRegistry::Instance();
  if (!registry) return 0;
  const GFile database = FileOf(request.database);
  ItemDatabase* db = registry->FindEntry2(database);
  auto* list = db && db->GetCount() >= 0 ? dynamic_cast<ActionList*>(db->GetItemById(id)) : nullptr;
  intptr_t done = 0;
  if (list)
    done = RunList(request, *list, document);
  else
    Tell(request, db && db->GetCount() >= 0 ? "no Action List has this id" : "the Action List database could not be opened");
  // FindEntry2 is paired with Release2; the profile databases' Release does not belong here.
  registry->Release2(database);
  return done;
}

// The workflow's preflight: the pages run into a report database of the
// run's own, from which the workflow report is built and, when it has
// findings or is asked for, opened linked to the document. 1 when a report
// was made.
intptr_t RunWorkflowReport(intptr_t argument) {
  auto* request = reinterpret_cast<WorkflowReportRequest*>(argument);
  if (request == nullptr) return 0;
  // The answers are set before the checks, so each early return below leaves an empty path and the
  // result "nothing to run".
  request->report[0] = 0;
  request->result = kWorkflowReportNothingToRun;
  if (!request->document || !FileOf(request->profile).Exists()) return 0;
  JobProfileFile file(FileOf(request->profile), 2, false);
  file.KeepFileUnchanged();
  const JobProfile* profile = file.GetProfile();
  if (!profile) return 0;
  const GText suffix(request->suffix ? request->suffix : "");
  GFile database = WorkflowDatabaseFile(GFile(), suffix);
  // The pages stage fills the database from which the report stage reads. When the report stage
  // runs, its result replaces this one; otherwise the outcome of the pages stage is handed back
  // unchanged.
  int32_t result = WriteWorkflowReportPages(request->document, GFile(), database, 0, nullptr, profile, suffix, -1,
                                            -1, false, false, request->compressAfterRun != 0);
  // A run that failed on a page still has its results (the page's error
  // among them) to report.
  if (result == kWorkflowReportClean || result == kWorkflowReportRunFailed)
    result = WriteWorkflowReport(database, request->document, suffix, nullptr, profile, request->openWhenClean != 0);
  // The database serves this run alone and is deleted whatever the result, but not before the
  // report has been built from it.
  database.Delete();
  request->result = result;
  // A report that could not be shown still counts as made, because its file was written; only for
  // these three results is the path answered.
  const bool made = result == kWorkflowReportClean || result == kWorkflowReportFindings ||
                    result == kWorkflowReportNotShown;
  if (made) {
    GText path;
    WorkflowReportFile().GetNativePath(path);
    Copy(request->report, sizeof request->report, path);
  }
  return made ? 1 : 0;
}

// Taking the run function as a template argument gives each service a plain function with the
// one-argument signature the registry expects.
template <intptr_t (*Run)(RunAndReportRequest&)>
intptr_t Serve(intptr_t argument) {
  auto* request = reinterpret_cast<RunAndReportRequest*>(argument);
  if (request == nullptr) return 0;
  request->report[0] = 0;
  request->message[0] = 0;
  request->findings = 0;
  request->causeTold = 0;
  // Set from inside the frame, so it stays 0 when a host error ends the run early.
  intptr_t done = 0;
  // An error the host raised during the run is told in the host's words.
  const ASInt32 error = RunInHostFrame([&] { done = Run(*request); });
  if (error != 0) {
    char text[512] = "";
    ASGetErrorString(error, text, sizeof text);
    // A host error outranks anything the run answered: its text replaces an earlier message, and
    // the call answers 0.
    Copy(request->message, sizeof request->message, GText(text));
    return 0;
  }
  // Covers the paths that fail without a text of their own, such as a missing database registry.
  if (!done && request->message[0] == 0) Tell(*request, "the run could not start");
  return done;
}
}  // namespace

void RegisterRunAndReportService() {
  GServiceRegistry::Register(kRunProfileServiceId, &Serve<&RunProfile>);
  GServiceRegistry::Register(kRunActionListServiceId, &Serve<&RunActionList>);
  // Registered directly, because Serve would read the argument as a RunAndReportRequest.
  GServiceRegistry::Register(kRunWorkflowReportServiceId, &RunWorkflowReport);
}

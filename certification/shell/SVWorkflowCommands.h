// The certification workflow's own commands on a document: the preflight
// inside the workflow (the document's PDF Profile checked through the main
// plug-in, the report kept with the active session, the result posted and
// the document saved), the confirmation that precedes showing the last
// report, and the document status the main plug-in asks for.
#pragma once

#include <cstdint>

#include "foundation/base/GText.h"
#include "platform/hostapi/PDModel.h"
#include "plugin/services/EngineRecords.h"

class SVSessionRecord;

// Runs the preflight inside the workflow on the record's document (its
// document word, CertificationDocumentWord): flags[0]
// asks for the session comment first, flags[1] saves after the preflight,
// flags[2] is written (1 when the preflight passed), flags[3] opens the
// report also when it has no findings. A document that is not an ordinary
// one is left alone.
void RunWorkflowPreflight(EngineFlagsRecord& flags);
// The preflight of the record's document as the user's commands run it:
// the comment asked first, saved afterwards, the report opened also
// without findings.
void RunWorkflowPreflightAndSave(SVSessionRecord& record);
// Shows the last workflow report of the document (null: the current one)
// when its preflight was made by this version, else asks and then runs the
// preflight.
void ConfirmWorkflowPreflight(PDDoc doc);
// The document's certification state and how the profile the record names
// (by file, or by id in the user's profile database) relates to the
// workflow's; false without an ordinary document.
bool GetWorkflowDocumentStatus(EngineStatusRecord& status);

// The menu commands: Preflight and Save of the current document, and the
// last report.
void DoPreflightAndSave(void*);
void DoShowPreflightReport(void*);

// The report suffix: the current time as a PDF date whose "D:" became "__",
// cut to 16 characters.
GText WorkflowReportSuffix();

// Removes the copies of kept reports that this process showed from the
// temporary folder; called at unload.
void RemoveShownReportCopies();

// The texts and the confirmation dialogs of the commands.
void RegisterWorkflowCommandStrings();

// The ordinary record of the document, or null.
SVSessionRecord* OrdinaryRecordOf(PDDoc doc);

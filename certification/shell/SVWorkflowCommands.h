// The workflow's own preflight of a document and the confirmation that
// precedes showing its last preflight report.
#pragma once

#include "plugin/services/EngineRecords.h"
#include "platform/hostapi/PDModel.h"

// Runs the preflight inside the workflow on the document, as the flags ask
// (session comment first, save afterwards, open a clean report); writes
// whether the preflight passed into the record.
void RunWorkflowPreflight(PDDoc doc, EngineFlagsRecord& flags);
// Shows the document's last workflow report (null: the current document)
// or, after the user confirmed it, runs a preflight in its place.
void ConfirmWorkflowPreflight(PDDoc doc);

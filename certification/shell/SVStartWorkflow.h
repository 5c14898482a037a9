// The start of the workflow on the current document from the menu or the
// workflow button.
#pragma once

#include <cstdint>

#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

// Starts the workflow on the current ordinary document when it is not
// certified. A document with unsaved changes is saved first, after the user
// confirmed it: whole, dropping unreferenced objects, in place or, when it
// lies in the system's temporary folder, to a file the user chooses. Nothing
// more happens when the user declines or the save fails; otherwise the
// properties dialog starts the workflow.
void DoStartWorkflow(void*);
// Saves the uncertified document first when it has unsaved changes, after
// the user confirmed it: 0 saved (or nothing to save), -1 declined or no
// file chosen, 1 the save failed.
int32_t SaveBeforeStart(PDDoc doc);
// The properties dialog of the current certified document.
void DoEditProperties(void*);

// The texts of the question before the save and of the save dialog.
void RegisterStartWorkflowStrings();

// Whether the file lies in the folder or below it: the same root, and the
// folder's names lead the file's, each pair equal as texts (case counts).
bool LiesInFolder(const GFile& file, const GFile& folder);

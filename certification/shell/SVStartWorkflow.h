// The start of the workflow on the current document from the menu or the
// workflow button.
#pragma once

#include "foundation/system/GFile.h"

// Starts the workflow on the current ordinary document when it is not
// certified. A document with unsaved changes is saved first, after the user
// confirmed it: whole, dropping unreferenced objects, in place or, when it
// lies in the system's temporary folder, to a file the user chooses. Nothing
// more happens when the user declines or the save fails.
void DoStartWorkflow(void*);

// The texts of the question before the save and of the save dialog.
void RegisterStartWorkflowStrings();

// Whether the file lies in the folder or below it: the same root, and the
// folder's names lead the file's, each pair equal as texts (case counts).
bool LiesInFolder(const GFile& file, const GFile& folder);

// The dialog that starts the certification workflow on an uncertified
// document and, on a certified one, edits the running session's properties:
// the PDF Profile, the session comment and the original documents (General),
// the personal information (read-only in its name and address) and the
// document's job information.
#pragma once

#include <cstdint>

struct EngineRunRecord;

// -1 when the dialog was cancelled, 0 when it was confirmed and its values
// went into the document's certification state. The request (from the main
// plug-in, or none) names the document, preselects the profile, gives the
// comment and the information records, and may ask for no preflight
// question.
int32_t EditPropertiesDialog(const EngineRunRecord* request);
void RegisterStartWorkflowDialogStrings();

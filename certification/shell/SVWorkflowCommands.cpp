#include "certification/shell/SVWorkflowCommands.h"

// The preflight inside the workflow is not part of this plug-in yet: both
// commands leave the document as it is.
void RunWorkflowPreflight(PDDoc, EngineFlagsRecord&) {}
void ConfirmWorkflowPreflight(PDDoc) {}

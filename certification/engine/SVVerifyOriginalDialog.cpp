#include "certification/engine/SVVerifyOriginalDialog.h"

// The dialog is not part of this plug-in yet.
void VerifyOriginalDocumentDialog(PDDoc) {}

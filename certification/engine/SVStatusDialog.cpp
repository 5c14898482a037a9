#include "certification/engine/SVStatusDialog.h"

// The dialog is not part of this plug-in yet.
void StatusDialogRun(PDDoc, const std::vector<GFile>&) {}

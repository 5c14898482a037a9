#include "certification/engine/SVHistoryDialog.h"

// The dialog is not part of this plug-in yet.
void HistoryDialogRun(PDDoc, const std::vector<GFile>&) {}

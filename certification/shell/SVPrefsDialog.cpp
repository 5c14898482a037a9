#include "certification/shell/SVPrefsDialog.h"

// The dialog is not part of this plug-in yet.
void SVPrefsDialog::Run(const std::vector<GFile>&, int32_t) {}

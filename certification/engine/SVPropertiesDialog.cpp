#include "certification/engine/SVPropertiesDialog.h"

// The dialog is not part of this plug-in yet: as if cancelled.
int32_t EditPropertiesDialog(PDDoc, const void*) { return -1; }

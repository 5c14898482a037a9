// Files the certification plug-in writes into the temporary folder for a
// document it shows (the edit log, the snapshots of earlier sessions). They
// carry the user's name, the computer's name and address and comments, so
// none outlives what shows it: each goes when its document closes, and
// whatever is left goes when the plug-in unloads.
#pragma once

#include "foundation/system/GFile.h"
#include "platform/hostapi/PDModel.h"

// The file goes once the document closes.
void KeepTemporaryCopy(PDDoc doc, const GFile& file);
// Removes every kept file whose document is still open; called at unload.
void RemoveTemporaryCopies();

// The selection as one host content object, for the feedback the transform
// tools draw while the user drags: whole elements, single sub-paths of a
// path and single runs of a text, each with only that part of its clip that
// is itself selected. Only host objects are copied; the page content and the
// elements stay as they are.
#pragma once

#include "platform/hostapi/PDFEdit.h"

class XAElementCollector;

// The list is in document order: sub-paths of one path and runs of one text
// stand next to each other in ascending order; mapped elements are the
// selected clipping objects. The new content lists the copies in list order;
// the caller releases it. Host errors pass to the caller.
PDEContent BuildSelectionContent(XAElementCollector& selection);

// The path tools: Edit Path (9) picks, selects and drags anchors and
// control points and nudges them with the arrow keys; Add Anchor Point (10)
// splits a segment at the released point; Remove Anchor Point (11) removes
// the anchors it picks; Create New Path (12) starts a path with a click and
// continues it segment by segment. Every change of a path is one undoable
// edit of a path node command.
#pragma once

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroView.h"

class XADocSession;

// Registers the handlers of the four tools (and withdraws them).
void RegisterPathTools();
void UnregisterPathTools();

// The sub-paths of the current page that a device rectangle (or the device
// square of 3 pixels round a point) meets: appended to the list, only the
// first one when asked; outline tests the sub-paths as hairlines. Whether
// one was found.
bool CollectPathsInDeviceRect(XADocSession& session, const AVDevRect& rect, GPtrArray& out, bool firstOnly,
                              bool outline);
bool CollectPathsAtPoint(XADocSession& session, ASInt32 x, ASInt32 y, GPtrArray& out, bool firstOnly, bool outline);

// What lies under the pointer on a document session's current page: the hit
// tests the select, area, path, text and attribute tools share. All take
// device coordinates of the session's page view; the rectangle is turned
// into page space and one collecting rectangle selection runs over the
// current page, with the session's wireframe view as its shape test and
// annotations and layers left out.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "platform/hostapi/AcroView.h"

class XADocSession;
class XAElement;

// The options of the rectangle selection the tests run.
struct XAHitOptions {
  // Only one element: the one drawn on top of the others there.
  bool singleHit = true;
  bool insideOnly = false;
  // 0 selects the matches and deselects the rest, 1 inverts the matches,
  // 2 only collects.
  int32_t mode = 2;
  bool wholePaths = false;
  bool formsToo = false;
};

// Whether the collector holds at least one element afterwards.
bool CollectInDeviceRect(XADocSession& session, const AVDevRect& rect, GPtrArray& collector,
                         const XAHitOptions& options);
// The device square x - 2 .. x + 2, y - 2 .. y + 2.
bool CollectAtPoint(XADocSession& session, int32_t x, int32_t y, GPtrArray& collector, const XAHitOptions& options);
// The sub-paths of the current page that the rectangle hits (only the one
// drawn on top with firstHitOnly); the outline flag chooses the precise shape test.
bool CollectPathsInDeviceRect(XADocSession& session, const AVDevRect& rect, GPtrArray& collector, bool firstHitOnly,
                              bool outline);
// The device square x - 3 .. x + 3, y - 3 .. y + 3.
bool CollectPathsAtPoint(XADocSession& session, int32_t x, int32_t y, GPtrArray& collector, bool firstHitOnly,
                         bool outline);
// The text run under the point, when a text run is drawn on top there:
// first within 2 pixels, then within 8; null when neither finds one.
XAElement* FindTextRunAt(XADocSession& session, int32_t x, int32_t y);
// Adds to the selection (without toggling) the elements related to the
// selected graphic elements (a text run's line, for instance).
void ReselectRelated(XADocSession& session);

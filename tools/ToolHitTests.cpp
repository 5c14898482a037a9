/*
 * Finds page elements under a device point or rectangle. The point tests widen the point to a
 * small square and hand it to the rectangle tests, which turn it into page space and send a
 * rectangle selection through the page content or through its sub-paths. Without a page view or
 * current page content nothing new is collected. The last function starts from the session's
 * selection instead and extends it with related elements.
 */
#include "tools/ToolHitTests.h"

#include <algorithm>

#include "binding/ViewCalls.h"
#include "operations/framework/XAVKindSelection.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContainer.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/XADocSession.h"
#include "tools/XAVRectSelection.h"

namespace {
// Device pixels to each side of the pointer, so a reach of 3 gives a square 6 across.
constexpr int32_t kPointReach = 2, kPathReach = 3, kTextReachFar = 8;

AVPageView ViewOf(XADocSession& session) {
  AVDoc doc = session.GetView();
  return doc ? AVDocGetPageView(doc) : nullptr;
}

// The device rectangle in page space, ordered so that top lies above bottom.
bool PageRect(XADocSession& session, const AVDevRect& device, ASFixedRect& out) {
  AVPageView view = ViewOf(session);
  if (!view) return false;
  ASFixedRect r{};
  PageViewDeviceRectToPage(view, &device, &r);
  // A rotated view can swap the corners, so each side is picked by value. Page y grows upward,
  // which makes the larger y the top.
  out = ASFixedRect{std::min(r.left, r.right), std::max(r.top, r.bottom), std::max(r.left, r.right),
                    std::min(r.top, r.bottom)};
  return true;
}

AVDevRect Square(int32_t x, int32_t y, int32_t reach) { return AVDevRect{x - reach, y - reach, x + reach, y + reach}; }
}  // namespace

bool CollectInDeviceRect(XADocSession& session, const AVDevRect& rect, GPtrArray& collector,
                         const XAHitOptions& options) {
  ASFixedRect r{};
  XAContent* content = session.GetCurrentPageContent();
  if (content && PageRect(session, rect, r)) {
    XAVRectSelection selection(r.left, r.top, r.right, r.bottom, options.singleHit, options.insideOnly, options.mode,
                               session.IsViewWireframe(), options.wholePaths, options.formsToo, &collector, false,
                               false);
    // A click takes what the user sees under the pointer: the element drawn
    // on top, not the first one the walk meets (a page's background image
    // comes before the text on it).
    selection.SetTopmost(true);
    content->AcceptExecute(selection);
  }
  // Entries already in the collector count too, so a caller that wants to know whether this test
  // hit must pass an empty one.
  return collector.Count() > 0;
}

bool CollectAtPoint(XADocSession& session, int32_t x, int32_t y, GPtrArray& collector, const XAHitOptions& options) {
  return CollectInDeviceRect(session, Square(x, y, kPointReach), collector, options);
}

bool CollectPathsInDeviceRect(XADocSession& session, const AVDevRect& rect, GPtrArray& collector, bool firstHitOnly,
                              bool outline) {
  ASFixedRect r{};
  XAContent* content = session.GetCurrentPageContent();
  if (!content || !PageRect(session, rect, r)) return collector.Count() > 0;
  // The sub-paths are gathered first and then offered one after another to the same selection.
  // Sharing it lets the single hit of firstHitOnly be chosen among all sub-paths rather than once
  // for each.
  XAElementCollector subPaths;
  XAVKindSelection kinds(kSubPathKind, &subPaths);
  content->AcceptExecute(kinds);
  XAVRectSelection selection(r.left, r.top, r.right, r.bottom, firstHitOnly, false, XAVRectSelection::kCollectOnly,
                             outline, false, false, &collector, false, false);
  selection.SetTopmost(true);
  for (int i = 0; i < subPaths.Count(); ++i) subPaths.At(i)->AcceptExecute(selection);
  return collector.Count() > 0;
}

bool CollectPathsAtPoint(XADocSession& session, int32_t x, int32_t y, GPtrArray& collector, bool firstHitOnly,
                         bool outline) {
  return CollectPathsInDeviceRect(session, Square(x, y, kPathReach), collector, firstHitOnly, outline);
}

XAElement* FindTextRunAt(XADocSession& session, int32_t x, int32_t y) {
  // The element on top must be a text run: the kind test and the single hit
  // of the rectangle both hold for it.
  for (int32_t reach : {kPointReach, kTextReachFar}) {
    // A fresh array for each reach keeps a hit of the small square out of the larger test. For
    // (100, 50) the squares are 98..102 by 48..52, then 92..108 by 42..58. Something other than
    // text on top in the first does not end the search.
    GPtrArray hits;
    XAHitOptions options;
    options.mode = XAVRectSelection::kSelect;
    if (!CollectInDeviceRect(session, Square(x, y, reach), hits, options)) continue;
    auto* first = static_cast<XAElement*>(hits[0]);
    if (first->IsKindOf(kTextRunKind)) return first;
  }
  return nullptr;
}

void ReselectRelated(XADocSession& session) {
  XASelection& selection = session.GetSelection();
  // Collected apart and added after the loop, because the loop reads the selection's count and
  // items live and would otherwise walk over its own additions.
  GPtrArray related;
  bool anyGraphic = false;
  for (int32_t i = 0; i < selection.Count(); ++i) {
    XAElement* e = selection.Item(i);
    if (!e || !e->IsKindOf(kElementKind)) continue;
    anyGraphic = true;
    e->AddRelatedElements(session.GetCurrentPageContent(), related);
  }
  if (anyGraphic && related.Count() > 0) selection.AddList(related, false);
}

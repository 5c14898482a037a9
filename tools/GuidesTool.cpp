#include "tools/GuidesTool.h"

#include "session/XAToolHandler.h"
#include "tools/ToolInput.h"
#include "tools/ToolReadouts.h"
#include "ui/toolkit/UICursor.h"

namespace {
constexpr int32_t kGuidesTool = 15;
// Within this many device pixels the pointer is on a guide.
constexpr int32_t kGuideTolerance = 3;
constexpr int32_t kArrowCursor = 3012, kBothCursor = 3014, kVerticalCursor = 3015, kHorizontalCursor = 3016;
// A guide this close to an edge of the page (in 1/65536 point) or beyond it
// has left the page.
constexpr ASFixed kEdgeMargin = 3;

// The last horizontal and vertical guide of the list within reach of the
// device point, -1 where there is none.
struct GuidePair {
  int32_t horizontal = -1, vertical = -1;
  bool Any() const { return horizontal >= 0 || vertical >= 0; }
};
GuidePair GuidesAt(const XADocSession& session, int32_t x, int32_t y) {
  GuidePair found;
  for (int32_t i = session.GuideCount() - 1; i >= 0 && (found.horizontal < 0 || found.vertical < 0); --i) {
    const XAGuideMarker& guide = *session.GetGuideEntry(i);
    const int32_t orientation = guide.GetOrientation();
    int32_t& slot = orientation == XAGuideMarker::kHorizontal ? found.horizontal : found.vertical;
    if (slot < 0 && session.HitGuidePosition(guide.GetPoint(), x, y, kGuideTolerance, orientation)) slot = i;
  }
  return found;
}

void ShowGuides(const GuidePair& guides) {
  if (GetToolReadouts().guidesShown) GetToolReadouts().guidesShown(guides.horizontal, guides.vertical);
}

// The current guides: chosen by a mouse-down, moved by the keys.
GuidePair gCurrent;

// Whether a guide has left the page: its position no more than the margin
// inside an edge of the current page's media box, or outside it. Guides
// hold page coordinates, so the page's rotation does not enter.
bool IsOffPage(const XADocSession& session, const XAGuideMarker& guide) {
  ASFixedRect box{};
  if (!session.GetPageMediaBox(-1, box)) return false;
  const ASFixed position = guide.GetPosition();
  const bool horizontal = guide.GetOrientation() == XAGuideMarker::kHorizontal;
  const ASFixed low = horizontal ? box.bottom : box.left, high = horizontal ? box.top : box.right;
  return position <= low + kEdgeMargin || position >= high - kEdgeMargin;
}

// Deletes the current guides that left the page, both judged before either
// goes; a remaining current index follows the guides that moved down.
void RemoveGuidesOffPage(XADocSession& session) {
  auto off = [&](int32_t i) {
    const XAGuideMarker* guide = session.GetGuideEntry(i);
    return guide && IsOffPage(session, *guide);
  };
  const bool horizontalOff = off(gCurrent.horizontal), verticalOff = off(gCurrent.vertical);
  auto remove = [&](int32_t& gone, int32_t& other) {
    session.RemoveGuide(gone);
    if (other > gone) --other;
    gone = -1;
  };
  // The later one first, so that the earlier index still names its guide.
  if (horizontalOff && verticalOff && gCurrent.horizontal < gCurrent.vertical) {
    remove(gCurrent.vertical, gCurrent.horizontal);
    remove(gCurrent.horizontal, gCurrent.vertical);
    return;
  }
  if (horizontalOff) remove(gCurrent.horizontal, gCurrent.vertical);
  if (verticalOff) remove(gCurrent.vertical, gCurrent.horizontal);
}

class GuidesTool : public XAToolHandler {
 public:
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    const GuidePair over = GuidesAt(session, x, y);
    const bool horizontal = over.horizontal >= 0, vertical = over.vertical >= 0;
    SetResourceCursor(horizontal && vertical ? kBothCursor
                      : horizontal           ? kHorizontalCursor
                      : vertical             ? kVerticalCursor
                                             : kArrowCursor);
    return true;
  }

  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    AVPageView view = SessionPageView(session);
    if (!view) return false;
    gCurrent = GuidesAt(session, x, y);
    if (gCurrent.Any()) Drag(session, view, x, y);
    RemoveGuidesOffPage(session);
    ShowGuides(gCurrent);
    return true;
  }

  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    if (key < kArrowLeft || key > kArrowDown) return false;
    XAGuideMarker* horizontal = session.GetGuideEntry(gCurrent.horizontal);
    XAGuideMarker* vertical = session.GetGuideEntry(gCurrent.vertical);
    if (!horizontal && !vertical) return false;
    if (vertical && (key == kArrowLeft || key == kArrowRight)) vertical->MoveByDevice(key == kArrowLeft ? -1 : 1, 0);
    if (horizontal && (key == kArrowUp || key == kArrowDown)) horizontal->MoveByDevice(0, key == kArrowUp ? -1 : 1);
    RemoveGuidesOffPage(session);
    ShowGuides(gCurrent);
    return true;
  }

 private:
  // The current guides follow the pointer as exclusive-or lines while the
  // button is down and go to the release point.
  static void Drag(XADocSession& session, AVPageView view, int32_t x, int32_t y) {
    XAGuideMarker* guides[2] = {session.GetGuideEntry(gCurrent.horizontal), session.GetGuideEntry(gCurrent.vertical)};
    ASFixedPoint last[2]{};
    for (int i = 0; i < 2; ++i)
      if (guides[i]) last[i] = guides[i]->GetPoint();
    int32_t endX = x, endY = y;
    const bool moved = PollPointer(view, x, y, [&](int32_t px, int32_t py, bool, bool) {
      ASFixedPoint p{};
      PageViewDevicePointToPage(view, px, py, &p);
      for (int i = 0; i < 2; ++i) {
        if (!guides[i]) continue;
        // The first time over the guide's own line, which it blanks; later
        // over the previous exclusive-or line, which it removes.
        guides[i]->DrawXorAt(last[i]);
        last[i] = p;
        guides[i]->DrawXorAt(p);
      }
      endX = px, endY = py;
      if (GetToolReadouts().guidesDragged) GetToolReadouts().guidesDragged(gCurrent.horizontal, gCurrent.vertical, p);
    });
    if (!moved) return;
    for (int i = 0; i < 2; ++i) {
      if (!guides[i]) continue;
      guides[i]->DrawXorAt(last[i]);
      guides[i]->MoveToDevicePoint(endX, endY);
    }
  }
};

GuidesTool gGuidesTool;
}  // namespace

void RegisterGuidesTool() { RegisterToolHandler(kGuidesTool, &gGuidesTool); }

void UnregisterGuidesTool() { RegisterToolHandler(kGuidesTool, nullptr); }

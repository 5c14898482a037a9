#include "tools/SelectTools.h"

#include <cstdlib>
#include <memory>

#include "binding/ViewCalls.h"
#include "foundation/system/GPrefs.h"
#include "operations/actions/XAVRemoveSelection.h"
#include "operations/framework/XAVKindSelection.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "plugin/services/CachedPrefs.h"
#include "session/RecordPageView.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"
#include "session/ShapeTracker.h"
#include "tools/PageBoxEditing.h"
#include "tools/ToolHitTests.h"
#include "tools/XAVRectSelection.h"
#include "ui/toolkit/UICursor.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
constexpr int32_t kSelectTool = 1, kRectAreaTool = 17, kPolygonAreaTool = 18, kMoveTool = 19;
// A rubber band is a marquee only when wider and higher than this.
constexpr int32_t kMarqueeMinimum = 10;
// Preferences of the product's section: what a plain or an Alt marquee
// selects (0 overlapped items with Alt, 1 contained items with Alt), and
// whether the cursor changes over objects.
constexpr int32_t kAltRectanglePref = 24, kCursorOverObjectsPref = 25;
constexpr int32_t kRemoveEditCode = 1021;
constexpr int32_t kKeyBackspace = 8, kKeyDelete = 46;
constexpr int32_t kAreaCursor = 3010, kWhiteArrow = 3012, kBlackArrow = 3013, kEyedropperCursor = 3008;

AVPageView ViewOf(XADocSession& session) { return PageViewOf(session); }

long ProductPref(int32_t key) {
  GBytes section;
  ProductShortName(section);
  return GPrefs::Get(section, key).ToInteger();
}

XAHitOptions Options(bool singleHit, bool insideOnly, int32_t mode) {
  XAHitOptions o;
  o.singleHit = singleHit, o.insideOnly = insideOnly, o.mode = mode;
  return o;
}

bool ObjectUnder(XADocSession& session, int32_t x, int32_t y) {
  GPtrArray hits;
  return CollectAtPoint(session, x, y, hits, Options(true, false, XAVRectSelection::kCollectOnly));
}

void PostSelection(XADocSession& session) {
  XABroadcaster::Post(kBroadcastSelection, reinterpret_cast<intptr_t>(&session.GetSelection()));
}

// The select tool's cursor on a page without layers: the black arrow over an
// object when the user asked for it (on hosts of 4.05 and later), else the
// white arrow.
bool SelectToolHover(XADocSession& session, int32_t x, int32_t y) {
  const bool overObject = HostIsAtLeast405() && ProductPref(kCursorOverObjectsPref) != 0 && ObjectUnder(session, x, y);
  SetResourceCursor(overObject ? kBlackArrow : kWhiteArrow);
  return true;
}

// On a page with layers a click that hits no object picks the layer element
// under it, unless the area tracker takes the click.
void SelectLayerElementAt(XADocSession& session, int32_t x, int32_t y, int32_t clicks) {
  ShapeTracker* tracker = session.GetAreaTracker();
  if (tracker && tracker->AcceptsClick(x, y)) {
    tracker->TrackClick(x, y, clicks);
    return;
  }
  if (session.IsViewWireframe()) return;
  AVPageView view = ViewOf(session);
  XAContent* content = session.GetCurrentPageContent();
  if (!view || !content) return;
  ASFixedPoint p{};
  PageViewDevicePointToPage(view, x, y, &p);
  XANode* found = nullptr;
  XAVToolSelection pick(&found, p.h, p.v, UIKeyMessage::IsAltKeyDown() ? 1 : 0);
  content->AcceptExecute(pick);
  XASelection& selection = session.GetSelection();
  selection.Clear();
  if (auto* element = dynamic_cast<XAElement*>(found)) selection.Add(element, false, true);
}

// The selection step: a click (also every double-click) or a marquee,
// Shift toggling, a double-click adding what belongs with the object.
bool SelectAt(XADocSession& session, int32_t x, int32_t y, int32_t clicks) {
  AVPageView view = ViewOf(session);
  if (!view) return false;
  bool marquee = false;
  AVDevRect band{x, y, x, y};
  if (clicks == 1 && AVSysMouseIsStillDown()) {
    PageViewDragOutNewRect(view, x, y, &band);
    marquee = std::abs(band.right - band.left) > kMarqueeMinimum && std::abs(band.bottom - band.top) > kMarqueeMinimum;
  }
  const bool shift = IsShiftKeyDown(), alt = UIKeyMessage::IsAltKeyDown();
  const int32_t mode = shift ? XAVRectSelection::kInvert : XAVRectSelection::kSelect;
  GPtrArray hits;
  const bool hit = marquee ? CollectInDeviceRect(session, band, hits,
                                                 Options(false, (ProductPref(kAltRectanglePref) != 0) == alt, mode))
                           : CollectAtPoint(session, x, y, hits, Options(true, false, mode));
  XASelection& selection = session.GetSelection();
  if (!hit) {
    if (session.HasLayerElements())
      SelectLayerElementAt(session, x, y, clicks);
    else if (!shift)
      selection.Clear();
    return true;
  }
  if (clicks >= 2) {
    auto* first = static_cast<XAElement*>(hits[0]);
    GPtrArray related;
    related.Append(first);
    first->AddRelatedElements(session.GetCurrentPageContent(), related);
    selection.AddList(related, false, true);
  } else if (shift) {
    selection.AddList(hits, true, true);
  } else {
    selection.Clear();
    selection.AddList(hits, false, true);
  }
  return true;
}

class SelectToolHandler : public XAToolHandler {
 public:
  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    return PageBoxEdgeDrag(session, x, y);
  }
  bool MouseDownFollowUp(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16 clicks) override {
    return SelectAt(session, x, y, clicks);
  }
  // On a page with layers: the area tracker's points, else whether an
  // object lies under the pointer.
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    ShapeTracker* tracker = session.GetAreaTracker();
    if (tracker && tracker->SetCursorIfOnPoint(x, y)) return true;
    SetResourceCursor(ObjectUnder(session, x, y) ? kWhiteArrow : kEyedropperCursor);
    return true;
  }
  bool MouseMoveOnHandles(XADocSession& session, ASInt32 x, ASInt32 y) override {
    return PageBoxEdgeCursor(session, x, y);
  }
  bool MouseMoveHover(XADocSession& session, ASInt32 x, ASInt32 y) override { return SelectToolHover(session, x, y); }
  // Delete and Backspace remove the selected objects as one edit.
  bool KeyDown(XADocSession& session, ASUns16 key, ASInt16) override {
    if (key != kKeyDelete && key != kKeyBackspace) return false;
    auto remove = std::make_unique<XAVRemoveSelection>();
    if (RunActionAsEdit(remove.get(), kRemoveEditCode, 2, -1, -1) == 0) {
      remove.release();
      session.GetSelection().Clear();
    }
    return true;
  }
};

class AreaToolBase : public XAToolHandler {
 public:
  // The area cursor: the small arrow over a point of the area, else the
  // crosshair.
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override {
    ShapeTracker* tracker = session.GetAreaTracker();
    if (!tracker || !tracker->SetCursorIfOnPoint(x, y)) SetResourceCursor(kAreaCursor);
    return true;
  }
  bool HoldsArea(const XADocSession& session) const override {
    return session.IsPageBoxEditing() || session.HasNewPageBox();
  }
};

class RectAreaToolHandler : public AreaToolBase {
 public:
  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) override {
    return PageBoxNewBox(session, x, y);
  }
  bool MouseDownFollowUp(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16 clicks) override {
    ShapeTracker* tracker = session.GetAreaTracker();
    if (tracker && tracker->TypeTag() == ShapeTracker::kRectTag && tracker->AcceptsClick(x, y)) {
      tracker->TrackClick(x, y, clicks);
    } else {
      session.ClearAreaTracker();
      AVPageView view = ViewOf(session);
      AVDevRect band{x, y, x, y};
      if (view) PageViewDragOutNewRect(view, x, y, &band);
      // A press and release without moving leaves no area.
      if (view && !(band.left == band.right && band.top == band.bottom))
        session.SetAreaTracker(new RectTracker(&session, band));
    }
    PostSelection(session);
    return true;
  }
  // Only the page-box cursors; when they decline the dispatch asks the
  // polygonal-area tool's cursor.
  bool MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) override { return PageBoxAreaCursor(session, x, y); }
};

class PolygonAreaToolHandler : public AreaToolBase {
 public:
  bool MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16 clicks) override {
    ShapeTracker* tracker = session.GetAreaTracker();
    if (tracker && tracker->TypeTag() == ShapeTracker::kPolygonTag && tracker->AcceptsClick(x, y)) {
      tracker->TrackClick(x, y, clicks);
    } else {
      session.ClearAreaTracker();
      session.SetAreaTracker(new PolygonTracker(&session, x, y));
    }
    PostSelection(session);
    return true;
  }
  bool HoldsArea(const XADocSession&) const override { return false; }
};

SelectToolHandler gSelectTool;
RectAreaToolHandler gRectAreaTool;
PolygonAreaToolHandler gPolygonAreaTool;
MoveToolPageBoxHandler gMoveTool;
}  // namespace

bool MoveToolPageBoxHandler::MouseDown(XADocSession& session, ASInt32 x, ASInt32 y, ASInt16, ASInt16) {
  return PageBoxMove(session, x, y);
}

bool MoveToolPageBoxHandler::MouseMove(XADocSession& session, ASInt32 x, ASInt32 y) {
  return PageBoxMoveCursor(session, x, y);
}

void RegisterSelectTools() {
  RegisterToolHandler(kSelectTool, &gSelectTool);
  RegisterToolHandler(kRectAreaTool, &gRectAreaTool);
  RegisterToolHandler(kPolygonAreaTool, &gPolygonAreaTool);
  if (!GetToolHandler(kMoveTool)) RegisterToolHandler(kMoveTool, &gMoveTool);
}

void UnregisterSelectTools() {
  for (int32_t tool : {kSelectTool, kRectAreaTool, kPolygonAreaTool})
    RegisterToolHandler(tool, nullptr);
  if (GetToolHandler(kMoveTool) == &gMoveTool) RegisterToolHandler(kMoveTool, nullptr);
}

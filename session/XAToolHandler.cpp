/*
 * Routes a host's pointer, key and tool-change events to the tool whose id GetToolInEffect
 * returns, through a switch in each XADocSession method. Most of the glue is process-wide state: a
 * map of registered handlers, the query for the current tool, the shell's callbacks and the easter
 * egg hooks. Each of these may be unset, so a lookup is tested before it is used and an absent one
 * makes the event count as not consumed or the step do nothing. OnToolChanged carries the session
 * from one tool to the next, and its steps depend on their order.
 */
#include "session/XAToolHandler.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "session/XADocSession.h"
#include "ui/toolkit/UICursor.h"
#include "pdfmodel/cos/CosUtilities.h"

namespace {
// The map is built on the first call, so a handler can be registered from another file's static
// initialiser without depending on initialisation order.
std::map<int32_t, XAToolHandler*>& Handlers() {
  static std::map<int32_t, XAToolHandler*> handlers;
  return handlers;
}
XAToolInEffect gInEffect = nullptr;
}  // namespace

// The map keeps the bare pointer and never deletes it, so a handler has to be removed with null
// before it is destroyed; later events would otherwise reach a dead object.
void RegisterToolHandler(int32_t tool, XAToolHandler* handler) {
  if (handler) Handlers()[tool] = handler;
  else Handlers().erase(tool);
}

XAToolHandler* GetToolHandler(int32_t tool) {
  auto it = Handlers().find(tool);
  return it != Handlers().end() ? it->second : nullptr;
}

void SetToolInEffect(XAToolInEffect query) { gInEffect = query; }
int32_t GetToolInEffect() { return gInEffect ? gInEffect() : 0; }

// The session's side of the tool dispatch: by the tool in effect, row by
// row as the tools' entries stand.

namespace {
enum : int32_t {
  kSelectTool = 1,
  kRotateTool = 4,
  kScaleTool = 6,
  kEditPathTool = 9,
  kCreatePathTool = 12,
  kCopyPasteAttributesTool = 13,
  kEyeDropperTool = 14,
  kRectAreaTool = 17,
  kPolygonAreaTool = 18,
  kMoveTool = 19,
};
constexpr int32_t kMoveToolCursor = 3014;
constexpr int32_t kCentreMarkerColor = 10;
constexpr int32_t kCursorWithCentre = 3002, kCursorWithoutCentre = 3001;

// The range also takes in the shear tool, id 5, which has no constant of its own here.
bool IsTransformTool(int32_t tool) { return tool >= kRotateTool && tool <= kScaleTool; }
// Ids 9 to 12 include the two anchor point tools, 10 and 11, so switching to or from them also
// starts or ends path editing.
bool IsPathTool(int32_t tool) { return tool >= kEditPathTool && tool <= kCreatePathTool; }
bool IsAreaKeepingTool(int32_t tool) {
  return tool == kSelectTool || tool == kRectAreaTool || tool == kPolygonAreaTool;
}
bool EggRuns() {
  const XAEasterEggHooks& eggs = GetEasterEggHooks();
  return eggs.active && eggs.active();
}
}  // namespace

bool XADocSession::ToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) {
  // A click during a save is reported as consumed, so it goes no further; moves and keys in the
  // same state return false.
  if (fSaving) return true;
  const int32_t tool = GetToolInEffect();
  switch (tool) {
    // The second call runs only when the first declined the click. Tools 17 and 19 chain their
    // follow-up in the same way.
    case 1: return SelectToolMouseDown(x, y, clicks) || SelectToolMouseDownSelect(x, y, clicks);
    case 2: return RectangleToolMouseDown(x, y, clicks);
    case 3: return EllipseToolMouseDown(x, y, clicks);
    case 4: return RotateToolMouseDown(x, y, clicks);
    case 5: return ShearToolMouseDown(x, y, clicks);
    case 6: return ScaleToolMouseDown(x, y, clicks);
    case 7: return EditTextLineToolMouseDown(x, y, clicks);
    case 8: return EditParagraphToolMouseDown(x, y, clicks);
    case 9: return EditPathToolMouseDown(x, y, clicks);
    case 10: return AddAnchorPointToolMouseDown(x, y, clicks);
    case 11: return RemoveAnchorPointToolMouseDown(x, y, clicks);
    case 12: return CreatePathToolMouseDown(x, y, clicks);
    case 13: return CopyPasteAttributesToolMouseDown(x, y, clicks);
    case 14:
      // While an egg runs it takes the click in place of the eye dropper, and without a mouseDown
      // hook the click counts as not consumed.
      if (EggRuns()) {
        const XAEasterEggHooks& eggs = GetEasterEggHooks();
        return eggs.mouseDown && eggs.mouseDown(x, y, flags, clicks);
      }
      return EyeDropperToolMouseDown(x, y, clicks);
    case 15: return GuidesToolMouseDown(x, y, clicks);
    case 16: return MeasureToolMouseDown(x, y, clicks);
    case 17: return RectAreaToolMouseDown(x, y, clicks) || RectAreaToolTrack(x, y, clicks);
    case 18: return PolygonAreaToolMouseDown(x, y, clicks);
    case 19: return MoveToolMouseDown(x, y, clicks) || MoveToolDrag(x, y, clicks);
    case 20: return SelectSimilarToolMouseDown(x, y, clicks);
    case 22: return EditVerticalTextLineToolMouseDown(x, y, clicks);
    case kPageBoxToolId: return PageBoxToolMouseDown(*this, x, y, clicks);
    default: return false;  // no tool, Pixel Select (21): not consumed
  }
}

bool XADocSession::ToolMouseMove(ASInt32 x, ASInt32 y) {
  if (fSaving) {
    SetArrowCursor();
    return false;
  }
  const int32_t tool = GetToolInEffect();
  const XAToolShell& shell = GetToolShell();
  // Drops jitter of less than two units on both axes. The distance is taken from the last move
  // that got through, not from the last event: after 100, a move to 101 is dropped, but a further
  // one to 102 passes, so slow motion is not lost. The filter is off when the shell says the tool
  // in effect is not its stored one, for example under a modifier key, and for tool 13.
  if (tool != kCopyPasteAttributesTool && shell.isCurrentTool && shell.isCurrentTool(tool) &&
      std::abs(x - fLastMouseX) < 2 && std::abs(y - fLastMouseY) < 2)
    return false;
  fLastMouseX = x, fLastMouseY = y;
  switch (tool) {
    case 1: {
      // Without layer elements the registered handler is asked directly, handles before hover, so
      // a handle wins over whatever lies beneath it.
      if (HasLayerElements()) return SelectToolMouseMove(x, y);
      XAToolHandler* select = GetToolHandler(kSelectTool);
      return select && (select->MouseMoveOnHandles(*this, x, y) || select->MouseMoveHover(*this, x, y));
    }
    case 2: case 3: return ShapeToolMouseMove(tool, x, y);
    case 4: return RotateToolMouseMove(x, y);
    case 5: return ShearToolMouseMove(x, y);
    case 6: return ScaleToolMouseMove(x, y);
    case 7: case 8: case 22: return TextToolMouseMove(tool, x, y);
    case 9: return EditPathToolMouseMove(x, y);
    case 10: return AddAnchorPointToolMouseMove(x, y);
    case 11: return RemoveAnchorPointToolMouseMove(x, y);
    case 12: return CreatePathToolMouseMove(x, y);
    case 13: return CopyPasteAttributesToolMouseMove(x, y);
    case 14:
      // A running egg claims the move even without a mouseMove hook, which keeps the eye dropper
      // from acting on it.
      if (EggRuns()) {
        if (GetEasterEggHooks().mouseMove) GetEasterEggHooks().mouseMove(x, y);
        return true;
      }
      return EyeDropperToolMouseMove(x, y);
    case 15: return GuidesToolMouseMove(x, y);
    case 16: return MeasureToolMouseMove(x, y);
    case 17: return RectAreaToolMouseMove(x, y) || PolygonAreaToolMouseMove(x, y);
    case 18: return PolygonAreaToolMouseMove(x, y);
    case 19:
      // The move tool's result is true either way: when its own handler declines, the tool's
      // default cursor is set here.
      if (MoveToolMouseMove(x, y)) return true;
      SetResourceCursor(kMoveToolCursor);
      return true;
    case 20: return SelectSimilarToolMouseMove(x, y);
    default:  // no tool, Pixel Select (21), the page-box tool (50)
      SetArrowCursor();
      return false;
  }
}

bool XADocSession::ToolKeyDown(ASUns16 key, ASInt16 flags) {
  if (fSaving) return false;
  const int32_t tool = GetToolInEffect();
  switch (tool) {
    case 1: return SelectToolKeyDown(key, flags);
    case 4: return RotateToolKeyDown(key, flags);
    case 5: return ShearToolKeyDown(key, flags);
    case 6: return ScaleToolKeyDown(key, flags);
    case 7: case 8: case 22: return TextToolKeyDown(tool, key, flags);
    case 9: return EditPathToolKeyDown(key, flags);
    // The trigger is asked whether or not an egg is active, unlike in the two mouse methods.
    case 14: {
      const XAEasterEggHooks& eggs = GetEasterEggHooks();
      return eggs.trigger && eggs.trigger(key, flags);
    }
    case 15: return GuidesToolKeyDown(key, flags);
    case 16: return MeasureToolKeyDown(key, flags);
    case 19: return MoveToolKeyDown(key, flags);
    case kPageBoxToolId: return PageBoxToolKeyDown(*this, key, flags);
    default: return false;  // the shape, anchor-point, attribute and area tools take no keys
  }
}

void XADocSession::OnToolChanged(int32_t oldTool, int32_t newTool) {
  // The transform tools share one reference point: the centre of the
  // selection, marked when one of them is chosen after another tool.
  if (IsTransformTool(newTool)) {
    // Going from one transform tool to another, say 4 to 6, skips this block, so the marker and
    // the cursor set earlier stay as they are.
    if (!IsTransformTool(oldTool)) {
      ClearMarkers();
      if (fSelection.Count() > 0) {
        double bounds[4] = {0, 0, 0, 0};
        XASelection::GetBounds(fSelection, bounds);
        // The midpoint is computed in double and converted last: bounds 100, 200, 300, 400 give
        // the centre (200, 300). Averaging opposite edges works whichever of them is larger.
        const ASFixedPoint centre{DoubleToFixed((bounds[0] + bounds[2]) / 2),
                                  DoubleToFixed((bounds[1] + bounds[3]) / 2)};
        FeedbackColor colour;
        GetFeedbackColor(kCentreMarkerColor, colour);
        AddMarker2(centre, colour);
        fTransformCursor = kCursorWithCentre;
      } else {
        fTransformCursor = kCursorWithoutCentre;
      }
    }
  } else {
    ClearMarkers();
  }
  // Runs for every change, so an area tracker survives, reset, only on the way into tools 1, 17
  // and 18.
  if (IsAreaKeepingTool(newTool))
    ResetAreaTracker();
  else
    ClearAreaTracker();
  // Leaving a path tool ends its path editing; a path tool starts without
  // a selection.
  if (IsPathTool(oldTool))
    if (XAToolHandler* path = GetToolHandler(oldTool)) path->Finish(*this);
  // Comes after Finish, so the old path tool still finds the selection in place. A change between
  // two path tools, such as 9 to 12, runs both steps.
  if (IsPathTool(newTool)) {
    fSelection.Clear();
    ClearMarkers();
  }
  // What the old tool was doing ends.
  if (XAToolHandler* old = GetToolHandler(oldTool)) old->EndInteraction(*this);
  // Wireframe view is switched off for the eye dropper, and the page is redrawn only if it was on.
  if (newTool == kEyeDropperTool && fViewWireframe) {
    fViewWireframe = false;
    Refresh();
  }
  XAToolHandler* pageBox = GetToolHandler(kPageBoxToolId);
  // Choosing tool 50 while it is already current calls Start again without a Finish in between.
  if (pageBox && newTool == kPageBoxToolId) pageBox->Start(*this);
  if (pageBox && oldTool == kPageBoxToolId && newTool != kPageBoxToolId) pageBox->Finish(*this);
}

// Asks for the tool in effect at the time of the call, while OnToolLeft and HoldsArea act on the
// id they are given.
void XADocSession::EndToolInteraction() {
  if (XAToolHandler* handler = GetToolHandler(GetToolInEffect())) handler->EndInteraction(*this);
}

void XADocSession::OnToolLeft(int32_t tool) {
  if (XAToolHandler* handler = GetToolHandler(tool)) handler->Left(*this);
}

bool XADocSession::HoldsArea(int32_t tool) const {
  const XAToolHandler* handler = GetToolHandler(tool);
  return handler && handler->HoldsArea(*this);
}

namespace {
XAToolShell gShell;
XAEasterEggHooks gEggs;
}  // namespace

// Replaces the whole set of callbacks, so an entry left null in the new shell is switched off even
// if the old one had it.
void SetToolShell(const XAToolShell& shell) { gShell = shell; }
const XAToolShell& GetToolShell() { return gShell; }

void GetFeedbackColor(int32_t key, FeedbackColor& out) {
  // The colour is reset when the shell declines, so a partly written or stale value in out never
  // reaches the caller.
  if (!gShell.feedbackColor || !gShell.feedbackColor(key, out)) out = FeedbackColor{};
}

bool GetFeedbackFlag(int32_t key) { return gShell.feedbackFlag && gShell.feedbackFlag(key); }

void SetEasterEggHooks(const XAEasterEggHooks& hooks) { gEggs = hooks; }
const XAEasterEggHooks& GetEasterEggHooks() { return gEggs; }

#include "session/XAToolHandler.h"

#include <cmath>
#include <cstdlib>
#include <map>

#include "session/XADocSession.h"
#include "ui/toolkit/UICursor.h"

namespace {
std::map<int32_t, XAToolHandler*>& Handlers() {
  static std::map<int32_t, XAToolHandler*> handlers;
  return handlers;
}
XAToolInEffect gInEffect = nullptr;
}  // namespace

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

// The session's side of the tool dispatch.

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
  kPageBoxTool = 50,
};
constexpr int32_t kMoveToolCursor = 3014;
constexpr int32_t kCentreMarkerColor = 10;
constexpr int32_t kCursorWithCentre = 3002, kCursorWithoutCentre = 3001;

bool IsTransformTool(int32_t tool) { return tool >= kRotateTool && tool <= kScaleTool; }
bool IsPathTool(int32_t tool) { return tool >= kEditPathTool && tool <= kCreatePathTool; }
bool IsAreaKeepingTool(int32_t tool) {
  return tool == kSelectTool || tool == kRectAreaTool || tool == kPolygonAreaTool;
}
// The tools whose handlers take pointer moves and keys (21, Pixel Select,
// has none of its own).
bool TakesMoves(int32_t tool) { return (tool >= 1 && tool <= 20) || tool == 22; }
bool TakesKeys(int32_t tool) {
  switch (tool) {
    case 1: case 4: case 5: case 6: case 7: case 8: case 9: case 15: case 16: case 19: case 22: case 50:
      return true;
    default:
      return false;
  }
}
bool EggRuns() {
  const XAEasterEggHooks& eggs = GetEasterEggHooks();
  return eggs.active && eggs.active();
}
}  // namespace

bool XADocSession::ToolMouseDown(ASInt32 x, ASInt32 y, ASInt16 flags, ASInt16 clicks) {
  if (fSaving) return true;
  const int32_t tool = GetToolInEffect();
  if (tool == kEyeDropperTool && EggRuns()) {
    const XAEasterEggHooks& eggs = GetEasterEggHooks();
    return eggs.mouseDown && eggs.mouseDown(x, y, flags, clicks);
  }
  // Only the easter egg reads the modifier flags of the click; the tools
  // ask the keyboard themselves.
  XAToolHandler* handler = tool == 21 ? nullptr : GetToolHandler(tool);
  return handler && handler->MouseDown(*this, x, y, 0, clicks);
}

bool XADocSession::ToolMouseMove(ASInt32 x, ASInt32 y) {
  if (fSaving) {
    SetArrowCursor();
    return false;
  }
  const int32_t tool = GetToolInEffect();
  const XAToolShell& shell = GetToolShell();
  if (tool != kCopyPasteAttributesTool && shell.isCurrentTool && shell.isCurrentTool(tool) &&
      std::abs(x - fLastMouseX) < 2 && std::abs(y - fLastMouseY) < 2)
    return false;
  fLastMouseX = x, fLastMouseY = y;
  if (tool == kEyeDropperTool && EggRuns()) {
    if (GetEasterEggHooks().mouseMove) GetEasterEggHooks().mouseMove(x, y);
    return true;
  }
  XAToolHandler* handler = TakesMoves(tool) ? GetToolHandler(tool) : nullptr;
  if (!handler) {
    SetArrowCursor();
    return false;
  }
  if (handler->MouseMove(*this, x, y)) return true;
  if (tool == kRectAreaTool) {
    XAToolHandler* polygon = GetToolHandler(kPolygonAreaTool);
    return polygon && polygon->MouseMove(*this, x, y);
  }
  if (tool == kMoveTool) {
    SetResourceCursor(kMoveToolCursor);
    return true;
  }
  return false;
}

bool XADocSession::ToolKeyDown(ASUns16 key, ASInt16 flags) {
  if (fSaving) return false;
  const int32_t tool = GetToolInEffect();
  if (tool == kEyeDropperTool) {
    const XAEasterEggHooks& eggs = GetEasterEggHooks();
    return eggs.trigger && eggs.trigger(key, flags);
  }
  XAToolHandler* handler = TakesKeys(tool) ? GetToolHandler(tool) : nullptr;
  return handler && handler->KeyDown(*this, key, flags);
}

void XADocSession::OnToolChanged(int32_t oldTool, int32_t newTool) {
  // The transform tools share one reference point: the centre of the
  // selection, marked when one of them is chosen after another tool.
  if (IsTransformTool(newTool)) {
    if (!IsTransformTool(oldTool)) {
      ClearMarkers();
      if (fSelection.Count() > 0) {
        double bounds[4] = {0, 0, 0, 0};
        XASelection::GetBounds(fSelection, bounds);
        const ASFixedPoint centre{static_cast<ASFixed>(std::lround((bounds[0] + bounds[2]) / 2 * 65536.0)),
                                  static_cast<ASFixed>(std::lround((bounds[1] + bounds[3]) / 2 * 65536.0))};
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
  if (IsAreaKeepingTool(newTool))
    ResetAreaTracker();
  else
    ClearAreaTracker();
  if (IsPathTool(newTool)) {
    fSelection.Clear();
    ClearMarkers();
  }
  // The old tool finishes (path editing among it, and the page-box tool),
  // its interaction ends; the new one starts.
  if (XAToolHandler* old = GetToolHandler(oldTool)) {
    old->Finish(*this);
    old->EndInteraction(*this);
  }
  if (newTool == kEyeDropperTool && fViewWireframe) {
    fViewWireframe = false;
    Refresh();
  }
  if (XAToolHandler* now = GetToolHandler(newTool)) now->Start(*this);
}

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

void SetToolShell(const XAToolShell& shell) { gShell = shell; }
const XAToolShell& GetToolShell() { return gShell; }

void GetFeedbackColor(int32_t key, FeedbackColor& out) {
  if (!gShell.feedbackColor || !gShell.feedbackColor(key, out)) out = FeedbackColor{};
}

bool GetFeedbackFlag(int32_t key) { return gShell.feedbackFlag && gShell.feedbackFlag(key); }

void SetEasterEggHooks(const XAEasterEggHooks& hooks) { gEggs = hooks; }
const XAEasterEggHooks& GetEasterEggHooks() { return gEggs; }

/*
 * Keeps the chosen tool apart from the flag that says whether the plug-in's host tool is active,
 * so the choice survives when the host marks that tool inactive. SetCurrentTool changes both and
 * then informs the broadcaster, the sessions, the installed hook and the front document, in that
 * order. The queries layer the page-box tool and the Ctrl key over this state without changing it.
 */
#include "plugin/services/CurrentTool.h"

#include "binding/ViewCalls.h"
#include "foundation/base/GArray.h"
#include "pdfmodel/cos/HostVersion.h"
#include "plugin/services/CommandGuards.h"
#include "plugin/services/PageBoxTool.h"
#include "session/XABroadcaster.h"
#include "session/XADocSession.h"
#include "session/XADocumentRecord.h"
#include "ui/toolkit/UIKeyboard.h"

namespace {
int gCurrentTool = 0;
bool gActive = false;
AVTool gHostTool = nullptr;
void (*gToolSelected)(int) = nullptr;

bool CtrlMapsToMove(int tool) { return tool == kToolSelect; }
// The range covers ids 2 to 6, so it depends on the enum keeping those tools adjacent.
bool CtrlMapsToSelect(int tool) { return (tool >= kToolRectangle && tool <= kToolScale) || tool == kToolMove; }

// The front ordinary document holds a selected area.
bool FrontHoldsArea() {
  const XADocSession* session = GetCurrentDocumentSession();
  return session && session->HoldsArea(kToolRectArea);
}
}  // namespace

int GetToolState() { return gActive ? gCurrentTool : 0; }

int GetSelectedTool() { return gCurrentTool; }

bool IsCurrentTool(int tool) { return gActive && tool == gCurrentTool; }

int GetCurrentToolId() {
  // Tested before gActive, so an engaged page-box tool wins even while the host tool is inactive.
  if (IsPageBoxToolEngaged()) return kToolPageBox;
  if (!gActive) return 0;
  if (!IsControlKeyDown()) return gCurrentTool;
  if (CtrlMapsToMove(gCurrentTool)) return kToolMove;
  if (CtrlMapsToSelect(gCurrentTool)) return kToolSelect;
  // With Ctrl held, this tool moves an area that exists and otherwise selects.
  if (gCurrentTool == kToolRectArea) return FrontHoldsArea() ? kToolMove : kToolSelect;
  return gCurrentTool;
}

bool IsToolKindActive(int kind) {
  if (IsPageBoxToolEngaged()) return kind == kToolPageBox;
  if (!gActive) return false;
  if (!IsControlKeyDown()) return kind == gCurrentTool;
  if (CtrlMapsToMove(gCurrentTool)) return kind == kToolMove;
  if (CtrlMapsToSelect(gCurrentTool)) return kind == kToolSelect;
  return kind == gCurrentTool;
}

void SetCurrentTool(int tool) {
  // An inactive tool counts as 0: choosing tool 1 again after the host tool was inactive gives old
  // 0 and new 1, so the sessions are still told.
  const int old = gActive ? gCurrentTool : 0;
  // Stored before the host tool is activated, so code that asks during the activation already sees
  // the new tool.
  gCurrentTool = tool;
  if (!gActive) {
    if (gHostTool) AVAppSetActiveTool(gHostTool, true);
    gActive = true;
  }
  // Posted even when the tool is unchanged, unlike the session notice below.
  XABroadcaster::Post(kBroadcastTool, tool);
  if (old != tool) ForEachDocumentSession([&](XADocSession& session) { session.OnToolChanged(old, tool); });
  if (gToolSelected) gToolSelected(tool);
  if (AVDoc front = AVAppGetActiveDoc()) ClaimDocumentSelection(front);
}

void DeactivatePluginTool() {
  // Cleared before the test, so GetSelectedTool answers 0 afterwards even if the host tool was
  // already inactive.
  gCurrentTool = 0;
  if (!gActive) return;
  if (AVTool fallback = AVAppGetDefaultTool()) AVAppSetActiveTool(fallback, true);
  gActive = false;
}

void RefreshAllPageViews(bool redrawNow) {
  GPtrArray records = GetDocumentRecords();
  auto viewOf = [&](int32_t i) -> AVPageView {
    auto* record = static_cast<XADocumentRecord*>(records[i]);
    AVDoc doc = record ? record->GetView() : nullptr;
    return doc ? AVDocGetPageView(doc) : nullptr;
  };
  // All views are invalidated before any is redrawn; records without a document view or page view
  // are skipped.
  for (int32_t i = records.Count() - 1; i >= 0; --i) {
    if (AVPageView view = viewOf(i)) {
      AVDevRect visible{};
      PageViewGetAperture(view, &visible);
      PageViewInvalidateRect(view, &visible);
    }
  }
  if (!redrawNow) return;
  for (int32_t i = records.Count() - 1; i >= 0; --i)
    if (AVPageView view = viewOf(i)) AVPageViewDrawNow(view);
}

void SetPluginHostTool(AVTool tool) { gHostTool = tool; }
AVTool GetPluginHostTool() { return gHostTool; }
void SetPluginHostToolActive(bool active) { gActive = active; }

void ResetCurrentTool() {
  gHostTool = nullptr;
  gActive = false;
  gCurrentTool = 0;
}

void SetToolSelectedHook(void (*selected)(int tool)) { gToolSelected = selected; }

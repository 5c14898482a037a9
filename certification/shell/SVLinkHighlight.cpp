/*
 * Paints highlight rectangles over a page each time the host has drawn a page view. The
 * notification leads from the page view to its document's record; a session record gets its
 * highlights painted, and the draw is then announced on an event channel. Explicitly highlighted
 * items take precedence over the highlighted change of a session. What to highlight is read from
 * the record at each draw, so the only state kept here is the registered callback.
 */
#include "certification/shell/SVLinkHighlight.h"

#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/HostCalls.h"
#include "binding/HostFrame.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "certification/engine/SVEditLogRecord.h"
#include "certification/engine/SVSessionRecord.h"
#include "certification/shell/SVWorkflowContext.h"
#include "foundation/base/GEventChannel.h"
#include "pdfmodel/cos/HostVersion.h"
#include "ui/toolkit/UICursor.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
constexpr double kOutlineShade = 0.9;
constexpr int32_t kPageViewDrawnChannel = 1000020;

// Only two opposite corners are converted; the others combine their coordinates. Device points
// (10, 20) and (50, 80) give the corners (10, 20), (50, 20), (50, 80), (10, 80). The caller must
// have begun the page view drawing.
void DrawRectangle(AVPageView pageView, const ASFixedRect& rect, const GVector3& fill) {
  SetDrawingColor(fill.x, fill.y, fill.z);
  const ASFixedPoint first{rect.left, rect.top}, second{rect.right, rect.bottom};
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  PageViewPointToDevice(pageView, &first, &x0, &y0);
  PageViewPointToDevice(pageView, &second, &x1, &y1);
  const POINT corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  FillPolygon(4, corners);
  SetDrawingColor(fill.x * kOutlineShade, fill.y * kOutlineShade, fill.z * kOutlineShade);
  DrawMoveTo(corners[0].x, corners[0].y);
  DrawHandle(corners[0].x, corners[0].y);
  for (int i = 1; i < 4; ++i) {
    DrawLineTo(corners[i].x, corners[i].y);
    DrawHandle(corners[i].x, corners[i].y);
  }
  DrawLineTo(corners[0].x, corners[0].y);
}

// The rectangles of the items on the page.
void DrawItems(AVPageView pageView, const std::vector<XAChangePageArea>& items, int32_t page,
               const GVector3& color) {
  for (const XAChangePageArea& item : items)
    if (item.GetPageNumber() == page)
      for (const ASFixedRect& rect : item.GetRectangles()) DrawRectangle(pageView, rect, color);
}

// One item on the page is enough; a change without items is on no page.
bool ChangeIsOnPage(const SVChangeWithApplication& change, int32_t page) {
  for (const XAChangePageArea& item : change.snapshot.items)
    if (item.GetPageNumber() == page) return true;
  return false;
}

// The highlights drawn, the drawing is announced {page view}.
void PageViewDidDraw(AVPageView pageView, void*) {
  AtHost(0, [&] {
    AVDoc view = pageView ? AVPageViewGetAVDoc(pageView) : nullptr;
    PDDoc doc = view ? AVDocGetPDDoc(view) : nullptr;
    if (auto* record = dynamic_cast<SVSessionRecord*>(doc ? GetDocumentRecordOfKind(doc, kOrdinaryDocument) : nullptr))
      DrawLinkHighlights(*record, pageView);
    return 0;
  });
  // Reached for page views without a session record too, so listeners hear of those draws as well,
  // and after the highlights are painted.
  const uintptr_t drawn[] = {reinterpret_cast<uintptr_t>(pageView)};
  GEventChannel::BroadcastFromHost(kPageViewDrawnChannel, drawn);
}

// Doubles as the installed flag: null means not registered. Unregistering passes the same callback
// that was registered.
ASCallback gDidDraw = nullptr;
}  // namespace

void DrawLinkHighlights(SVSessionRecord& record, AVPageView pageView) {
  const int32_t page = AVPageViewGetPageNum(pageView);
  const std::vector<XAChangePageArea>& items = record.HighlightedItems();
  if (items.empty() && !record.IsHighlightOn()) return;
  // The changes are collected and the indexes checked before BeginPageViewDrawing, so no early
  // return leaves a drawing begun but not ended.
  std::vector<SVChangeWithApplication> changes;
  if (items.empty()) {
    std::vector<SVSessionInterface*> sessions;
    record.GetCertData().CollectSessions(sessions);
    const int32_t s = record.HighlightedSession();
    // Valid indexes run from 0 to size - 1: with two sessions, index 2 draws nothing.
    if (s < 0 || s >= static_cast<int32_t>(sessions.size())) return;
    sessions[static_cast<size_t>(s)]->CollectChanges(changes);
    // A change that is not there draws nothing.
    const int32_t c = record.HighlightedChange();
    if (c < 0 || c >= static_cast<int32_t>(changes.size())) return;
  }
  BeginPageViewDrawing(pageView);
  if (!items.empty()) {
    DrawItems(pageView, items, page, GetPrimaryHighlightColor());
  } else {
    const int32_t selected = record.HighlightedChange();
    // The selected change is left out here and painted after the loop, so it lies on top: with 1
    // selected of three changes, the order is 0, 2, 1.
    for (size_t c = 0; c < changes.size(); ++c)
      if (static_cast<int32_t>(c) != selected && ChangeIsOnPage(changes[c], page))
        DrawItems(pageView, changes[c].snapshot.items, page, GetSecondaryHighlightColor());
    DrawItems(pageView, changes[static_cast<size_t>(selected)].snapshot.items, page, GetPrimaryHighlightColor());
  }
  EndPageViewDrawing();
}

void InstallLinkHighlights() {
  if (gDidDraw) return;
  gDidDraw = MakeHostCallback(&PageViewDidDraw);
  AVAppRegisterNotification(kAVPageViewDidDraw, gHostBinding.extension, gDidDraw, nullptr);
}

void RemoveLinkHighlights() {
  if (!gDidDraw) return;
  AVAppUnregisterNotification(kAVPageViewDidDraw, gHostBinding.extension, gDidDraw, nullptr);
  gDidDraw = nullptr;
}

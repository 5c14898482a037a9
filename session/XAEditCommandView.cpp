// The edit command's view refresh and progress.
#include "binding/HostFrame.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "operations/framework/XAVOperation.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContainer.h"
#include "session/ProgressReporter.h"
#include "session/XABatchState.h"
#include "session/XADocSession.h"
#include "session/XAEditCommand.h"

namespace {
constexpr ASInt32 kSinglePageLayout = 1;
// Device units added on each side of an invalidated rectangle.
constexpr int32_t kGrow = 5;

// A plain function, so that its address can serve as the build progress callback that
// StartProgress sets and EndProgress clears.
bool ReportFraction(double fraction) { return ProgressReporter::Instance().SetFraction(fraction); }

// Grows the converted area before invalidating it: device rows 100 to 200 become 95 to 205. With
// `draw` the view also paints at once.
void Invalidate(AVPageView view, const ASFixedRect& area, bool draw) {
  AVDevRect device;
  PageViewRectToDevice(view, &area, &device);
  device.left -= kGrow;
  device.top -= kGrow;
  device.right += kGrow;
  device.bottom += kGrow;
  PageViewInvalidateRect(view, &device);
  if (draw) AVPageViewDrawNow(view);
}
}  // namespace

// A single-page layout redraws the areas before and after the change; other layouts redraw one
// collected box for each visible page.
void XAEditCommand::RefreshView() {
  AVDoc doc = fSession ? fSession->GetView() : nullptr;
  AVPageView view = doc ? AVDocGetPageView(doc) : nullptr;
  // With no view to draw in, the collected areas are dropped, so they don't carry over into a
  // later refresh.
  if (!view) {
    ClearChangedAreas();
    fPageBoxes.clear();
    return;
  }
  if (AVPageViewGetLayoutMode(view) == kSinglePageLayout) {
    for (const ASFixedRect* area : {&fAreaBefore, &fAreaAfter}) {
      if (!fHaveAreas || IsEmptyFixedRect(*area) || fNoRedraw) continue;
      // A failing area is skipped.
      RunInHostFrame([&] { Invalidate(view, *area, false); });
    }
    ClearChangedAreas();
    return;
  }
  // Read before the loop, because AVPageViewGoTo changes the current page; the last step goes back
  // to it.
  const ASInt32 shown = AVPageViewGetPageNum(view);
  const ASInt32 first = AVPageViewGetFirstVisiblePageNum(view), last = AVPageViewGetLastVisiblePageNum(view);
  for (ASInt32 page = first; page <= last; ++page) {
    auto box = fPageBoxes.find(page);
    if (box == fPageBoxes.end() || IsEmptyFixedRect(box->second)) continue;
    // The view goes to the page before its box is converted to device coordinates, and the box is
    // painted before the loop moves on. Each page has its own host frame, so a failure on one
    // doesn't stop the others.
    RunInHostFrame([&] {
      AVPageViewGoTo(view, page);
      if (!fNoRedraw) Invalidate(view, box->second, true);
    });
  }
  ClearChangedAreas();
  fPageBoxes.clear();
  RunInHostFrame([&] { AVPageViewGoTo(view, shown); });
}

// In mode 0 the sequence's scope decides: a page range gets the progress bar, a single page or a
// selection the wait cursor. The `::` is needed because the member of the same name hides the
// global function.
GProgressBase* XAEditCommand::CreateProgress() const {
  switch (fEditMode) {
    case 0: {
      const int32_t scope = fSequence.GetMode();
      if (scope == 0) return ::CreateProgress(kMonitorProgress);
      if (scope == 1 || scope == 2) return ::CreateProgress(kWaitCursorProgress);
      return nullptr;
    }
    case 1:
      return ::CreateProgress(kMonitorProgress);
    case 2:
      return ::CreateProgress(kWaitCursorProgress);
    case 3:
      return ::CreateProgress(kSilentProgress);
    default:
      return nullptr;
  }
}

// A type code of -1 leaves the title empty.
void XAEditCommand::BeginProgress(int32_t first, int32_t last, int32_t items) {
  GText text;
  if (fTypeCode != -1) text = GetLocalizedText(static_cast<uint32_t>(kProgressTextBase + fTypeCode));
  StartProgress(first, last, items, text);
}

// The mode must be taken over before CreateProgress reads fEditMode. Resetting it to 0 keeps it
// from applying to the following command. Pages 3 to 7 are reported as 7 - 3 + 1 = 5 pages.
void XAEditCommand::StartProgress(int32_t first, int32_t last, int32_t items, const GText& text) {
  fEditMode = GetNextEditMode();
  SetNextEditMode(0);
  ProgressReporter& reporter = ProgressReporter::Instance();
  reporter.Configure(CreateProgress(), first, last - first + 1, items, text);
  reporter.AttachBatch(&XABatchState::Instance());
  reporter.Begin();
  SetBuildProgressCallback(&ReportFraction);
  fProgressStarted = true;
}

// Does nothing unless StartProgress ran, so a repeated call is harmless. The reporter is shared by
// all commands, so its progress, batch state and callback are detached here.
void XAEditCommand::EndProgress() {
  if (!fProgressStarted) return;
  ProgressReporter& reporter = ProgressReporter::Instance();
  reporter.Finish();
  reporter.Configure(nullptr, 0, 0, 0, GText());
  reporter.AttachBatch(nullptr);
  SetBuildProgressCallback(nullptr);
  fProgressStarted = false;
}

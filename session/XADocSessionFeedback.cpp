// The on-page feedback of a document session: markers, guides, the area
// tracker, the wireframe view's page change, the certified bracket, the
// session's drawing on the page view and its idle steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "binding/CosCalls.h"
#include "binding/HostCalls.h"
#include "binding/PDModelCalls.h"
#include "binding/ViewCalls.h"
#include "operations/framework/XAVSessionCommands.h"
#include "pdfmodel/cos/CosGeometry.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"
#include "session/RecordPageView.h"
#include "session/XAActiveTextLayout.h"
#include "session/XAChangeLog.h"
#include "session/XADocSession.h"
#include "session/XAToolHandler.h"
#include "ui/toolkit/UIKeyboard.h"
#include "ui/win32/UIPageViewDrawing.h"

namespace {
// Cached preference keys of the feedback colours and switches.
enum : int32_t {
  kWireframeColor = 2,
  kWireframeMappedColor = 3,
  kMediaBoxColor = 4,
  kCropBoxColor = 5,
  kBleedBoxColor = 6,
  kArtBoxColor = 7,
  kTrimBoxColor = 8,
  kNewBoxColor = 9,
  kHorizontalGuideColor = 13,
  kVerticalGuideColor = 14,
  // Read as an on/off switch through GetFeedbackFlag in Draw; the other keys name colours and go
  // to Color().
  kShowGuides = 18,
};

FeedbackColor Color(int32_t key) {
  FeedbackColor c;
  GetFeedbackColor(key, c);
  return c;
}

// Brings any angle, negative ones too, into 0 to 359. C++ keeps the sign of the dividend in %, so
// -90 % 360 is still -90; adding 360 gives 270. The outer % 360 is for the angles that were
// already positive: 450 becomes 90, then 450 again, then 90.
int32_t NormalRotation(int32_t degrees) { return ((degrees % 360) + 360) % 360; }
}  // namespace

// ---- Markers.

XAMarker& XADocSession::AddMarker2(const ASFixedPoint& point, const FeedbackColor& color) {
  // Each marker has its own heap object, so the reference returned here stays valid when the list
  // grows. It ends with the marker, at the latest in ClearMarkers.
  fMarkers.push_back(std::make_unique<XAMarker>(this, point, color));
  return *fMarkers.back();
}

XAMarker& XADocSession::AddMarker3(int32_t x, int32_t y, const FeedbackColor& color) {
  fMarkers.push_back(std::make_unique<XAMarker>(this, x, y, color));
  return *fMarkers.back();
}

// An index outside the list gives null; HitMarkerPoint relies on that and counts it as a miss.
XAMarker* XADocSession::GetMarker(int32_t i) const {
  return i >= 0 && i < MarkerCount() ? fMarkers[static_cast<size_t>(i)].get() : nullptr;
}

// Destroys the markers one by one, the last added first. Pointers and references from GetMarker,
// AddMarker2 and AddMarker3 must not be used afterwards.
void XADocSession::ClearMarkers() {
  while (!fMarkers.empty()) fMarkers.pop_back();
}

void XADocSession::DrawMarkers() {
  for (const auto& marker : fMarkers) marker->Draw();
}

bool XADocSession::HitMarker(const ASFixedPoint& point, int32_t x, int32_t y, int32_t tolerance) const {
  AVPageView view = PageViewOf(*this);
  if (!view || NormalRotation(GetPageRotation(-1)) % 90 != 0) return false;
  ASFixedPoint at{}, distance{};
  PageViewDevicePointToPage(view, x, y, &at);
  PageViewDeviceDistanceToPage(view, tolerance, tolerance, distance);
  const double d = std::fabs(distance.h / 65536.0);
  return std::fabs((point.h - at.h) / 65536.0) < d && std::fabs((point.v - at.v) / 65536.0) < d;
}

bool XADocSession::HitMarkerPoint(int32_t i, int32_t x, int32_t y, int32_t tolerance) const {
  const XAMarker* marker = GetMarker(i);
  return marker && HitMarker(marker->GetPoint(), x, y, tolerance);
}

// Tests against where the mouse is now, asked from the view, while HitMarkerPoint takes the
// position from its caller.
bool XADocSession::HitMarkerAt(int32_t i, int32_t tolerance) const {
  AVPageView view = PageViewOf(*this);
  if (!view) return false;
  int32_t x = 0, y = 0;
  PageViewGetMousePosition(view, &x, &y);
  return HitMarkerPoint(i, x, y, tolerance);
}

// ---- Guides.

void XADocSession::AddGuideAtCenter(int32_t orientation) {
  AVPageView view = PageViewOf(*this);
  if (!view) return;
  AVDevRect visible{};
  PageViewGetViewRect(view, &visible);
  ASFixedPoint centre{};
  // The middle is taken in device space and converted as one point, so the guide lands in the
  // centre of what the view shows, not of the page.
  PageViewDevicePointToPage(view, (visible.left + visible.right) / 2, (visible.top + visible.bottom) / 2, &centre);
  const int32_t colour = orientation == XAGuideMarker::kHorizontal ? kHorizontalGuideColor : kVerticalGuideColor;
  AddGuide(centre.h, centre.v, Color(colour), orientation);
}

bool XADocSession::HitGuidePosition(const ASFixedPoint& point, int32_t x, int32_t y, int32_t tolerance,
                                    int32_t orientation) const {
  AVPageView view = PageViewOf(*this);
  const int32_t rotate = NormalRotation(GetPageRotation(-1));
  if (!view || rotate % 90 != 0) return false;
  ASFixedPoint at{}, distance{};
  PageViewDevicePointToPage(view, x, y, &at);
  PageViewDeviceDistanceToPage(view, tolerance, tolerance, distance);
  const double d = std::fabs(distance.h / 65536.0);
  // On a page turned by 90 or 270 the screen's horizontal runs along the page's vertical axis, so
  // the coordinate to compare changes over. A horizontal guide at rotation 0 gives true != false
  // and compares v; at 90 it gives true != true and compares h. Vertical guides go the other way
  // round.
  const bool compareY = (orientation == XAGuideMarker::kHorizontal) != (rotate == 90 || rotate == 270);
  return compareY ? std::fabs((point.v - at.v) / 65536.0) < d : std::fabs((point.h - at.h) / 65536.0) < d;
}

bool XADocSession::HitGuide(int32_t i, int32_t tolerance) const {
  const XAGuideMarker* guide = GetGuideEntry(i);
  AVPageView view = PageViewOf(*this);
  if (!guide || !view) return false;
  int32_t x = 0, y = 0;
  PageViewGetMousePosition(view, &x, &y);
  // A guide has one coordinate; the test compares only that one.
  const ASFixed position = guide->GetPosition();
  const bool horizontal = guide->GetOrientation() == XAGuideMarker::kHorizontal;
  return HitGuidePosition(horizontal ? ASFixedPoint{0, position} : ASFixedPoint{position, 0}, x, y, tolerance,
                          guide->GetOrientation());
}

// ---- The area tracker.

void XADocSession::SetAreaTracker(ShapeTracker* tracker) {
  // The session owns the tracker it is given, and reset lets go of the former one. Without this
  // test, setting the tracker already held would delete it and leave the session with a dangling
  // pointer. Null takes the tracker away.
  if (tracker == fAreaTracker.get()) return;
  fAreaTracker.reset(tracker);
}

void XADocSession::ClearAreaTracker() { fAreaTracker.reset(); }

void XADocSession::DrawAreaTracker() {
  if (fAreaTracker) fAreaTracker->Draw();
}

void XADocSession::ResetAreaTracker() {
  if (fAreaTracker) fAreaTracker->Reset();
}

// ---- The wireframe view's page change and the certified bracket.

namespace {
// The wireframe view's change: every graphic element hidden or shown, a
// path as a whole, so that the path keeps its real matrix for the frames
// drawn over the page.
class WireframeChange : public XAVHideVisitor {
 public:
  explicit WireframeChange(bool on) : XAVHideVisitor(on) {}
  bool AcceptsWholePath(XAElement&) const override { return true; }
};
}  // namespace

void XADocSession::ApplyWireframe(bool on) {
  XAPage* page = GetCurrentPage();
  if (!page) return;
  WireframeChange wireframe(on);
  page->AcceptExecute(wireframe);
}

// Nested brackets open one batch; a document that is not certified, or a
// build without the certification plug-in, has none.
void XADocSession::BeginCertifiedDraw() {
  // The depth is counted for uncertified documents too, so that every End has its Begin; only the
  // step from 0 to 1 goes on to open a batch.
  if (fCertifiedDepth++ > 0) return;
  XACertificationLink* link = GetCertificationLink();
  PDDoc doc = GetHostDocument();
  // Kept until the outermost End, which closes a batch only if one was opened here, whatever
  // IsCertified would answer by then.
  fCertifiedBatch = link && doc && link->IsCertified(doc);
  if (fCertifiedBatch) link->BeginChanges(doc, link->GetApplicationIndex());
}

void XADocSession::EndCertifiedDraw() {
  // An End without a Begin is ignored and the depth never falls below 0. With two brackets open,
  // the first End goes from 2 to 1 and returns; the second reaches 0 and closes the batch.
  if (fCertifiedDepth == 0 || --fCertifiedDepth > 0) return;
  XACertificationLink* link = GetCertificationLink();
  PDDoc doc = GetHostDocument();
  if (fCertifiedBatch && link && doc) link->EndChanges(doc, link->GetApplicationIndex());
  fCertifiedBatch = false;
}

// ---- Drawing on the page view.

namespace {
// Call it between BeginPageViewDrawing and EndPageViewDrawing, as Draw does: the colour and
// rectangle calls name no view. The edges are sorted because the conversion to device space can
// swap them, as device y runs downwards and the page may be turned.
void OutlinePageRect(AVPageView view, const ASFixedRect& box, const FeedbackColor& color) {
  AVDevRect device{};
  PageViewRectToDevice(view, &box, &device);
  SetDrawingColor(color.red, color.green, color.blue);
  DrawRect(std::min(device.left, device.right), std::min(device.top, device.bottom), std::max(device.left, device.right),
           std::max(device.top, device.bottom), false);
}

// False leaves out as it was, so callers use the rectangle only on true. A missing entry is no
// array and ends here as well.
bool RectOfArray(CosObj array, ASFixedRect& out) {
  if (CosObjGetType(array) != CosArray || CosArrayLength(array) < 4) return false;
  CosArrayToFixedRect(array, out);
  return true;
}

// The page boxes as the record and the page dictionary hold them: the
// original crop box the page-box view keeps, then the page's own boxes.
void OutlineRecordedBoxes(AVPageView view, CosObj record, CosObj page) {
  ASFixedRect box{};
  if (CosObjGetType(record) == CosDict && RectOfArray(CosDictGet(record, ASAtomFromString("Cr")), box))
    OutlinePageRect(view, box, Color(kCropBoxColor));
  const std::pair<const char*, int32_t> boxes[] = {
      {"MediaBox", kMediaBoxColor}, {"BleedBox", kBleedBoxColor}, {"TrimBox", kTrimBoxColor}, {"ArtBox", kArtBoxColor}};
  for (const auto& [key, colour] : boxes)
    if (RectOfArray(CosDictGet(page, ASAtomFromString(key)), box)) OutlinePageRect(view, box, Color(colour));
}

// The page node's boxes, from the last of the outline list to the first.
void OutlineNodeBoxes(AVPageView view, const XAPage& page) {
  static const int32_t kOutlines[] = {1, 2, 3, 4, 5, 6};
  // Runs backwards so that the box of number 1 is drawn last and shows where outlines coincide.
  for (int32_t i = 5; i >= 0; --i) {
    const int32_t number = kOutlines[i];
    int32_t colour = kMediaBoxColor, box = kMediaBox;
    switch (number) {
      case kCropBox: colour = kCropBoxColor, box = kCropBox; break;
      case kArtBox: colour = kArtBoxColor, box = kArtBox; break;
      case kTrimBox: colour = kTrimBoxColor, box = kTrimBox; break;
      case kBleedBox: colour = kBleedBoxColor, box = kBleedBox; break;
      default: break;
    }
    XARect r{};
    // The media box has a getter of its own; any other box for which GetBox returns false gets no
    // outline.
    if (box == kMediaBox) page.GetMediaBox(r);
    else if (!page.GetBox(box, false, r)) continue;
    const ASFixedRect fixed{DoubleToFixed(r.left), DoubleToFixed(r.top), DoubleToFixed(r.right),
                            DoubleToFixed(r.bottom)};
    OutlinePageRect(view, fixed, Color(colour));
  }
}

// Closes the certified bracket on every way out of Draw, the early return for a null view
// included.
class CertifiedDraw {
 public:
  explicit CertifiedDraw(XADocSession& session) : fSession(session) { fSession.BeginCertifiedDraw(); }
  ~CertifiedDraw() { fSession.EndCertifiedDraw(); }
  CertifiedDraw(const CertifiedDraw&) = delete;
  CertifiedDraw& operator=(const CertifiedDraw&) = delete;

 private:
  XADocSession& fSession;
};
}  // namespace

// Paints from bottom to top: wireframe, page boxes and the new box inside the page-view drawing
// bracket, then text feedback or handles, markers, the area tracker and the guides after it is
// closed. Keep returns out of the stretch between BeginPageViewDrawing and EndPageViewDrawing, or
// the drawing stays open.
void XADocSession::Draw(AVPageView pageView) {
  CertifiedDraw bracket(*this);
  if (!pageView) return;
  BeginPageViewDrawing(pageView);
  if (fViewWireframe) {
    if (XAPage* page = GetCurrentPage()) {
      XAVWireframeVisitor wireframe(pageView, Color(kWireframeColor), Color(kWireframeMappedColor));
      page->AcceptExecute(wireframe);
    }
  }
  // The page-box tool draws through its own handler, so the plain outlines are left out while it
  // is in effect, even if fViewPageBoxes is set.
  const bool pageBoxTool = GetToolInEffect() == kPageBoxToolId;
  if (pageBoxTool) {
    if (XAToolHandler* pageBox = GetToolHandler(kPageBoxToolId)) pageBox->Draw(*this, pageView);
  } else if (fViewPageBoxes) {
    if (fDrawFromRecord) {
      PDPage page = AVPageViewGetPage(pageView);
      if (page) OutlineRecordedBoxes(pageView, FindChangeRecord(), PDPageGetCosObj(page));
    } else if (XAPage* page = GetCurrentPage()) {
      OutlineNodeBoxes(pageView, *page);
    }
  }
  if (HasNewPageBox()) {
    // fNewPageBox holds left, bottom, right, top, but ASFixedRect lists left, top, right, bottom,
    // hence the order 0, 3, 2, 1. A box of 10, 20, 110, 220 becomes left 10, top 220, right 110,
    // bottom 20.
    const ASFixedRect fixed{DoubleToFixed(fNewPageBox[0]), DoubleToFixed(fNewPageBox[3]), DoubleToFixed(fNewPageBox[2]),
                            DoubleToFixed(fNewPageBox[1])};
    OutlinePageRect(pageView, fixed, Color(kNewBoxColor));
  }
  EndPageViewDrawing();
  // While a text tool works on the document its editor shows what is
  // selected; the object handles would stand in its way.
  if (fTextLayout)
    fTextLayout->DrawFeedback(pageView);
  else
    fSelection.DrawHandles();
  DrawMarkers();
  DrawAreaTracker();
  if (GetFeedbackFlag(kShowGuides)) DrawGuides();
}

// ---- Page-box editing.

void XADocSession::BringPageBoxToFront(int32_t kind) {
  // Removing the kind before inserting it keeps it in the order once: 1, 2, 3 with kind 3 becomes
  // 3, 1, 2. A kind not yet listed is simply added in front.
  fBoxOrder.erase(std::remove(fBoxOrder.begin(), fBoxOrder.end(), kind), fBoxOrder.end());
  fBoxOrder.insert(fBoxOrder.begin(), kind);
  if (!fSuppressRepaint) InvalidateView();
}

// Four zeros stand for no new box, so passing them to SetNewPageBox takes the box away.
bool XADocSession::HasNewPageBox() const {
  return fNewPageBox[0] != 0 || fNewPageBox[1] != 0 || fNewPageBox[2] != 0 || fNewPageBox[3] != 0;
}

void XADocSession::SetNewPageBox(const double box[4]) {
  std::copy(box, box + 4, fNewPageBox);
  if (!fSuppressRepaint) InvalidateView();
}

void XADocSession::GetNewPageBox(double out[4]) const { std::copy(fNewPageBox, fNewPageBox + 4, out); }

void XADocSession::GetPageBoxRect(int32_t kind, double out[4]) {
  // 6 asks for the new box being edited, which is four zeros when there is none. Kinds from
  // kCropBox to kBleedBox are read with GetBox, and any other number gives the media box.
  if (kind == 6) {
    GetNewPageBox(out);
    return;
  }
  XARect r{};
  if (XAPage* page = GetCurrentPage()) {
    if (kind >= kCropBox && kind <= kBleedBox)
      page->GetBox(kind, false, r);
    else
      page->GetMediaBox(r);
  }
  out[0] = r.left, out[1] = r.bottom, out[2] = r.right, out[3] = r.top;
}

// ---- Idle steps.

void XADocSession::OnIdle() {
  if (fTextLayout) fTextLayout->IdleStep();
  CheckModifierKeys();
  EggIdle();
  ZoomKeySwitch();
}

// Replays a mouse move at the pointer's present place when Control goes down or up, so that the
// tool reacts to the key without the mouse moving. The new state is stored before the view is
// looked up, so a change without a view is not replayed later.
void XADocSession::CheckModifierKeys() {
  const bool down = IsControlKeyDown();
  if (down == fControlDown) return;
  fControlDown = down;
  AVPageView view = PageViewOf(*this);
  if (!view) return;
  int32_t x = 0, y = 0;
  PageViewGetMousePosition(view, &x, &y);
  // The pointer did not move: the small-move filter must not swallow it.
  fLastMouseX = fLastMouseY = -32000;
  ToolMouseMove(x, y);
}

void XADocSession::EggIdle() {
  const XAEasterEggHooks& eggs = GetEasterEggHooks();
  if (eggs.active && eggs.active() && eggs.tick) eggs.tick();
}

namespace {
// Shared by all sessions: a switch begun in the idle step of one can be ended by another's.
bool gZoomByControl = false;
bool gZoomByAlt = false;

AVTool ZoomTool() { return AVAppGetToolByName(ASAtomFromString("Zoom")); }

// One switch; true when it changed.
bool StepZoomSwitch(bool& on, bool held) {
  // Turns on only while the key is held, the page-box tool is in effect and the host has a Zoom
  // tool. The flag is set before the tool changes, so that a FinishPageBoxTool call made during
  // the change already finds the switch active and does not finish the handler.
  if (!on) {
    if (!held || GetToolInEffect() != kPageBoxToolId) return false;
    AVTool zoom = ZoomTool();
    if (!zoom) return false;
    on = true;
    AVAppSetActiveTool(zoom, true);
    return true;
  }
  // Goes back to the page-box tool only once the key is up and Zoom is still the active tool.
  if (held || AVAppGetActiveTool() != ZoomTool()) return false;
  on = false;
  if (GetToolShell().setCurrentTool) GetToolShell().setCurrentTool(kPageBoxToolId);
  return true;
}
}  // namespace

void XADocSession::ZoomKeySwitch() {
  const bool changed = StepZoomSwitch(gZoomByControl, IsControlKeyDown());
  // When Control has just started the switch, Alt is not looked at in the same step, so one step
  // cannot start both. When Control has just ended it, Alt gets its turn at once.
  if (!(gZoomByControl && changed)) StepZoomSwitch(gZoomByAlt, UIKeyMessage::IsAltKeyDown());
}

bool XADocSession::IsZoomSwitchActive() { return gZoomByControl || gZoomByAlt; }

// A change to Zoom by a held key is only temporary, so the page-box handler is not finished while
// a switch is on.
void XADocSession::FinishPageBoxTool(int32_t tool) {
  if (tool != kPageBoxToolId || IsZoomSwitchActive()) return;
  if (XAToolHandler* handler = GetToolHandler(kPageBoxToolId)) handler->Finish(*this);
}

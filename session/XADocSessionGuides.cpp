// The guides of a document session and the snapping of moves to them.
#include <cmath>
#include <cstdlib>

#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "binding/ViewCalls.h"
#include "foundation/base/GBytes.h"
#include "foundation/system/GPrefs.h"
#include "pdfmodel/elements/XAElement.h"
#include "session/XADocSession.h"
#include "pdfmodel/cos/CosUtilities.h"

// The marker gets a pointer back to this session and is stored by value in fGuides. The new guide
// takes the highest index.
void XADocSession::AddGuide(ASFixed x, ASFixed y, const FeedbackColor& color, int32_t orientation) {
  fGuides.emplace_back(this, ASFixedPoint{x, y}, color, orientation);
}

// An index outside the list gives null, so callers can probe. The pointer goes into fGuides itself
// and must not be kept across RemoveGuide or ForgetGuides.
const XAGuideMarker* XADocSession::GetGuideEntry(int32_t i) const {
  return i >= 0 && i < GuideCount() ? &fGuides[static_cast<size_t>(i)] : nullptr;
}

XAGuideMarker* XADocSession::GetGuideEntry(int32_t i) {
  return i >= 0 && i < GuideCount() ? &fGuides[static_cast<size_t>(i)] : nullptr;
}

// Guides behind the removed one change index: after removing 1, the old 2 answers to 1. Remove
// several from the highest index down.
void XADocSession::RemoveGuide(int32_t i) {
  if (i < 0 || i >= GuideCount()) return;
  // The later guides move down by assignment, which erases nothing: the
  // removed one's line goes first.
  fGuides[static_cast<size_t>(i)].Invalidate();
  fGuides.erase(fGuides.begin() + i);
}

// Unlike RemoveGuide, this asks for no redraw of the lines; each marker is cut off from the
// session before it is destroyed.
void XADocSession::ForgetGuides() {
  for (XAGuideMarker& guide : fGuides) guide.SetSession(nullptr);
  fGuides.clear();
}

void XADocSession::DrawGuides() {
  for (const XAGuideMarker& guide : fGuides) guide.Draw();
}

namespace {
// The 10 is the key of the preference, not a distance.
constexpr int32_t kSnapDistancePref = 10;

// The nearest guide and object edge pair found so far on one axis.
struct Nearest {
  bool found = false;
  double distance = 0;
  double guide = 0, low = 0, high = 0;
  void Offer(double g, double lo, double hi) {
    const double d = std::min(std::fabs(g - lo), std::fabs(g - hi));
    // On a tie the earlier offer stays. With guide 100 and edges 90 and 97, d is 3, and a later
    // offer of 3 changes nothing.
    if (found && d >= distance) return;
    found = true;
    distance = d;
    guide = g, low = lo, high = hi;
  }
  // The move that puts the nearer edge on the guide, or 0.
  double Correction(double snap) const {
    if (!found) return 0;
    const double toLow = std::fabs(guide - low), toHigh = std::fabs(guide - high);
    // Guide 100, edges 96 and 130 and snap 5 give +4. The comparisons are strict: a distance equal
    // to snap, or edges equally far from the guide, moves nothing.
    if (toLow < snap && toLow < toHigh) return guide - low;
    if (toHigh < snap && toHigh < toLow) return guide - high;
    return 0;
  }
};
}  // namespace

bool XADocSession::SnapToGuides(ASFixedPoint& offset, const ASFixedMatrix& matrix) {
  // The second step makes negative angles positive: -90 becomes 270.
  const int32_t rotate = ((GetPageRotation(-1) % 360) + 360) % 360;
  if (rotate % 90 != 0 || fGuides.empty()) return false;
  const bool swapped = rotate == 90 || rotate == 270;
  const double snap = GPrefs::Get(GBytes("Dorvane"), kSnapDistancePref).ToDouble();
  Nearest alongY, alongX;
  for (int32_t i = fSelection.Count() - 1; i >= 0; --i) {
    const XAElement* element = fSelection.Item(i);
    if (!element) continue;
    ASFixedRect r{};
    element->GetBBox(r);
    const ASFixedPoint corners[4] = {{r.left, r.bottom}, {r.right, r.bottom}, {r.left, r.top}, {r.right, r.top}};
    double left = 0, bottom = 0, right = 0, top = 0;
    for (int k = 0; k < 4; ++k) {
      ASFixedPoint p{};
      ASFixedMatrixTransform(&p, &matrix, &corners[k]);
      const double x = p.h / 65536.0, y = p.v / 65536.0;
      // The first corner seeds all four bounds; otherwise the initial 0 could pass for an edge.
      // Every corner is tested because the matrix may turn the box.
      if (k == 0 || x < left) left = x;
      if (k == 0 || x > right) right = x;
      if (k == 0 || y < bottom) bottom = y;
      if (k == 0 || y > top) top = y;
    }
    for (int32_t g = GuideCount() - 1; g >= 0; --g) {
      const XAGuideMarker& guide = fGuides[static_cast<size_t>(g)];
      const double position = guide.GetPosition() / 65536.0;
      // On a page turned by 90 or 270 a horizontal guide is compared with left and right instead.
      const bool horizontal = (guide.GetOrientation() == XAGuideMarker::kHorizontal) != swapped;
      if (horizontal)
        alongY.Offer(position, bottom, top);
      else
        alongX.Offer(position, left, right);
    }
  }
  const double dy = alongY.Correction(snap), dx = alongX.Correction(snap);
  // The correction is added to the caller's offset. An edge already on its guide corrects by 0, so
  // it does not count as a snap in the result.
  offset.v += DoubleToFixed(dy);
  offset.h += DoubleToFixed(dx);
  return dx != 0 || dy != 0;
}

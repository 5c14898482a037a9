#include "tools/XAVRectSelection.h"

#include <algorithm>
#include <cmath>

#include "binding/HostFrame.h"
#include "operations/selections/XAVSelectRegion.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAForm.h"
#include "pdfmodel/elements/XAPage.h"
#include "tools/TextRunGrouper.h"

namespace {

bool Inside(const ASFixedRect& box, const ASFixedRect& r) {
  return box.left >= r.left && box.right <= r.right && box.bottom >= r.bottom && box.top <= r.top;
}

bool Touches(const ASFixedRect& box, const ASFixedRect& r) {
  return box.left <= r.right && box.right >= r.left && box.bottom <= r.top && box.top >= r.bottom;
}

// Tells the boxes the rectangle selections keep of forms' elements from
// other answers kept for a form.
const char kPlacedBoxesTag = 0;

// How far an element's box at one use of a form may lie from its box at
// another use moved by the difference of the placements: each use rounds
// the elements' coordinates to 16.16 (a few units of 1/65536 point). Tests
// that an eighth of a point cannot change are taken from the moved box.
constexpr int64_t kPlacedMargin = 8192;

// The elements whose box follows their own coordinates alone (a shading's
// follows its clip, which the use may bring).
uint32_t PlacedKind(const XAElement& e) {
  for (uint32_t kind : {kTextRunKind, kSubPathKind, kImageKind})
    if (e.IsKindOf(kind)) return kind;
  return 0;
}

bool WellFormed(const ASFixedRect& r) { return r.left <= r.right && r.bottom <= r.top; }

// Every edge of the box the margin within the rectangle's.
bool ClearlyInside(const ASFixedRect& b, const ASFixedRect& r) {
  const int64_t m = kPlacedMargin;
  return b.left - m >= r.left && b.right + m <= r.right && b.bottom - m >= r.bottom && b.top + m <= r.top;
}

// An edge of the box more than the margin beyond the rectangle's.
bool ClearlyNotInside(const ASFixedRect& b, const ASFixedRect& r) {
  const int64_t m = kPlacedMargin;
  return b.left + m < r.left || b.right - m > r.right || b.bottom + m < r.bottom || b.top - m > r.top;
}

// The box more than the margin away from the rectangle.
bool ClearlyApart(const ASFixedRect& b, const ASFixedRect& r) {
  const int64_t m = kPlacedMargin;
  return b.right + m < r.left || b.left - m > r.right || b.top + m < r.bottom || b.bottom - m > r.top;
}

// Flag 3 off and flag 5 on while a mapped element is tested as a whole.
class WholeTestFlags {
 public:
  explicit WholeTestFlags(XAElement& e) : fElement(e), fWasMapped(e.IsMapped()) {
    if (fWasMapped) {
      fElement.SetMapped(false);
      fElement.SetRectSelectTest(true);
    }
  }
  ~WholeTestFlags() {
    if (fWasMapped) {
      fElement.SetRectSelectTest(false);
      fElement.SetMapped(true);
    }
  }
  WholeTestFlags(const WholeTestFlags&) = delete;
  WholeTestFlags& operator=(const WholeTestFlags&) = delete;

 private:
  XAElement& fElement;
  bool fWasMapped;
};

// The page's area question: collect at most one item touching the rectangle,
// inside forms and layers too.
void ProbePageArea(XAPage& page, const ASFixedRect& r, GPtrArray& hits) {
  XAVRectSelection probe(r.left, r.top, r.right, r.bottom, true, false, XAVRectSelection::kCollectOnly, false, false,
                         true, &hits, false, true, true);
  page.AcceptExecute(probe);
}

// Select Region's rectangle selection: whole elements, in forms too, not
// inside layers.
XAVOperation* MakeRegionRectSelection(const ASFixedRect& r, bool insideOnly, bool annotations) {
  return new XAVRectSelection(r.left, r.top, r.right, r.bottom, false, insideOnly, XAVRectSelection::kSelect, false,
                              false, true, annotations, false);
}

void SetRegionRect(XAVOperation& selection, const ASFixedRect& r) {
  if (auto* rect = dynamic_cast<XAVRectSelection*>(&selection)) rect->SetRect(r);
}

const XAVRegionRectService kRegionRectService{&MakeRegionRectSelection, &SetRegionRect};

}  // namespace

XAVRectSelection::XAVRectSelection(ASFixed left, ASFixed top, ASFixed right, ASFixed bottom, bool singleHit,
                                   bool insideOnly, int32_t mode, bool shapeTest, bool wholePaths, bool formsToo,
                                   bool annotationsToo, bool intoLayers, bool)
    : XAVRectSelection(left, top, right, bottom, singleHit, insideOnly, mode, shapeTest, wholePaths, formsToo, nullptr,
                       annotationsToo, intoLayers) {}

XAVRectSelection::XAVRectSelection(ASFixed left, ASFixed top, ASFixed right, ASFixed bottom, bool singleHit,
                                   bool insideOnly, int32_t mode, bool shapeTest, bool wholePaths, bool formsToo,
                                   GPtrArray* collector, bool annotationsToo, bool intoLayers, bool)
    : fRect{left, top, right, bottom},
      fSingleHit(singleHit),
      fInsideOnly(insideOnly),
      fMode(wholePaths ? kSelect : mode),
      fShapeTest(shapeTest),
      fFormsToo(formsToo),
      fWholePaths(wholePaths),
      fAnnotationsToo(annotationsToo),
      fIntoLayers(intoLayers) {
  SetResultList(collector);
}

bool XAVRectSelection::TakePathWhole(XAElement& path) const { return fWholePaths && !path.IsMapped(); }

XAVFormDependence XAVRectSelection::GetFormDependence() const {
  if (fResults != nullptr || fSingleHit || fMode == kCollectOnly || fIntoLayers) return XAVFormDependence::kEveryUse;
  return fUse.whole == kPartly ? XAVFormDependence::kInheritedStateAndPlacement
                               : XAVFormDependence::kInheritedStateAndScale;
}

void XAVRectSelection::AddFormContext(std::vector<int64_t>& words) const {
  for (ASFixed v : {fRect.left, fRect.top, fRect.right, fRect.bottom}) words.push_back(v);
  for (bool b : {fInsideOnly, fShapeTest, fWholePaths, fFormsToo}) words.push_back(b);
  words.push_back(fMode);
  words.push_back(fUse.whole);
}

XAVRectSelection::WholeAnswer XAVRectSelection::AnswerForWholeUse(const XAVFormFindings::PlacedBoxes& boxes,
                                                                  int64_t dx, int64_t dy) const {
  // Whole paths are tested as paths, not by their boxes.
  if (fWholePaths || !boxes.whole || boxes.measured == 0) return kPartly;
  const ASFixedRect& b = boxes.all;
  const int64_t moved[4] = {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
  for (int64_t v : moved)
    if (v < INT32_MIN + kPlacedMargin || v > INT32_MAX - kPlacedMargin) return kPartly;
  const ASFixedRect all{static_cast<ASFixed>(moved[0]), static_cast<ASFixed>(moved[1]), static_cast<ASFixed>(moved[2]),
                        static_cast<ASFixed>(moved[3])};
  // Every element's box lies within the union: what holds for the union
  // with the margin holds for each (apart from the rectangle, it is also
  // not inside it).
  if (ClearlyInside(all, fRect)) return kAllMatch;
  if (ClearlyApart(all, fRect)) return kNoneMatch;
  return kPartly;
}

void XAVRectSelection::WalkFormUse(XAForm& form) {
  const FormUse outer = fUse;
  fUse = FormUse{};
  bool made = false;
  XAVFormFindings::PlacedBoxes* boxes =
      GetFormDependence() == XAVFormDependence::kInheritedStateAndPlacement && WellFormed(fRect)
          ? XAVFormFindings::Boxes(&kPlacedBoxesTag, form, made)
          : nullptr;
  const std::vector<XANode*>* nodes = boxes != nullptr ? form.GetContentNodes() : nullptr;
  if (nodes != nullptr) {
    double m[6];
    form.GetMatrixDoubles(m);
    if (made) {
      boxes->offset[0] = m[4];
      boxes->offset[1] = m[5];
      boxes->boxes.assign(nodes->size(), ASFixedRect{});
      boxes->kinds.assign(nodes->size(), 0);
      fUse.boxes = boxes;
      fUse.nodes = nodes;
      fUse.measures = true;
    } else if (boxes->kinds.size() == nodes->size()) {
      const double dx = std::round((m[4] - boxes->offset[0]) * 65536.0);
      const double dy = std::round((m[5] - boxes->offset[1]) * 65536.0);
      if (std::fabs(dx) < 2e9 && std::fabs(dy) < 2e9) {
        fUse.boxes = boxes;
        fUse.nodes = nodes;
        fUse.dx = static_cast<int64_t>(dx);
        fUse.dy = static_cast<int64_t>(dy);
        fUse.whole = AnswerForWholeUse(*boxes, fUse.dx, fUse.dy);
      }
    }
  }
  try {
    XAVSelection::WalkFormUse(form);
  } catch (...) {
    fUse = outer;
    throw;
  }
  // A use that took an earlier one's findings matched as that one did.
  if (fUse.whole == kAllMatch) fMatched = true;
  fUse = outer;
}

void XAVRectSelection::NotMeasured() {
  if (fUse.boxes != nullptr && fUse.measures) fUse.boxes->whole = false;
}

bool XAVRectSelection::PlacedBox(XAElement& e, ASFixedRect& box) {
  if (fUse.boxes == nullptr) return false;
  const uint32_t kind = e.IsInFormContent() ? PlacedKind(e) : 0;
  if (kind == 0) {
    NotMeasured();
    return false;
  }
  // The walk meets the nodes in the order of the list.
  const std::vector<XANode*>& nodes = *fUse.nodes;
  const XANode* node = &e;
  size_t at = fUse.next;
  while (at < nodes.size() && nodes[at] != node) ++at;
  if (at == nodes.size()) {
    NotMeasured();
    fUse.boxes = nullptr;
    return false;
  }
  fUse.next = at + 1;
  if (fUse.measures) {
    ASFixedRect measured{};
    if (RunInHostFrame([&] { e.GetBBox(measured); }) == 0 && WellFormed(measured) &&
        !(measured.left == 0 && measured.top == 0 && measured.right == 0 && measured.bottom == 0)) {
      XAVFormFindings::PlacedBoxes& kept = *fUse.boxes;
      kept.boxes[at] = measured;
      kept.kinds[at] = kind;
      kept.all = kept.measured++ == 0 ? measured
                                      : ASFixedRect{std::min(kept.all.left, measured.left),
                                                    std::max(kept.all.top, measured.top),
                                                    std::max(kept.all.right, measured.right),
                                                    std::min(kept.all.bottom, measured.bottom)};
    } else {
      NotMeasured();
    }
    return false;
  }
  if (fUse.boxes->kinds[at] != kind) return false;
  const ASFixedRect& b = fUse.boxes->boxes[at];
  const int64_t moved[4] = {b.left + fUse.dx, b.top + fUse.dy, b.right + fUse.dx, b.bottom + fUse.dy};
  for (int64_t v : moved)
    if (v < INT32_MIN + kPlacedMargin || v > INT32_MAX - kPlacedMargin) return false;
  box = ASFixedRect{static_cast<ASFixed>(moved[0]), static_cast<ASFixed>(moved[1]), static_cast<ASFixed>(moved[2]),
                    static_cast<ASFixed>(moved[3])};
  return true;
}

bool XAVRectSelection::WholePathTest(XAElement& e) {
  if (e.IsMapped()) {
    WholeTestFlags flags(e);
    return e.HitTest(fRect, fSingleHit ? 1 : 0, fShapeTest);
  }
  if (!e.HitTest(fRect, fSingleHit ? 1 : 0, fShapeTest)) return false;
  for (int32_t i = 0; i < e.GetPartCount(); ++i) {
    XAElement* part = e.GetPart(i);
    if (part != nullptr && !part->TopBit()) return false;
  }
  return true;
}

bool XAVRectSelection::Test(XAElement& e) {
  // Hidden: moved off the page while it is dragged.
  if (e.IsHidden()) {
    NotMeasured();
    return false;
  }
  if (fSingleHit && fMatched && !fTopmost) return false;
  if (!fFormsToo && e.IsInFormContent()) {
    NotMeasured();
    return false;
  }
  ASFixedRect placed;
  const bool isPlaced = !fWholePaths && PlacedBox(e, placed);
  if (fInsideOnly) {
    if (isPlaced && ClearlyInside(placed, fRect)) return true;
    if (isPlaced && ClearlyNotInside(placed, fRect)) return false;
    return e.IsInside(fRect);
  }
  if (fWholePaths) return WholePathTest(e);
  if (isPlaced && ClearlyInside(placed, fRect)) return true;
  if (isPlaced && ClearlyApart(placed, fRect)) return false;
  return e.HitTest(fRect, fSingleHit ? 1 : 0, fShapeTest);
}

void XAVRectSelection::Matched(XANode& node) {
  if (fSingleHit && fTopmost && fStanding != nullptr) {
    // The earlier match lies under this one: it is no match after all.
    if (fResults != nullptr && fStandingAt >= 0 && fStandingAt < fResults->Count() &&
        (*fResults)[fStandingAt] == fStanding)
      fResults->RemoveAt(fStandingAt);
    if (fMode == kSelect) {
      fStanding->PopBit();
      fStanding->PushBit(false);
    } else if (fMode == kInvert) {
      fStanding->NotBit();
    }
  }
  if (fResults != nullptr) fResults->Append(&node);
  fStanding = &node;
  fStandingAt = fResults != nullptr ? fResults->Count() - 1 : -1;
  fMatched = true;
  if (fMode == kSelect) node.PushBit(true);
  else if (fMode == kInvert) node.NotBit();
}

void XAVRectSelection::Unmatched(XANode& node) {
  if (fMode == kSelect) node.PushBit(false);
}

void XAVRectSelection::VisitGraphicObject(XAElement& e) {
  if (Test(e)) Matched(e);
  else Unmatched(e);
}

void XAVRectSelection::VisitAnnotation(XANode& node) {
  if (!fAnnotationsToo || (fSingleHit && fMatched && !fTopmost)) {
    Unmatched(node);
    return;
  }
  ASFixedRect box{};
  node.GetBBox(box);
  if (fInsideOnly ? Inside(box, fRect) : Touches(box, fRect)) Matched(node);
  else Unmatched(node);
}

void XAVObjectListSelection::VisitGraphicObject(XAElement& e) {
  e.PushBit(true);
  if (fResults != nullptr) fResults->Append(&e);
}

void RegisterToolServices() {
  SetPageAreaProbe(&ProbePageArea);
  SetRegionRectService(&kRegionRectService);
  InstallTextRunGrouper();
}

void UnregisterToolServices() {
  SetPageAreaProbe(nullptr);
  SetRegionRectService(nullptr);
  UninstallTextRunGrouper();
}

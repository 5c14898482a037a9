#include "tools/XAVRectSelection.h"

#include "operations/selections/XAVSelectRegion.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAPage.h"
#include "tools/TextRunGrouper.h"

namespace {

bool Inside(const ASFixedRect& box, const ASFixedRect& r) {
  return box.left >= r.left && box.right <= r.right && box.bottom >= r.bottom && box.top <= r.top;
}

bool Touches(const ASFixedRect& box, const ASFixedRect& r) {
  return box.left <= r.right && box.right >= r.left && box.bottom <= r.top && box.top >= r.bottom;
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
  return XAVFormDependence::kInheritedStateAndPlacement;
}

void XAVRectSelection::AddFormContext(std::vector<int64_t>& words) const {
  for (ASFixed v : {fRect.left, fRect.top, fRect.right, fRect.bottom}) words.push_back(v);
  for (bool b : {fInsideOnly, fShapeTest, fWholePaths, fFormsToo}) words.push_back(b);
  words.push_back(fMode);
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
  if (e.IsHidden()) return false;
  if (fSingleHit && fMatched && !fTopmost) return false;
  if (!fFormsToo && e.IsInFormContent()) return false;
  if (fInsideOnly) return e.IsInside(fRect);
  if (fWholePaths) return WholePathTest(e);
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

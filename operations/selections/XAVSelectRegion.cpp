/*
 * Limits a run to the objects inside or outside a region by setting up helper operations that do
 * the selecting. GetDependencies builds a rectangle selection, an optional NOT, a kind selection
 * and an AND. VisitPage then works out the region of each page it visits and moves the rectangle
 * selection onto it. The rectangle selection comes from a registered service, which must be in
 * place before GetDependencies runs and still be there for VisitPage. Without the helpers the
 * operation pushes 0 itself. Two small walks follow: one lists nodes by top bit or mark, the other
 * selects one given element.
 */
#include "operations/selections/XAVSelectRegion.h"

#include "operations/framework/EditorFields.h"
#include "operations/framework/XAVActionSequence.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/selections/XAVSelectionOperator.h"
#include "operations/selections/XAVSelectionRegistration.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "pdfmodel/elements/XAPage.h"

namespace {
constexpr int32_t kSelectRegionCode = 2004;
// The graphic element kinds, and annotations.
constexpr uint32_t kGraphicKinds = 0x4ffc00;
constexpr uint32_t kAnnotationKinds = 0x2000000;
// Key 4 values besides the box kinds.
constexpr int32_t kUserRectRegion = 6;
constexpr int32_t kPrintingAreaRegion = 7;

const GStringTableEntry kTexts[] = {
    {410130, "Select Objects inside/outside Region"},
    {410131, "Select Objects %1"},
    {471100, "Inside Region"},
    {471101, "Outside Region"},
    {112004, "-"},
    {471102, "Define Region:"},
    {471103, "Lower Left"},
    {471104, "Upper Right"},
    {440950, "Measurement Units:"},
    {471109, "Use Box"},
    {471007, "MediaBox"},
    {471008, "CropBox"},
    {471009, "ArtBox"},
    {471010, "TrimBox"},
    {471011, "BleedBox"},
    {471105, "Select Objects:"},
    {471107, "Inside Region"},
    {471108, "Outside Region"},
    {471106, "Select Objects Overlapping the Region"},
    {471110, "Select Annotations"},
    {492665, "Printing Area"},
};
constexpr int32_t kTextCount = static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]);

XAVSelectionRegistration gRegion("XAVSelectRegion", {[] { return static_cast<XAVOperation*>(new XAVSelectRegion); }},
                                 kTexts, kTextCount);

const XAVRegionRectService* gRectService = nullptr;
}  // namespace

void SetRegionRectService(const XAVRegionRectService* service) { gRectService = service; }
const XAVRegionRectService* GetRegionRectService() { return gRectService; }


XAVSelectRegion::XAVSelectRegion(int32_t boxKind, bool inside, bool overlapping, bool annotations)
    : fBoxKind(boxKind), fInside(inside), fOverlapping(overlapping), fAnnotations(annotations) {
  gRegion.Touch();
  SetTypeCode(kSelectRegionCode);
}

XAVSelectRegion::XAVSelectRegion(const double rect[4], bool inside, bool overlapping, bool annotations)
    : XAVSelectRegion(1, inside, overlapping, annotations) {
  // The delegated constructor has switched the page box on with kind 1. The rectangle takes over
  // here, and kind 1 stays as the box used if the editor later turns back to a box.
  fUseBox = false;
  for (int i = 0; i < 4; ++i) fRect[i] = rect[i];
}

// The helper pointers keep their null defaults. Sharing them would make both destructors delete
// the same operations, so a copy selects nothing until its own GetDependencies call.
XAVSelectRegion::XAVSelectRegion(const XAVSelectRegion& other)
    : XAVOperation(other), XAVPageSelectionBase(other), fUseBox(other.fUseBox), fPrintingArea(other.fPrintingArea),
      fBoxKind(other.fBoxKind), fInside(other.fInside), fOverlapping(other.fOverlapping),
      fAnnotations(other.fAnnotations) {
  gRegion.Touch();
  for (int i = 0; i < 4; ++i) fRect[i] = other.fRect[i];
}

XAVSelectRegion::~XAVSelectRegion() { ReleaseInternals(); }

void XAVSelectRegion::ReleaseInternals() {
  // The loop takes the addresses of the members so that it can null them as well. A second call
  // then deletes only null pointers, and VisitPage sees that the helpers are gone.
  for (XAVOperation** op : {&fRectSelection, &fNot, &fKindSelection, &fAnd}) {
    delete *op;
    *op = nullptr;
  }
}

void XAVSelectRegion::GetName(GText& out) const { CopyLocalizedText(410130, out); }

void XAVSelectRegion::GetDescription(GText& out) const {
  GText where;
  CopyLocalizedText(fInside ? 471100 : 471101, where);
  CopyLocalizedText(410131, out);
  out.Format1(where);
}

void XAVSelectRegion::UsePrintingArea() {
  fUseBox = false;
  fPrintingArea = true;
}

void XAVSelectRegion::WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const {
  XAVOperation::WriteProperties(dict, repository);
  dict.SetRect(1, fRect);
  dict.SetBool(2, fInside);
  dict.SetBool(3, fOverlapping);
  // The printing area is tested first because it also has fUseBox off and would otherwise be
  // stored as 6. A TrimBox region is stored as 4.
  dict.SetInt(4, fPrintingArea ? kPrintingAreaRegion : fUseBox ? fBoxKind : kUserRectRegion);
  dict.SetBool(5, fAnnotations);
}

void XAVSelectRegion::ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) {
  XAVOperation::ReadProperties(dict, repository);
  dict.GetRect(1, fRect);
  dict.GetBool(2, fInside);
  dict.GetBool(3, fOverlapping);
  int32_t region = 0;
  // Without key 4 the current choice of region stays. Any value other than 6 and 7 is taken as a
  // box kind without a range test; GetRegion leaves the region cleared for kinds outside 1 to 5.
  if (dict.GetInt(4, region)) {
    fPrintingArea = false;
    if (region == kUserRectRegion || region == kPrintingAreaRegion) {
      fUseBox = false;
      fPrintingArea = region == kPrintingAreaRegion;
      fBoxKind = 1;
    } else {
      fUseBox = true;
      fBoxKind = region;
    }
  }
  // Regions stored by the first version had no annotations setting.
  if (GetStoredVersion(dict) == 1) fAnnotations = false;
  else dict.GetBool(5, fAnnotations);
}

GPtrArray* XAVSelectRegion::GetDependencies() {
  // Frees the helpers of the previous call, so pointers to them in an earlier list are no longer
  // valid.
  ReleaseInternals();
  // Without the tools' rectangle selection the region stands alone and
  // selects nothing.
  if (gRectService == nullptr) return nullptr;
  const ASFixedRect none{0, 0, 0, 0};
  // NOT reverses the test for outside, so the inside-only flag is reversed too. Inside with
  // overlapping: touching is enough (false). Inside without: completely inside (true). Outside
  // with overlapping: NOT of completely inside (true), which keeps objects crossing the edge.
  // Outside without: NOT of touching (false), which drops them.
  fRectSelection = gRectService->make(none, fInside ? !fOverlapping : fOverlapping, fAnnotations);
  if (!fInside) fNot = new XAVSelectionOperator(kNotOperator);
  // NOT also turns on nodes the rectangle selection never wanted, such as annotations that were
  // not asked for. The AND with this kind selection takes them out again.
  fKindSelection = new XAVKindSelection(fAnnotations ? kGraphicKinds | kAnnotationKinds : kGraphicKinds);
  fAnd = new XAVSelectionOperator(kAndOperator);
  // The order matters: the region comes first so that it can set the rectangle before the
  // selection uses it, then the operands precede their operators. NOT is null for inside and is
  // skipped.
  auto* list = new GPtrArray;
  // The list holds root pointers.
  for (XAVOperation* op : {static_cast<XAVOperation*>(this), fRectSelection, fNot, fKindSelection, fAnd})
    if (op != nullptr) list->Append(op);
  return list;
}

void XAVSelectRegion::GetRegion(XANode& node, XARect& out) const {
  out.Clear();
  auto* page = node.IsKindOf(kPageKind) ? dynamic_cast<XAPage*>(&node) : nullptr;
  if (page == nullptr) return;
  if (fUseBox) {
    if (fBoxKind >= kMediaBox && fBoxKind <= kBleedBox) page->GetBox(fBoxKind, true, out);
    return;
  }
  if (fPrintingArea) {
    if (!page->GetBleedBox(out, true)) page->GetTrimBox(out, true);
    return;
  }
  // The typed rectangle is relative to the page as displayed, so the MediaBox and the rotation are
  // needed to turn it into page space.
  XARect media;
  page->GetMediaBox(media);
  const XARect typed{fRect[0], fRect[1], fRect[2], fRect[3]};
  ViewRectToPage(out, typed, media, page->GetRotation());
}

void XAVSelectRegion::VisitPage(XANode& page) {
  if (fRectSelection == nullptr) {
    VisitItem(page);
    return;
  }
  XARect region;
  GetRegion(page, region);
  // Pages can differ in boxes and rotation, so the rectangle is set anew for each page, in the
  // order x0, y0, x1, y1.
  const double corners[4] = {region.left, region.bottom, region.right, region.top};
  ASFixedRect fixed;
  DoubleRectToFixed(corners, fixed);
  gRectService->setRect(*fRectSelection, fixed);
}

// The region's bits come from its internal operations; standing alone it
// selects nothing.
void XAVSelectRegion::VisitItem(XANode& node) {
  if (fRectSelection == nullptr) node.PushBit(false);
}

void XAVSelectRegion::SetCorner(int32_t index, double points) { SetEditedCorner(fRect, index, points); }

// Item visitor.

void XAVItemVisitor::VisitItem(XANode& node) {
  // Any mode other than 1 reads the mark. Nodes are appended in visiting order after whatever the
  // list already holds.
  if (fMode == 1 ? node.TopBit() : node.GetMark()) fList.Append(&node);
}

// Single element.

void XAVSelectSingleElement::VisitGraphicObject(XAElement& e) {
  // The comparison is by address, so an equal-looking element is not selected. Each visited
  // element gets exactly one bit, 0 or 1.
  if (&e != fElement) {
    e.PushBit(false);
    return;
  }
  e.PushBit(true);
  if (fResults != nullptr) fResults->Append(&e);
}

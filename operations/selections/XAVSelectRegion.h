// Select Objects inside/outside Region, and the small walks that share its
// file: the item visitor that rebuilds a list from the marks or top bits, the
// selection of one given element and the selection of the mapped items.
#pragma once

#include <cstdint>

#include "foundation/base/GArray.h"
#include "foundation/base/XARect.h"
#include "operations/selections/XAVSelectionBases.h"

// The rectangle selection belongs to the editing tools, which sit above the
// selections; they register how to make one and how to move its rectangle
// when they start.
struct XAVRegionRectService {
  // A selection pushing 1 on the elements (and, when asked, annotations) that
  // touch the rectangle or, inside only, lie completely inside it.
  XAVOperation* (*make)(const ASFixedRect& rect, bool insideOnly, bool annotations);
  void (*setRect)(XAVOperation& selection, const ASFixedRect& rect);
};
// Null withdraws the service.
void SetRegionRectService(const XAVRegionRectService* service);
// The registered service, null while the tools are not started.
const XAVRegionRectService* GetRegionRectService();

// Restricts a run to the objects inside (or outside) a page box, the
// printing area or a rectangle the user typed. It pushes no bits itself:
// its dependencies (a rectangle selection, NOT when outside, a kind
// selection and AND) do, and it hands them each page's region.
class XAVSelectRegion : public XAVPageSelectionBase {
 public:
  // The region is the page box of the kind (1 MediaBox ... 5 BleedBox).
  explicit XAVSelectRegion(int32_t boxKind = 4, bool inside = true, bool overlapping = true, bool annotations = false);
  // The region is the rectangle (x0, y0, x1, y1 in points, in the page's
  // displayed orientation from its displayed lower-left corner).
  XAVSelectRegion(const double rect[4], bool inside, bool overlapping, bool annotations);
  // The internal operations are not copied.
  XAVSelectRegion(const XAVSelectRegion& other);
  XAVOperation* Clone() const override { return new XAVSelectRegion(*this); }
  ~XAVSelectRegion() override;

  int32_t GetClassVersion() const override { return 3; }
  void GetName(GText& out) const override;
  // "Select Objects Inside Region" / "... Outside Region".
  void GetDescription(GText& out) const override;
  // Keys 1 rectangle, 2 inside, 3 overlapping, 4 region (1-5 box kind,
  // 6 rectangle, 7 printing area), 5 annotations (from version 2 on).
  void WriteProperties(XAVPropertyDictionary& dict, XARepositoryDocument* repository) const override;
  void ReadProperties(const XAVPropertyDictionary& dict, XARepositoryDocument* repository) override;
  // The region, then the rectangle selection, NOT (outside only), the kind
  // selection and AND. The region keeps the operations it makes until the
  // next call or its end; null (standing alone, selecting nothing) while
  // the tools have not registered their rectangle selection.
  GPtrArray* GetDependencies() override;
  void VisitPage(XANode& page) override;
  void VisitItem(XANode& node) override;
  // Inside a form it clears every item's flag or leaves it to its
  // dependencies.
  XAVFormDependence GetFormDependence() const override { return XAVFormDependence::kInheritedState; }
  // The settings editor.
  void GetEditorTable(const XAVEditorTable** out) const override;
  void ToEditor(UIDialog& dialog) const override;
  void FromEditor(UIDialog& dialog, int32_t control) override;

  // The BleedBox, or the TrimBox of a page without one.
  void UsePrintingArea();
  // Takes corner `index` (0 x0, 1 y0, 2 x1, 3 y1) in points and puts the
  // rectangle right again: reversed corners are swapped and an empty extent
  // grows by one point, each correction with a beep.
  void SetCorner(int32_t index, double points);
  // The region of the page in page space, points.
  void GetRegion(XANode& page, XARect& out) const;

  bool UsesBox() const { return fUseBox; }
  bool UsesPrintingArea() const { return fPrintingArea; }
  int32_t GetBoxKind() const { return fBoxKind; }
  bool IsInside() const { return fInside; }
  bool IsOverlapping() const { return fOverlapping; }
  bool WithAnnotations() const { return fAnnotations; }
  const double* GetRect() const { return fRect; }

 private:
  void ReleaseInternals();

  bool fUseBox = true;
  bool fPrintingArea = false;
  int32_t fBoxKind = 4;
  bool fInside = true;
  bool fOverlapping = true;
  double fRect[4] = {0, 0, 0, 0};
  XAVOperation* fRectSelection = nullptr;
  XAVOperation* fNot = nullptr;
  XAVOperation* fAnd = nullptr;
  XAVOperation* fKindSelection = nullptr;
  bool fAnnotations = false;
};

// Collects into the caller's list the items that are selected (mode 1: top
// bit 1) or marked (mode 0). It is handed sub-paths and text runs, never
// their paths and texts.
class XAVItemVisitor : public XAVOperation {
 public:
  XAVItemVisitor(GPtrArray& list, int32_t mode) : fList(list), fMode(mode) {}
  uint32_t GetObjectMask() const override { return static_cast<uint32_t>(-9217); }
  void VisitItem(XANode& node) override;

 private:
  GPtrArray& fList;
  int32_t fMode;
};

// Selects exactly one given element; the list, when given, stays the
// caller's and receives it.
class XAVSelectSingleElement : public XAVSelection {
 public:
  explicit XAVSelectSingleElement(XANode* element) : fElement(element) {}
  XAVSelectSingleElement(GPtrArray* results, XANode* element) : fElement(element) { SetResultList(results); }
  void VisitGraphicObject(XAElement& e) override;

 private:
  XANode* fElement;
};

// Selects the items whose mapped flag (flag 3) is set; the page-box tools
// run it. Never offered in operation lists.
class XAVSelectFlaggedItems : public XAVSelectionBase2 {
 public:
  XAVSelectFlaggedItems() = default;
  int32_t GetListCategory() const override { return 0; }
  void VisitItem(XANode& node) override { node.PushBit(node.IsMapped()); }
};

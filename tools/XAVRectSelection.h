// The selection of what a rectangle touches or contains: the select and
// area tools, hover and hit tests, and the page's emptiness question build
// it on the fly. It selects, toggles or merely collects the graphic
// elements (and, when asked, the annotations) that match; it is never kept
// in an Action List.
#pragma once

#include <cstdint>

#include <cstddef>
#include <vector>

#include "foundation/base/GArray.h"
#include "operations/framework/XAVFormFindings.h"
#include "operations/framework/XAVSelection.h"
#include "pdfmodel/elements/XAElement.h"

class XAVRectSelection : public XAVSelection {
 public:
  // What a match does: select it and deselect everything else visited,
  // invert its selection bit, or change no bit at all.
  enum Mode : int32_t { kSelect = 0, kInvert = 1, kCollectOnly = 2 };

  // The rectangle is 16.16 page space. Whole paths forces kSelect.
  XAVRectSelection(ASFixed left, ASFixed top, ASFixed right, ASFixed bottom, bool singleHit, bool insideOnly,
                   int32_t mode, bool shapeTest, bool wholePaths, bool formsToo, bool annotationsToo,
                   bool intoLayers, bool = true);
  // The same, handing every match to `collector` (the caller's list).
  XAVRectSelection(ASFixed left, ASFixed top, ASFixed right, ASFixed bottom, bool singleHit, bool insideOnly,
                   int32_t mode, bool shapeTest, bool wholePaths, bool formsToo, GPtrArray* collector,
                   bool annotationsToo, bool intoLayers, bool = true);

  void VisitGraphicObject(XAElement& e) override;
  void VisitAnnotation(XANode& node) override;
  void VisitPlace(XAElement& e) override { Unmatched(e); }
  void VisitMarkedContent(XAElement& e) override { Unmatched(e); }
  void VisitGroup(XAElement& e) override { Unmatched(e); }
  void VisitItem(XANode& node) override { Unmatched(node); }
  bool EnterLayers() const override { return fIntoLayers; }
  bool TakePathWhole(XAElement& path) const override;
  // Where a form's elements lie on the page against the rectangle; one
  // that collects, keeps a single hit or walks into layers walks every use.
  // A use whose elements, as measured at another use and moved, all lie
  // clearly inside or clearly apart from the rectangle depends on that
  // answer and its scale only: it takes the findings of an earlier use with
  // the same answer wherever that lay.
  XAVFormDependence GetFormDependence() const override;
  void AddFormContext(std::vector<int64_t>& words) const override;
  // A use of a form drawn at another place than a measured one tests its
  // elements by the measured boxes, moved, where they lie clear of the
  // rectangle's edges.
  void WalkFormUse(XAForm& form) override;

  // With single hit, the match that stands is the last one in walking
  // order, the element drawn on top of the others, instead of the first;
  // what the earlier matches did is taken back as a later one comes.
  void SetTopmost(bool topmost) { fTopmost = topmost; }

  // The rectangle can be replaced between runs.
  void SetRect(const ASFixedRect& r) { fRect = r; }
  const ASFixedRect& GetRect() const { return fRect; }
  bool HasMatched() const { return fMatched; }

 private:
  // What every element of a form use does against the rectangle, when
  // the same for all of them.
  enum WholeAnswer : int32_t { kPartly = 0, kAllMatch = 1, kNoneMatch = 2 };
  WholeAnswer AnswerForWholeUse(const XAVFormFindings::PlacedBoxes& boxes, int64_t dx, int64_t dy) const;
  bool Test(XAElement& e);
  // Where an element of the form use being walked lies, as measured at
  // another use and moved to this one; false where nothing was measured.
  // In the use that measures, it measures.
  bool PlacedBox(XAElement& e, ASFixedRect& box);
  // The use that measures met an element it could not measure: its boxes
  // do not stand for the whole use.
  void NotMeasured();
  bool WholePathTest(XAElement& e);
  void Matched(XANode& node);
  void Unmatched(XANode& node);

  ASFixedRect fRect;
  bool fSingleHit;
  bool fInsideOnly;
  int32_t fMode;
  bool fShapeTest;
  bool fFormsToo;
  bool fWholePaths;
  bool fMatched = false;
  bool fTopmost = false;
  // The match that stands, while the topmost one is sought, and its place
  // in the collector.
  XANode* fStanding = nullptr;
  int32_t fStandingAt = -1;
  bool fAnnotationsToo;
  bool fIntoLayers;
  // The form use being walked: the boxes kept for its form, whether this
  // use measures them, how far it lies from the use that did (16.16), and
  // where in the form's node list the walk stands.
  struct FormUse {
    XAVFormFindings::PlacedBoxes* boxes = nullptr;
    const std::vector<XANode*>* nodes = nullptr;
    bool measures = false;
    int64_t dx = 0, dy = 0;
    size_t next = 0;
    WholeAnswer whole = kPartly;
  };
  FormUse fUse;
};

// Selects every graphic element it is applied to (and hands it to the
// collector, when there is one): applied to a list of elements it selects
// exactly those, and the graphic elements inside a group of the list. The
// containers themselves and every other item stay unselected.
class XAVObjectListSelection : public XAVSelection {
 public:
  explicit XAVObjectListSelection(bool = true) {}
  explicit XAVObjectListSelection(GPtrArray* collector, bool = true) { SetResultList(collector); }
  void VisitGraphicObject(XAElement& e) override;
  void VisitPlace(XAElement&) override {}
  void VisitMarkedContent(XAElement&) override {}
  void VisitGroup(XAElement&) override {}
};

// Clears the selection mark of everything it visits: the transform tools
// run it before they select what they made.
class XAVDeselectAll : public XAVSelection {
 public:
  explicit XAVDeselectAll(bool = true) {}
  void VisitGraphicObject(XAElement& e) override { e.PushBit(false); }
};

// Registers what the page model, the selections and the actions ask of the
// editing tools (the area test of a page, Select Region's rectangle
// selection, the line of a text run); the plug-in's start calls it, its
// unload withdraws it.
void RegisterToolServices();
void UnregisterToolServices();

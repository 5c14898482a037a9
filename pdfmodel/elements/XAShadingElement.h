// The element of a shading painted over the current clip (the sh operator):
// what it answers differently from other graphic elements, how it hides
// itself while its matrix is suspended, and its colour at a point.
//
// While a shading is hidden or invisible it is not moved:
// its dictionary's BBox is replaced by a box of one 65536th of a unit below
// and left of the origin, and put back when both states are lifted.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDFEdit.h"

class XAShadingElement : public XAElement {
 public:
  // Takes its own reference on the host shading element and saves the
  // shading's BBox.
  explicit XAShadingElement(PDEElement host, int32_t pageNumber = -1);
  XAShadingElement(const XAShadingElement& other);
  // A hidden shading gets its BBox back before it goes, so that it is not
  // saved painting nothing.
  ~XAShadingElement() override;

  void AcceptExecute(XANodeVisitor& visitor) override { visitor.ExecuteShading(*this); }
  void AcceptUndo(XANodeVisitor& visitor) override { visitor.UndoShading(*this); }
  void AcceptRedo(XANodeVisitor& visitor) override { visitor.RedoShading(*this); }

  XAShadingElement* Clone() const override { return new XAShadingElement(*this); }
  uint32_t GetKind() const override { return kShadingElementKind; }
  bool IsKindOf(uint32_t kind) const override;
  // The linked node's box; without one the unbounded rectangle, since a
  // shading paints its whole clip.
  void GetBBox(ASFixedRect& out) const override;
  // The box (the caller's matrix is not applied) with both diagonals, in
  // the usual highlight pen.
  void DrawHighlight(AVPageView view, const ASFixedMatrix& matrix) const override;
  // Hiding leaves the matrix alone: the shading's BBox is made tiny instead.
  void SetVisible(bool visible) override;
  void SetHidden(bool hidden) override;
  // A filled rectangle of the element's box with its clip, painted
  // DeviceGray 0; the caller owns it.
  PDEElement MakeHostCopy() const override;
  bool HasFill() const override { return true; }
  bool HasStroke() const override { return false; }
  bool UsesFill() const override { return true; }
  bool UsesStroke() const override { return false; }
  // A colour in the shading's space with every component 0.
  void GetFillColor(XAColor& out) const override;
  // Invalid: a shading has no stroke.
  void GetStrokeColor(XAColor& out) const override;
  // The shading's colour at a point of the page, under the element's matrix.
  bool GetColorAt(XAColor& out, int32_t& flag, const ASFixedPoint& point) const override;
  bool IntersectsRect(const ASFixedRect& rect) const override;

  CosObj GetShading() const;
  bool HadBBox() const { return fHasBBox != 0; }

 private:
  void Hide();
  void Restore();

  uint8_t fHasBBox = 0;
  ASFixed fSaved[4] = {0, 0, 0, 0};  // left, right, top, bottom
};

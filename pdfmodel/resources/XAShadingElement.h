// The element of a shading painted over the current clip (the sh operator):
// what it answers differently from other graphic elements, how it hides
// itself while its matrix is suspended, and its colour at a point.
//
// While the matrix of a shading is suspended the shading is not moved:
// its dictionary's BBox is replaced by a box of one 65536th of a unit below
// and left of the origin, and put back when both suspension requests are
// lifted.
#pragma once

#include <cstdint>

#include "color/XAColor.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/PDFEdit.h"

inline constexpr uint32_t kShadingElementKind = 0x80000;
inline constexpr uint32_t kGraphicElementKind = 0x200;

class XAShadingElement {
 public:
  // Takes its own reference on the host shading element and saves the
  // shading's BBox.
  explicit XAShadingElement(PDEElement host);
  XAShadingElement(const XAShadingElement& other);
  XAShadingElement& operator=(const XAShadingElement&) = delete;
  virtual ~XAShadingElement();

  virtual XAShadingElement* Clone() const { return new XAShadingElement(*this); }
  uint32_t GetKind() const { return kShadingElementKind; }
  bool IsKindOf(uint32_t kind) const;
  // The unbounded rectangle: a shading paints its whole clip and has no
  // linked node whose box would bound it.
  void GetFixedBBox(ASFixedRect& out) const;
  void SetMatrixEnabled(bool enabled);
  void SetMatrixSuspended(bool suspended);
  // A filled rectangle of the element's box with its clip, painted
  // DeviceGray 0; the caller owns it.
  PDEElement MakeHostCopy() const;
  bool HasFill() const { return true; }
  bool HasStroke() const { return false; }
  bool UsesFill() const { return true; }
  bool UsesStroke() const { return false; }
  // A colour in the shading's space with every component 0.
  void GetFillColor(XAColor& out) const;
  // Invalid: a shading has no stroke.
  void GetStrokeColor(XAColor& out) const;
  // The shading's colour at a point of the page, under the element's matrix.
  bool GetColorAt(XAColor& out, int32_t& flag, const ASFixedPoint& point) const;
  bool IntersectsRect(const ASFixedRect& rect) const;

  PDEElement GetHostElement() const { return fHost; }
  CosObj GetShading() const;
  bool HadBBox() const { return fHasBBox != 0; }

 private:
  void Hide();
  void Restore();

  PDEElement fHost;
  uint32_t fFlags = 0;  // 2: suspended (request B), 4: disabled (request A)
  uint8_t fHasBBox = 0;
  ASFixed fSaved[4] = {0, 0, 0, 0};  // left, right, top, bottom
};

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

class XAShadingElement;

// The node a shading element may be linked to, whose box bounds it.
class XALinkedNode {
 public:
  virtual ~XALinkedNode() = default;
  virtual void GetFixedBBox(ASFixedRect& out) const = 0;
};

// The shading-element entries of an operation, one per pass.
class XAShadingElementVisitor {
 public:
  virtual ~XAShadingElementVisitor() = default;
  virtual void ExecuteShadingElement(XAShadingElement& element) = 0;
  virtual void UndoShadingElement(XAShadingElement& element) = 0;
  virtual void RedoShadingElement(XAShadingElement& element) = 0;
};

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
  // The linked node's box; without one the unbounded rectangle, since a
  // shading paints its whole clip.
  void GetFixedBBox(ASFixedRect& out) const;
  // The node is not owned; null unlinks.
  void SetLinkedNode(const XALinkedNode* node) { fLinked = node; }
  const XALinkedNode* GetLinkedNode() const { return fLinked; }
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

  void ExecuteVisit(XAShadingElementVisitor& visitor) { visitor.ExecuteShadingElement(*this); }
  void UndoVisit(XAShadingElementVisitor& visitor) { visitor.UndoShadingElement(*this); }
  void RedoVisit(XAShadingElementVisitor& visitor) { visitor.RedoShadingElement(*this); }

  PDEElement GetHostElement() const { return fHost; }
  CosObj GetShading() const;
  bool HadBBox() const { return fHasBBox != 0; }

 private:
  void Hide();
  void Restore();

  PDEElement fHost;
  const XALinkedNode* fLinked = nullptr;
  uint32_t fFlags = 0;  // 2: suspended (request B), 4: disabled (request A)
  uint8_t fHasBBox = 0;
  ASFixed fSaved[4] = {0, 0, 0, 0};  // left, right, top, bottom
};

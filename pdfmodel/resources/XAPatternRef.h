// Pattern references: what other code needs of the pattern of a colour whose
// space is Pattern, or of the shading of a shading element: its box, the
// matrix from the painting space into the pattern's space, the extended
// graphics state it carries and, for shadings, the colour at a point.
#pragma once

#include <memory>

#include "color/XAColor.h"
#include "pdfmodel/resources/XAShading.h"

class XAPatternRef {
 public:
  XAPatternRef();
  virtual ~XAPatternRef() = default;
  XAPatternRef(const XAPatternRef&) = delete;
  XAPatternRef& operator=(const XAPatternRef&) = delete;

  // The extended graphics state of the pattern; a Cos null here.
  virtual CosObj GetExtGState() const;
  // The reference's matrix becomes the inverse of the given one.
  void SetMatrix(const ASFixedMatrix& matrix);

  const XARealArray& GetBBox() const { return fBBox; }
  const ASFixedMatrix& GetMatrix() const { return fMatrix; }

 protected:
  XARealArray fBBox;  // empty, or x0 y0 x1 y1 with x0 <= x1, y0 <= y1
  ASFixedMatrix fMatrix;
};

class XATilingPatternRef : public XAPatternRef {
 public:
  // Only the colour's pattern object is used.
  explicit XATilingPatternRef(XAColorSpec spec);
  // The ExtGState entry of the pattern's Resources, or a Cos null.
  CosObj GetExtGState() const override;
  CosObj GetPattern() const { return fPattern; }

 private:
  CosObj fPattern{};
};

class XAShadingRef : public XAPatternRef {
 public:
  // A shading pattern: its Matrix, Shading and ExtGState.
  explicit XAShadingRef(XAColorSpec spec);
  // A shading painted directly; the matrix is the identity until SetMatrix.
  XAShadingRef(CosObj shading, CosObj extGState);

  CosObj GetExtGState() const override { return fExtGState; }
  // The shading's colour at a point of the painting space; false (out
  // unchanged) when it paints nothing there or there is no shading.
  bool Apply(const ASFixedPoint& point, XAColor& out);
  CosObj GetShading() const { return fShading; }
  XAShading* GetShadingObject() const { return fObject.get(); }

 private:
  CosObj fShading{};
  std::unique_ptr<XAShading> fObject;
  CosObj fExtGState{};
};

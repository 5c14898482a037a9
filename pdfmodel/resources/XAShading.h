// Shadings: which colour a PDF shading paints at a point. The base reads what
// every shading dictionary shares (colour space, Background, BBox and, when
// started from a pattern, the pattern's Matrix); one class per ShadingType
// answers the colour. The function-defined shadings (types 1 to 3) are here,
// the mesh shadings (4 to 7) in XAShadingMesh.h.
//
// Numbers are read as the host's 16.16 fixed values. Points and matrices
// stay fixed-point; the other numbers become reals.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "color/XAColor.h"
#include "foundation/base/GModule.h"
#include "pdfmodel/cos/XAFunction.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/Cos.h"

// The atoms of the shading and pattern code, made at the module's start.
struct XAShadingAtoms {
  ASAtom PatternType, Matrix, Shading, ShadingType, ColorSpace, Background, BBox, Function, Domain, Coords,
      Extend, BitsPerCoordinate, BitsPerComponent, BitsPerFlag, VerticesPerRow, Decode, ExtGState, Resources,
      DeviceCMYK, DeviceGray, DeviceN, DeviceRGB;
};

class XAShadingModule : public GModule {
 public:
  void Init() override;
  void Exit() override;
  static XAShadingModule& Instance();
  bool IsInitialised() const { return IsStarted(); }
  const XAShadingAtoms& Atoms() const { return fAtoms; }

 private:
  XAShadingAtoms fAtoms{};
};

const XAShadingAtoms& ShadingAtoms();

using XAFunctionList = std::vector<std::unique_ptr<XAFunctionRef>>;

// One holder per element of an array, else one for the entry itself (an
// absent entry gives one empty holder).
void ReadShadingFunctions(CosObj dict, XAFunctionList& out);
// One function: its outputs; several: the first output of each; none:
// nothing.
void EvaluateShadingFunctions(const XAFunctionList& functions, const XARealArray& in, XARealArray& out);

// Whether the object is a dictionary or a stream (whose dictionary is read).
bool IsCosDictLike(CosObj obj);
// The reals of an array entry (empty when the entry is no array).
void ReadShadingReals(CosObj dict, ASAtom key, XARealArray& out);
// The six values of an array entry as a fixed matrix; identity otherwise.
void ReadFixedMatrix(CosObj dict, ASAtom key, ASFixedMatrix& out);
ASFixedMatrix IdentityFixedMatrix();

class XAShading {
 public:
  // start is a pattern dictionary (it has PatternType) or the shading
  // itself. Fills the owner's shading object, matrix and BBox array.
  XAShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  virtual ~XAShading() = default;
  XAShading(const XAShading&) = delete;
  XAShading& operator=(const XAShading&) = delete;

  virtual int32_t GetShadingType() const = 0;
  // Whether the shading paints the point (in the caller's space; the matrix
  // maps it into the shading's space); when it does, out is assigned.
  virtual bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox,
                       const ASFixedPoint& point, XAColor& out) = 0;

  // Sets the working colour's components and answers a copy of it.
  XAColor MakeColor(const XARealArray& values);
  // False unless the array holds four values; then whether (x, y) lies
  // outside the box, edges belonging to the box.
  static bool IsOutsideBBox(const XARealArray& bbox, double x, double y);
  const XARealArray& GetBackground() const { return fBackground; }
  const XAColor& GetWorkingColor() const { return fColor; }

 protected:
  // The shading's dictionary (a stream's dictionary is read through it).
  CosObj Dict() const { return fDict; }
  // Found: the values' colour; else Background when there is one; else
  // false with out unchanged.
  bool Answer(bool found, const XARealArray& values, XAColor& out);
  static void TransformPoint(const ASFixedMatrix& m, const ASFixedPoint& p, double& x, double& y);

  XAColor fColor;
  XARealArray fBackground;

 private:
  CosObj fDict{};
};

// The class for the ShadingType (1 to 7), or null for any other type.
std::unique_ptr<XAShading> CreateShading(int32_t type, CosObj start, CosObj& shading, ASFixedMatrix& matrix,
                                         XARealArray& bbox);

// ShadingType 1.
class XAFunctionShading : public XAShading {
 public:
  XAFunctionShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  int32_t GetShadingType() const override { return 1; }
  bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox, const ASFixedPoint& point,
               XAColor& out) override;

 private:
  XAFunctionList fFunctions;
  ASFixed fDomain[4] = {0, 0, 0x10000, 0x10000};  // x min, y min, x max, y max
  ASFixedMatrix fMatrix{};                         // shading space to domain
};

// ShadingType 2 and 3 share their entries.
class XAAxialShading : public XAShading {
 public:
  XAAxialShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  int32_t GetShadingType() const override { return 2; }
  bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox, const ASFixedPoint& point,
               XAColor& out) override;

 protected:
  // Maps s to t, applies Extend and evaluates; false when t falls outside
  // the domain without Extend.
  bool ValuesAt(double s, XARealArray& values) const;

  XAFunctionList fFunctions;
  XARealArray fDomain;
  XARealArray fCoords;
  bool fExtend[2] = {false, false};
};

class XARadialShading : public XAAxialShading {
 public:
  XARadialShading(CosObj start, CosObj& shading, ASFixedMatrix& matrix, XARealArray& bbox);
  int32_t GetShadingType() const override { return 3; }
  bool ColorAt(CosObj shading, const ASFixedMatrix& matrix, const XARealArray& bbox, const ASFixedPoint& point,
               XAColor& out) override;
};

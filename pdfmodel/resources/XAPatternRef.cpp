// Tiling and shading pattern references.
#include "pdfmodel/resources/XAPatternRef.h"

#include <algorithm>

#include "binding/CosCalls.h"
#include "binding/PDFEditCalls.h"
#include "binding/SupportCalls.h"

namespace {

CosObj PatternCosObj(const XAColorSpec& spec) {
  CosObj pattern = CosNewNull();
  if (spec.pattern != nullptr) PDEPatternGetCosObj(spec.pattern, &pattern);
  return pattern;
}

// Answers 0 for a missing or non-integer ShadingType, for which CreateShading makes no object.
ASInt32 ShadingTypeOf(CosObj shading) {
  if (!IsCosDictLike(shading)) return 0;
  CosObj type = CosDictGet(shading, ShadingAtoms().ShadingType);
  return CosObjGetType(type) == CosInteger ? CosIntegerValue(type) : 0;
}

}  // namespace

XAPatternRef::XAPatternRef() : fMatrix(IdentityFixedMatrix()) {}

CosObj XAPatternRef::GetExtGState() const { return CosNewNull(); }

void XAPatternRef::SetMatrix(const ASFixedMatrix& matrix) { ASFixedMatrixInvert(&fMatrix, &matrix); }

XATilingPatternRef::XATilingPatternRef(XAColorSpec spec) {
  fPattern = PatternCosObj(spec);
  if (!IsCosDictLike(fPattern)) return;
  const XAShadingAtoms& atoms = ShadingAtoms();
  XARealArray box;
  ReadShadingReals(fPattern, atoms.BBox, box);
  // The two corners may come in either order: 10 20 0 5 is kept as 0 5 10 20. Fewer than four
  // numbers leave the box empty.
  if (box.Count() >= 4) {
    fBBox.Append(std::min(box[0], box[2]));
    fBBox.Append(std::min(box[1], box[3]));
    fBBox.Append(std::max(box[0], box[2]));
    fBBox.Append(std::max(box[1], box[3]));
  }
  ASFixedMatrix m;
  ReadFixedMatrix(fPattern, atoms.Matrix, m);
  ASFixedMatrixInvert(&fMatrix, &m);
}

CosObj XATilingPatternRef::GetExtGState() const {
  if (!IsCosDictLike(fPattern)) return CosNewNull();
  CosObj resources = CosDictGet(fPattern, ShadingAtoms().Resources);
  if (!IsCosDictLike(resources)) return CosNewNull();
  return CosDictGet(resources, ShadingAtoms().ExtGState);
}

XAShadingRef::XAShadingRef(XAColorSpec spec) {
  // Set before the early return, so GetExtGState answers a Cos null when the colour has no usable
  // pattern.
  fExtGState = CosNewNull();
  CosObj pattern = PatternCosObj(spec);
  if (!IsCosDictLike(pattern)) return;
  const XAShadingAtoms& atoms = ShadingAtoms();
  // The pattern itself is passed, not its Shading entry, because the XAShading constructor takes
  // Matrix from it and fills fShading, fMatrix and fBBox through the references.
  fObject = CreateShading(ShadingTypeOf(CosDictGet(pattern, atoms.Shading)), pattern, fShading, fMatrix, fBBox);
  if (CosDictKnown(pattern, atoms.ExtGState)) fExtGState = CosDictGet(pattern, atoms.ExtGState);
}

XAShadingRef::XAShadingRef(CosObj shading, CosObj extGState) : fExtGState(extGState) {
  // Set first because CreateShading leaves its out parameters alone for an unsupported type;
  // GetShading then still answers the given object.
  fShading = shading;
  fObject = CreateShading(ShadingTypeOf(shading), shading, fShading, fMatrix, fBBox);
}

bool XAShadingRef::Apply(const ASFixedPoint& point, XAColor& out) {
  if (!fObject) return false;
  // The matrix goes along with each call, so a SetMatrix made after construction takes effect
  // here.
  return fObject->ColorAt(fShading, fMatrix, fBBox, point, out);
}

/*
 * Builds a tiling or shading pattern reference from a pattern colour and puts requests to it;
 * without one the answer is a Cos null.
 */
#include "pdfmodel/resources/XAColorSpaceSource.h"

#include "binding/CosCalls.h"

XAColorSpaceSource::XAColorSpaceSource(XAColor color) {
  const int32_t kind = color.GetFamily() == kColorFamilyPattern ? color.GetPatternKind() : kPatternKindNone;
  if (kind == kPatternKindNone || kind > kPatternKindShading) return;
  XAColorSpec spec;
  color.ValidOrBlack().CopyTo(spec);
  if (kind == kPatternKindShading) {
    // Shading is kind 3; kinds 1 and 2 share the tiling reference.
    fRef = std::make_unique<XAShadingRef>(spec);
  } else {
    fRef = std::make_unique<XATilingPatternRef>(spec);
  }
}

CosObj XAColorSpaceSource::GetCosColorSpace() const { return fRef ? fRef->GetExtGState() : CosNewNull(); }

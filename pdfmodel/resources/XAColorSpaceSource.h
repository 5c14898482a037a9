// The pattern of a pattern colour, held to answer the Cos dictionary of the
// extended graphics state that belongs to it.
#pragma once

#include <memory>

#include "color/XAColor.h"
#include "pdfmodel/resources/XAPatternRef.h"

class XAColorSpaceSource {
 public:
  // Tiling patterns (kinds 1 and 2) and shading patterns (kind 3) are held;
  // any other colour holds nothing.
  explicit XAColorSpaceSource(XAColor color);
  virtual ~XAColorSpaceSource() = default;
  XAColorSpaceSource(const XAColorSpaceSource&) = delete;
  XAColorSpaceSource& operator=(const XAColorSpaceSource&) = delete;

  // The held pattern's extended graphics state; a Cos null without one.
  virtual CosObj GetCosColorSpace() const;
  const XAPatternRef* GetPatternRef() const { return fRef.get(); }

 private:
  std::unique_ptr<XAPatternRef> fRef;
};

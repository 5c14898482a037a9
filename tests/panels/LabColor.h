// A CIE L*a*b* colour for the panels' tests: D50 white, a* and b* from
// -100 to 100.
#pragma once

#include "binding/PDFEditCalls.h"
#include "color/XAColor.h"

// Invalid when the space cannot be made.
inline XAColor LabColor(double l, double a, double b) {
  XAColorSpaceParams params{
      {0.9642, 1, 0.8249}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-100, 100, -100, 100}};
  XAColor lab(-1.0);
  if (PDEColorSpace space = CreateColorSpace(ColorFamilyToIndex(kColorFamilyLab), &params)) {
    XAColorSpec spec;
    spec.space = space;
    lab.InitFrom(spec);
    PDERelease(reinterpret_cast<PDEObject>(space));
    const double values[3] = {l, a, b};
    lab.SetComponents(values, 3);
  }
  return lab;
}

#include "operations/selections/XAVInfoRecord.h"

#include "color/XAColor.h"
#include "pdfmodel/elements/XAElement.h"

void GetPaintColor(const XAElement& element, bool fill, XAColor& out) {
  XAColor color(-1.0);
  if (fill)
    element.GetFillColor(color);
  else
    element.GetStrokeColor(color);
  if (color.IsValid()) {
    out = color;
    return;
  }
  out = XAColor(0.0);
}

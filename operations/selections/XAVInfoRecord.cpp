/*
 * Settles which colour an element paints with, and turns a record's object reference into the page
 * number a report shows.
 */
#include "operations/selections/XAVInfoRecord.h"

#include "color/XAColor.h"
#include "pdfmodel/cos/XACosDict.h"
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

int32_t GetInfoRecordPlace(const XACosDict& record, XAObjectRef& ref) {
  constexpr int32_t kReferenceKey = 11;
  // Page index 4 is answered as 5, which keeps 0 free for a missing reference.
  return record.GetObjectRef(kReferenceKey, ref) ? ref.page + 1 : 0;
}

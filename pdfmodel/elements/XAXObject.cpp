/*
 * Runs the base class's matrix and intent methods inside a host frame, so that a host refusal ends
 * there and does not reach the caller.
 */
#include "pdfmodel/elements/XAXObject.h"

#include "binding/HostFrame.h"

void XAPostScript::GetMatrix(ASFixedMatrix& out) const {
  RunInHostFrame([&] { XAElement::GetMatrix(out); });
}

bool XAPostScript::ConcatMatrix(const double t[6]) {
  // Stays false when the host refuses before the result is assigned.
  bool changed = false;
  RunInHostFrame([&] { changed = XAElement::ConcatMatrix(t); });
  return changed;
}

void XAPostScript::GetRenderingIntent(GText& out, bool hideRemovalMarker) const {
  RunInHostFrame([&] { XAElement::GetRenderingIntent(out, hideRemovalMarker); });
}

void XAPostScript::SetRenderingIntent(const GText& name, int32_t unused) {
  RunInHostFrame([&] { XAElement::SetRenderingIntent(name, unused); });
}

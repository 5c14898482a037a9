/*
 * Judges elements in visiting order by two flags, which ExecutePage must reset before a page's
 * elements arrive.
 */
#include "pdfmodel/elements/XAVRenderingIntentPass.h"

#include "pdfmodel/elements/XAElement.h"

namespace {

const GText& RelativeColorimetric() {
  static const GText text("RelativeColorimetric");
  return text;
}

}  // namespace

void XAVRenderingIntentPass::ExecutePage(XANode& page) {
  fPage = &page;
  fIntentSeen = false;
  fMarkerPending = false;
}

void XAVRenderingIntentPass::Visit(XAElement& e, int32_t arg) {
  const GText marker(kRemoveIntentMarker);
  GText intent;
  // With false the removal marker is reported as it stands, so it can be told from no intent.
  e.GetRenderingIntent(intent, false);
  if (fIntentSeen) {
    if (intent.Length() == 0 || intent == marker) e.SetRenderingIntent(RelativeColorimetric(), arg);
  } else if (intent.Length() != 0) {
    // A marker is no stated intent: elements after it still get markers.
    if (intent == marker) {
      fMarkerPending = true;
    } else {
      fIntentSeen = true;
    }
  } else {
    e.SetRenderingIntent(marker, arg);
    fMarkerPending = true;
  }
}

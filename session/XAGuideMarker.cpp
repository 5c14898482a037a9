#include "session/XAGuideMarker.h"

void XAGuideMarker::Draw(AVPageView view, const ASFixedRect& page) const {
  if (!view) return;
  ASFixedRect line = page;
  if (fOrientation == kHorizontal)
    line.top = line.bottom = GetPosition();
  else
    line.left = line.right = GetPosition();
  PageRectToDeviceAndApply(view, line, fColor, false);
}

// A guide of a document session: a line across the page at a position, in a
// colour, horizontal (orientation 1: the position is a y) or vertical
// (orientation 2: an x). The move tool snaps the selection to the guides.
#pragma once

#include <cstdint>

#include "pdfmodel/cos/CosFeedback.h"
#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class XAGuideMarker {
 public:
  enum : int32_t { kHorizontal = 1, kVertical = 2 };
  XAGuideMarker(ASFixed x, ASFixed y, const FeedbackColor& color, int32_t orientation)
      : fPoint{x, y}, fColor(color), fOrientation(orientation) {}
  // The y of a horizontal guide, the x of a vertical one.
  ASFixed GetPosition() const { return fOrientation == kHorizontal ? fPoint.v : fPoint.h; }
  const ASFixedPoint& GetPoint() const { return fPoint; }
  int32_t GetOrientation() const { return fOrientation; }
  // The guide turns about its point: a horizontal guide through the point
  // becomes the vertical one through it, and back.
  void SetOrientation(int32_t orientation) { fOrientation = orientation; }
  const FeedbackColor& GetColor() const { return fColor; }
  // Draws the guide across the page's box on the page view.
  void Draw(AVPageView view, const ASFixedRect& page) const;

 private:
  ASFixedPoint fPoint;
  FeedbackColor fColor;
  int32_t fOrientation;
};

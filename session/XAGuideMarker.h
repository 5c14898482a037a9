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
      : fPosition(orientation == kHorizontal ? y : x), fColor(color), fOrientation(orientation) {}
  ASFixed GetPosition() const { return fPosition; }
  int32_t GetOrientation() const { return fOrientation; }
  const FeedbackColor& GetColor() const { return fColor; }
  // Draws the guide across the page's box on the page view.
  void Draw(AVPageView view, const ASFixedRect& page) const;

 private:
  ASFixed fPosition;
  FeedbackColor fColor;
  int32_t fOrientation;
};

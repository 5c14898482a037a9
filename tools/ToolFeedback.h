// What the editing tools show in the Inspector while they run: the shape
// being drawn, the offset of a move, the pointer and the cross hair of the
// transform tools and their live values, the node selection of Edit Path.
// The Inspector, a higher layer, fills in the entries at start; an entry
// left empty is not called. Each entry does nothing while its page is not
// shown (the palette closed or showing another panel).
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/AcroSupport.h"

struct ToolFeedbackEntries {
  // The new shape's matrix (the unit square mapped onto it), 16.16.
  void (*newShape)(const ASFixedMatrix& shape) = nullptr;
  // The Move tool's offset in points from the drag's start (or a nudge).
  void (*moveOffset)(double dx, double dy) = nullptr;
  // The pointer of the Rotate, Scale or Shear tool (its tool id) at a
  // device point of the view.
  void (*pointer)(int tool, AVPageView view, int32_t x, int32_t y) = nullptr;
  // The cross hair of that tool moved.
  void (*crossHair)(int tool) = nullptr;
  // A drag's rotation in degrees, scale factors, shear factors (tangents).
  void (*rotation)(double degrees) = nullptr;
  void (*scaleFactors)(double sx, double sy) = nullptr;
  void (*shearFactors)(double fx, double fy) = nullptr;
  // Edit Path changed the selected anchor points.
  void (*nodeSelection)() = nullptr;
};

void SetToolFeedbackEntries(const ToolFeedbackEntries& entries);
const ToolFeedbackEntries& GetToolFeedbackEntries();

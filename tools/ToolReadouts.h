// What the editing tools show while they work: the read-outs of their
// Inspector pages. The Inspector fills the entries in at
// start; an entry it did not fill (or an Inspector that is not there) shows
// nothing, and the tools work on all the same.
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroSupport.h"
#include "platform/hostapi/AcroView.h"

class XAColor;

struct ToolReadouts {
  // Measure: the pointer (a device point of the page view) shown as the
  // start point or as the end point; a marker moved by an arrow key; the
  // prompt of the next click (1: the start point, 2: the end point).
  void (*measureFirstFeedback)(AVPageView view, int32_t x, int32_t y) = nullptr;
  void (*measureSecondFeedback)(AVPageView view, int32_t x, int32_t y) = nullptr;
  void (*measureFirstMoved)() = nullptr;
  void (*measureSecondMoved)() = nullptr;
  void (*measurePrompt)(int32_t point) = nullptr;
  // Guides: the current horizontal and vertical guides (indices into the
  // session's list, negative for none), and the same while they are dragged
  // through a page point.
  void (*guidesShown)(int32_t horizontal, int32_t vertical) = nullptr;
  void (*guidesDragged)(int32_t horizontal, int32_t vertical, const ASFixedPoint& point) = nullptr;
  // Eyedropper: the picked colour with its overprint value (2: on) and the
  // kind of the element it came from; kind -1 (and no colour) when nothing
  // was picked.
  void (*eyeDropperColor)(const XAColor* color, int32_t overprint, int32_t kind) = nullptr;
  // Move: the offset in points from the drag's start, or of a nudge.
  void (*moveOffset)(double dx, double dy) = nullptr;
  // Rotate (4), Shear (5) and Scale (6): the pointer shown as the cross
  // hair (a device point of the page view); the cross hair shown again
  // after a key moved it; the drag's values: the angle in degrees (rotate),
  // the two factors (scale) or the two shear factors (shear).
  void (*crossHairFeedback)(int32_t tool, AVPageView view, int32_t x, int32_t y) = nullptr;
  void (*crossHairMoved)(int32_t tool) = nullptr;
  void (*transformValues)(int32_t tool, double first, double second) = nullptr;
  // Rectangle and ellipse: the shape being drawn as the 16.16 matrix
  // [w 0 0 h x y] that maps the unit square onto it.
  void (*newShapeRect)(const ASFixedMatrix& shape) = nullptr;
  // Edit Path: a click changed the selected anchor points.
  void (*nodeSelection)() = nullptr;
};

void SetToolReadouts(const ToolReadouts& readouts);
const ToolReadouts& GetToolReadouts();

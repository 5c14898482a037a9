// The shape tools: Create New Rectangle (2) and Create New Ellipse (3).
#pragma once

#include <cstdint>

#include "platform/hostapi/AcroView.h"
#include "platform/hostapi/PDFEdit.h"

// Makes a path of the shape at the corner with the signed size.
using PathBuilder = PDEPath (*)(ASFixed x, ASFixed y, ASFixed width, ASFixed height, bool stroked);
// A shape dragged on the page.
struct TrackedShape {
  ASFixedPoint corner{};
  ASFixed width = 0, height = 0;  // signed
  bool moved = false;             // the pointer moved at all
};
// Tracks a drag from the device point (x, y) of the view on page pageNumber
// as the shape's outline in exclusive-or mode, erased at the release: the
// corner is the press point, or with Alt held the shape is centred on it;
// with Shift held, or square set, both sizes take the one the pointer moved
// further along. Each outline shown is told to `shown` when given.
TrackedShape TrackShapeDrag(AVPageView view, int32_t pageNumber, PathBuilder build, int32_t x, int32_t y, bool square,
                            void (*shown)(const ASFixedMatrix&) = nullptr);

// Registers the two tools' handlers with the session's dispatch and their
// edits' names; Unregister withdraws them.
void RegisterShapeTools();
void UnregisterShapeTools();

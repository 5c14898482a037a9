/*
 * Overwrites the default state's flags and line width before applying it, then sets the paint
 * operator.
 */
#include "plugin/AttributeSamples.h"

void AttributeSamples::Fetch(PDEPath path) {
  PDEGraphicState state;
  PDEDefaultGState(&state, sizeof state);
  state.wasSetFlags = kPDELineWidthWasSet;
  state.lineWidth = fixedOne;
  PDEElementSetGState(path, &state, sizeof state);
  PDEPathSetPaintOp(path, kPDEStroke);
}

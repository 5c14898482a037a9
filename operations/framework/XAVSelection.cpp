/*
 * Pushes false for a graphic element, so that it counts as unselected.
 */
#include "operations/framework/XAVSelection.h"

#include "pdfmodel/elements/XAElement.h"

void XAVSelection::VisitGraphicObject(XAElement& e) { e.PushBit(false); }

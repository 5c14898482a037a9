#include "operations/framework/XAVSelection.h"

#include "pdfmodel/elements/XAElement.h"

void XAVSelection::ExecuteAnyGraphic(XAElement& e) { e.PushBit(false); }

#include "pdfmodel/elements/XAVItemTest.h"

#include "pdfmodel/elements/XAElement.h"

void XAVItemTest::ExecuteAnyItem(XANode& node) {
  if ((node.GetKind() & fMask) != 0) fTarget->Append(&node);
}

void XAVItemCounter::ExecuteAnyGraphic(XAElement& e) { e.SetFlag4(fValue); }

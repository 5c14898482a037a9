/*
 * Collects nodes whose kind shares a bit with the mask, and marks graphic elements, passing a
 * text's mark on to its runs.
 */
#include "pdfmodel/elements/XAVItemTest.h"

#include "pdfmodel/elements/XAElement.h"

void XAVItemTest::ExecuteAnyItem(XANode& node) {
  if ((node.GetKind() & fMask) != 0) fTarget->Append(&node);
}

void XAVItemCounter::ExecuteAnyGraphic(XAElement& e) { e.SetFlag4(fValue); }

void XAVItemCounter::ExecuteText(XAElement& text) {
  text.SetFlag4(fValue);
  for (int32_t i = 0; i < text.GetPartCount(); ++i)
    if (XAElement* run = text.GetPart(i)) run->AcceptExecute(*this);
}

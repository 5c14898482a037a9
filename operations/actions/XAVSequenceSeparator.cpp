/*
 * Saves the marks of a text and its runs as new top bits, and registers the separator's maker.
 */
#include "operations/actions/XAVSequenceSeparator.h"

#include "operations/framework/XAVActionSequence.h"
#include "pdfmodel/elements/XAElement.h"

void XAVSequenceSeparator::VisitTextElement(XAElement& text) {
  text.PushBit(text.GetMark());
  // Each run gets its own mark, not the text's.
  for (int32_t i = 0; i < text.GetPartCount(); ++i)
    if (XAElement* run = text.GetPart(i)) run->PushBit(run->GetMark());
}

void RegisterSequenceSeparatorMaker() {
  SetSequenceSeparatorMaker([]() -> XAVOperation* { return new XAVSequenceSeparator; });
}

#include "operations/actions/XAVSelectionVisitor.h"

#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XAForm.h"

void XAVSelectionVisitor::VisitTextElement(XAElement& text) {
  text.SetMark(text.TopBit());
  for (int32_t i = 0; i < text.GetPartCount(); ++i)
    if (XAElement* run = text.GetPart(i)) run->SetMark(run->TopBit());
}

// The form keeps its mark as a new selection bit; what it holds is
// unmarked, so that the form is taken as one object.
void XAVSelectionVisitor::VisitFormEnd(XAElement& form) {
  form.PushBit(form.GetMark());
  auto* node = dynamic_cast<XAForm*>(&form);
  if (XAContent* content = node ? node->GetContent() : nullptr) {
    XAVValueVisitor clear(0, false);
    content->AcceptExecute(clear);
  }
}

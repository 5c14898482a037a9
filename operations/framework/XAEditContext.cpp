#include "operations/framework/XAEditContext.h"

#include "binding/PDFEditCalls.h"
#include "pdfmodel/elements/XAElement.h"

namespace {
XAEditContext* gContext = nullptr;
}  // namespace

ASInt32 XAEditContext::IndexOf(PDEElement element) const {
  const ASInt32 n = PDEContentGetNumElems(fContent);
  for (ASInt32 i = 0; i < n; ++i)
    if (PDEContentGetElem(fContent, i) == element) return i;
  return -1;
}

std::vector<PDEElement> XAEditContext::SelectedTopLevelElements() const {
  std::vector<PDEElement> out;
  const ASInt32 n = PDEContentGetNumElems(fContent);
  for (ASInt32 i = 0; i < n; ++i) {
    PDEElement element = PDEContentGetElem(fContent, i);
    for (XAElement* selected : fSelection)
      if (selected->GetHostElement() == element) {
        out.push_back(element);
        break;
      }
  }
  return out;
}

XAEditContext* XAEditContext::Current() { return gContext; }

void XAEditContext::SetCurrent(XAEditContext* context) { gContext = context; }

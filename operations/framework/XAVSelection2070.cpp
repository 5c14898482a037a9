#include "operations/framework/XAVSelection2070.h"

#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAPage.h"

void XAVSelection2070::VisitPage(XANode& page) {
  fPageSelected = page.TopBit();
  page.PushBit(fPageSelected);
}

void XAVSelection2071::VisitPage(XANode& page) {
  // The page's content, walked for the first selected item of any kind.
  XAVPageContentTest test(0xFFFFFFFF, false);
  if (auto* p = dynamic_cast<XAPage*>(&page)) {
    if (XAContent* content = p->GetContent()) content->AcceptExecute(test);
  }
  fPageHasSelection = test.Found();
  page.PushBit(fPageHasSelection);
}

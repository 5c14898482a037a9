// The page selections of Add Page Number over a two-page document written by
// hand: whole pages selected by the page's own bit or by a selected item on
// them.
#include "operations/framework/XAVSelection2070.h"

#include "operations/framework/OperationLibrary.h"
#include "operations/framework/XAVKindSelection.h"
#include "operations/framework/XAVVisitors.h"
#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XAElement.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "tests/pdfmodel/elements/DocumentFixture.h"

namespace {

class PageSelectionTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(InitOperationLibrary());
  }
  void TearDown() override {
    TermOperationLibrary();
    DocumentTest::TearDown();
  }
  // Page 1 holds a path and a text, page 2 a text only.
  PDDoc TwoPages() {
    const std::string font = "/Resources << /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    return Open({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + font + " /Contents 5 0 R >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] " + font + " /Contents 6 0 R >>",
                 StreamObject("", "0 0 10 10 re f BT /F 12 Tf 20 20 Td (A) Tj ET"),
                 StreamObject("", "BT /F 12 Tf 20 20 Td (B) Tj ET")});
  }
  // The top bits of a page's items, in content order.
  static std::vector<bool> Bits(XAPage& page) {
    std::vector<bool> out;
    XAContent* content = page.GetContent();
    for (int i = 0; content != nullptr && i < content->GetCount(); ++i) out.push_back(content->Children().At(i)->TopBit());
    return out;
  }
};

TEST_F(PageSelectionTest, PagesWithASelectedItemAreSelectedWhole) {
  PDDoc pdf = TwoPages();
  ASSERT_NE(pdf, nullptr);
  XADocument document(pdf);
  XAVSelection2071 select, deselect(true);
  for (int32_t i = 0; i < 2; ++i) {
    XAPage* page = document.GetPage(i);
    // Only page 1 has a selected item: its text runs.
    if (i == 0) {
      XAVKindSelection runs(kTextRunKind);
      page->AcceptExecute(runs);
    }
    page->AcceptExecute(select);
    EXPECT_EQ(page->TopBit(), i == 0) << i;
    XAVPageContentTest selectedPath(kSubPathKind, false);
    page->GetContent()->AcceptExecute(selectedPath);
    EXPECT_EQ(selectedPath.Found(), i == 0) << i;  // the path of page 1 came with its page
    page->AcceptExecute(deselect);
    XAVPageContentTest anySelected(0xFFFFFFFF, false);
    page->GetContent()->AcceptExecute(anySelected);
    EXPECT_FALSE(anySelected.Found()) << i;
  }
  EXPECT_EQ(select.GetTypeCode(), 2071);
  EXPECT_EQ(select.GetKind(), 1);
}

TEST_F(PageSelectionTest, ItemsFollowTheirPagesBit) {
  PDDoc pdf = TwoPages();
  ASSERT_NE(pdf, nullptr);
  XADocument document(pdf);
  XAVSelection2070 byPage;
  for (int32_t i = 0; i < 2; ++i) {
    XAPage* page = document.GetPage(i);
    page->PushBit(i == 1);
    page->AcceptExecute(byPage);
    EXPECT_EQ(page->TopBit(), i == 1);
    ASSERT_FALSE(Bits(*page).empty());
    EXPECT_EQ(Bits(*page), std::vector<bool>(Bits(*page).size(), i == 1)) << i;
  }
}

}  // namespace

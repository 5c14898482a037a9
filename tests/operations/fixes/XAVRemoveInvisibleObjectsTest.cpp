// Remove Invisible Objects over a page with a text object whose runs are
// drawn visibly, invisibly (render mode 3) and as a clip (mode 7), and
// painted paths: only the invisible run goes, the page looks the same, and
// undo puts it back at its place. A path that paints nothing is made in the
// page's content in memory (the content parser drops "n" paths of a file).
#include "operations/fixes/XAVRemoveInvisibleObjects.h"
#include "tests/operations/fixes/WholeDocumentFixFixture.h"

namespace whole_document_fix_test {
namespace {

const char* const kContent =
    "BT /F1 12 Tf 10 10 Td (visible) Tj 3 Tr (hidden) Tj 0 Tr 0 20 Td (again) Tj ET "
    "0 0 1 rg 100 100 30 30 re f 1 0 0 RG 100 20 m 180 60 l S "
    "q BT /F1 12 Tf 7 Tr 10 170 Td (clip) Tj ET Q";

std::vector<std::string> InvisibleDocument() {
  return OnePage(kContent, "/Font << /F1 5 0 R >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
}

// The text strings of a content, in order.
std::vector<std::string> Strings(const std::string& content) {
  std::vector<std::string> out;
  for (size_t at = content.find('('); at != std::string::npos; at = content.find('(', at + 1))
    out.push_back(content.substr(at, content.find(')', at) - at + 1));
  return out;
}

class RemoveInvisibleObjectsTest : public WholeDocumentFixTest {};

TEST_F(RemoveInvisibleObjectsTest, InvisibleRunsAndUnpaintedPathsGo) {
  OpenPdf(InvisibleDocument());
  const std::string look = Render();
  ASSERT_FALSE(look.empty());
  const std::vector<std::string> strings = Strings(PageContent());
  ASSERT_EQ(strings, (std::vector<std::string>{"(visible)", "(hidden)", "(again)", "(clip)"}));
  Run(Logged(new XAVRemoveInvisibleObjects));
  EXPECT_EQ(Strings(PageContent()), (std::vector<std::string>{"(visible)", "(again)", "(clip)"})) << PageContent();
  EXPECT_EQ(Operands(PageContent(), "f").size(), 1u);
  EXPECT_EQ(Operands(PageContent(), "S").size(), 1u);
  EXPECT_EQ(Reported(kRemoveInvisibleObjectsCode), 1);
  EXPECT_TRUE(Render() == look) << "the look changed";
  EXPECT_TRUE(QpdfAccepts());

  History().Undo();
  EXPECT_EQ(Strings(PageContent()), strings) << PageContent();
  EXPECT_TRUE(Render() == look) << "the look changed";
  History().Redo();
  EXPECT_EQ(Strings(PageContent()), (std::vector<std::string>{"(visible)", "(again)", "(clip)"}));
  History().Undo();
  EXPECT_EQ(Strings(PageContent()), strings);
}

TEST_F(RemoveInvisibleObjectsTest, APathThatPaintsNothingGoes) {
  OpenPdf(OnePage("0 0 1 rg 20 20 50 50 re f 1 0 0 RG 100 20 m 180 60 l S"));
  PDPage page = PDDocAcquirePage(pd_, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  PDEPathSetPaintOp(static_cast<PDEPath>(PDEContentGetElem(content, 1)), 0);
  Run(Logged(new XAVRemoveInvisibleObjects));
  EXPECT_EQ(Reported(kRemoveInvisibleObjectsCode), 1);
  EXPECT_EQ(Operands(PageContent(), "S").size(), 0u) << PageContent();
  EXPECT_EQ(Operands(PageContent(), "f").size(), 1u);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  EXPECT_TRUE(QpdfAccepts());
  History().Undo();
  EXPECT_EQ(Operands(PageContent(), "S").size(), 1u);
}

// A selected form is an object of its own: its content is not entered.
TEST_F(RemoveInvisibleObjectsTest, ASelectedFormIsNotEntered) {
  const std::string form = "BT /F1 12 Tf 3 Tr (x) Tj ET";
  OpenPdf(OnePage("/Fm0 Do", "/XObject << /Fm0 6 0 R >> /Font << /F1 5 0 R >>",
                  {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                   Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << /Font << /F1 5 0 R >> >>",
                          form)}));
  Run(Logged(new XAVRemoveInvisibleObjects));
  // The form the page paints (a changed one would be written anew).
  const std::vector<std::string> painted = Operands(PageContent(), "Do");
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(Strings(FormContent(painted[0])), std::vector<std::string>{"(x)"});
  EXPECT_EQ(Reported(kRemoveInvisibleObjectsCode), 0);
}

TEST_F(RemoveInvisibleObjectsTest, VisibleContentIsLeftAlone) {
  OpenPdf(OnePage("0 0 1 rg 20 20 50 50 re f", "", {}));
  const std::string before = PageContent();
  Run(Logged(new XAVRemoveInvisibleObjects));
  EXPECT_EQ(PageContent(), before);
  EXPECT_EQ(Reported(kRemoveInvisibleObjectsCode), 0);
  GText name;
  XAVRemoveInvisibleObjects().GetName(name);
  EXPECT_EQ(S(name), "Remove Invisible Objects");
}

// A font that is missing and a path without any segment.
TEST_F(RemoveInvisibleObjectsTest, DamagedContentEndsCleanly) {
  OpenPdf(OnePage("BT /F9 12 Tf 3 Tr (x) Tj ET n 0 0 1 rg 20 20 50 50 re f"));
  Run(Logged(new XAVRemoveInvisibleObjects));
  History().Undo();
  EXPECT_TRUE(QpdfAccepts());
}

}  // namespace
}  // namespace whole_document_fix_test

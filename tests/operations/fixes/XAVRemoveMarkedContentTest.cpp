// Remove Marked Content and the structure part of Remove Meta-Information
// over a page whose content has marked-content points, containers with and
// without properties, nested containers, and a form XObject with a
// container of its own: the operators go, what they marked stays in
// its order and looks the same, the form's go inside the form, and undo
// brings the operators back. Optional content (/OC) is no mere mark: its
// container stays, or a layer switched off would be drawn.
#include "operations/fixes/XAVRemoveMarkedContent.h"
#include "operations/fixes/XAVRemoveMetaInformation.h"
#include "tests/operations/fixes/WholeDocumentFixFixture.h"

namespace whole_document_fix_test {
namespace {

const char* const kPageContent =
    "/OC /L1 BDC 0 0 1 rg 20 20 50 50 re f EMC "
    "/Span << /MCID 0 >> BDC 1 0 0 rg 100 100 30 30 re f /Inner BMC 0 1 0 rg 120 20 20 20 re f EMC EMC "
    "/Point MP 0.5 g 10 150 20 20 re f /Pointed << /A 1 >> DP "
    "/Fm0 Do /Empty BMC EMC";

const char* const kFormContent = "/Tag BMC 1 1 0 rg 0 0 10 10 re f EMC 0 0 0 rg 20 0 10 10 re f";

std::vector<std::string> MarkedDocument() {
  return OnePage(kPageContent, "/XObject << /Fm0 5 0 R >> /Properties << /L1 6 0 R >>",
                 {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [1 0 0 1 150 150]", kFormContent),
                  "<< /Type /OCG /Name (layer) >>"});
}

class RemoveMarkedContentTest : public WholeDocumentFixTest {
 protected:
  // The marked-content operators of a content, counted.
  static int MarkedOperators(const std::string& content) {
    int n = 0;
    for (const char* op : {"BDC", "BMC", "EMC", "MP", "DP"}) n += static_cast<int>(Operands(content, op).size());
    return n;
  }
  // The content of the form the page paints (a changed form is written
  // under a name of its own).
  std::string PaintedForm() {
    const std::vector<std::string> names = Operands(PageContent(), "Do");
    return names.size() == 1 ? FormContent(names[0]) : "";
  }
};

TEST_F(RemoveMarkedContentTest, OperatorsGoWhatTheyMarkStays) {
  OpenPdf(MarkedDocument());
  const std::string look = Render();
  ASSERT_FALSE(look.empty());
  const std::vector<std::string> colours = Operands(PageContent(), "rg");
  ASSERT_EQ(MarkedOperators(PageContent()), 10);
  ASSERT_EQ(MarkedOperators(PaintedForm()), 2);
  Run(Logged(new XAVRemoveMarkedContent));
  // The layer's BDC and EMC alone stay.
  EXPECT_EQ(MarkedOperators(PageContent()), 2) << PageContent();
  EXPECT_NE(PageContent().find("/OC"), std::string::npos) << PageContent();
  EXPECT_EQ(MarkedOperators(PaintedForm()), 0) << PaintedForm();
  // The form keeps its elements: they were not moved to the page.
  EXPECT_EQ(Operands(PaintedForm(), "rg").size(), 2u);
  EXPECT_EQ(Operands(PageContent(), "rg"), colours);
  EXPECT_TRUE(Render() == look) << "the look changed";
  EXPECT_TRUE(QpdfAccepts());

  History().Undo();
  EXPECT_EQ(MarkedOperators(PageContent()), 10) << PageContent();
  EXPECT_EQ(MarkedOperators(PaintedForm()), 2);
  EXPECT_EQ(Operands(PageContent(), "rg"), colours);
  EXPECT_TRUE(Render() == look) << "the look changed";
  History().Redo();
  EXPECT_EQ(MarkedOperators(PageContent()), 2) << PageContent();
  EXPECT_EQ(MarkedOperators(PaintedForm()), 0) << PaintedForm();
  EXPECT_TRUE(Render() == look) << "the look changed";
  History().Undo();
  EXPECT_EQ(MarkedOperators(PageContent()), 10);
}

TEST_F(RemoveMarkedContentTest, StructureInformationUnwrapsThePageContainers) {
  OpenPdf(MarkedDocument());
  const std::string look = Render();
  Run(Logged(new XAVRemoveMetaInformation(XAVRemoveMetaInformation::kStructure)));
  // The containers go but the layer's; the points are no structure and
  // stay.
  EXPECT_EQ(MarkedOperators(PageContent()), 4) << PageContent();
  EXPECT_TRUE(Render() == look) << "the look changed";
  History().Undo();
  EXPECT_EQ(MarkedOperators(PageContent()), 10);
  EXPECT_TRUE(Render() == look) << "the look changed";
}

// Marks inside a form only, and a point inside a form: undo and redo find
// the form's elements again.
TEST_F(RemoveMarkedContentTest, FormsAloneGoThroughUndoAndRedo) {
  for (const char* form : {"/P MP 0 0 1 rg 0 0 10 10 re f", "/T BMC /U BMC 0 0 1 rg 0 0 10 10 re f EMC EMC"}) {
    OpenPdf(OnePage("/Fm0 Do 1 0 0 rg 100 100 30 30 re f", "/XObject << /Fm0 5 0 R >>",
                    {Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100]", form)}));
    Run(Logged(new XAVRemoveMarkedContent));
    const std::string page = PageContent();
    const std::string after = PaintedForm();
    EXPECT_EQ(MarkedOperators(after), 0) << after;
    History().Undo();
    EXPECT_EQ(PaintedForm(), form);
    History().Redo();
    EXPECT_EQ(PageContent(), page) << form;
    EXPECT_EQ(PaintedForm(), after) << form;
    EXPECT_TRUE(QpdfAccepts());
    records_.reset();
    Close();
  }
}

TEST_F(RemoveMarkedContentTest, ContentWithoutMarksIsLeftAlone) {
  OpenPdf(OnePage("0 0 1 rg 20 20 50 50 re f"));
  const std::string before = PageContent();
  Run(Logged(new XAVRemoveMarkedContent));
  EXPECT_EQ(PageContent(), before);
  EXPECT_EQ(LastCommand()->ChangeCount(), 0);
}

// Unbalanced operators and properties that name nothing.
TEST_F(RemoveMarkedContentTest, DamagedMarksEndCleanly) {
  OpenPdf(OnePage("/A BMC /B /Missing BDC 0 0 1 rg 20 20 50 50 re f EMC EMC EMC /C DP"));
  Run(Logged(new XAVRemoveMarkedContent));
  History().Undo();
  EXPECT_TRUE(QpdfAccepts());
}

}  // namespace
}  // namespace whole_document_fix_test

// Set Paragraph Alignment run as an edit over a page with two texts: every
// text's alignment word changes, the recorded changes keep the old one and
// set it and the new one again, and undo and redo give the saved pages back.
#include "operations/actions/XAVSplitText.h"

#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAText.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

class SetParagraphAlignmentTest : public ActionTest {
 protected:
  void OpenTwoTexts() {
    OpenPdf(OnePage("BT /F1 12 Tf 10 150 Td (Left) Tj ET\nBT /F1 12 Tf 10 100 Td (More) Tj 0 -20 Td (Runs) Tj ET\n",
                    "/Font << /F1 5 0 R >>", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  }
  XAText* Text(int32_t index) {
    XAPage* page = session_->GetDocumentModel()->GetPage(0);
    return dynamic_cast<XAText*>(page->GetContent()->GetChild(index, kWholeElement));
  }
  std::vector<XAVSetParagraphAlignment*> Recorded() {
    std::vector<XAVSetParagraphAlignment*> out;
    XAEditCommand* command = LastCommand();
    for (int32_t i = 0; command != nullptr && i < command->ChangeCount(); ++i)
      if (auto* change = dynamic_cast<XAVSetParagraphAlignment*>(command->ChangeAt(i))) out.push_back(change);
    return out;
  }
};

TEST_F(SetParagraphAlignmentTest, EveryTextTakesTheAlignmentAndUndoGivesTheOldOneBack) {
  OpenTwoTexts();
  ASSERT_NE(Text(0), nullptr);
  ASSERT_NE(Text(1), nullptr);
  Text(1)->GetParagraphRecord().SetAlignment(2);
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVSetParagraphAlignment(4, true)));
  EXPECT_EQ(Text(0)->GetParagraphRecord().GetAlignment(), 4);
  EXPECT_EQ(Text(1)->GetParagraphRecord().GetAlignment(), 4);
  // One change per text (not per run), each with the alignment it had.
  const std::vector<XAVSetParagraphAlignment*> changes = Recorded();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]->GetOldAlignment(), 1);
  EXPECT_EQ(changes[1]->GetOldAlignment(), 2);
  // Undo and redo bring back the saved pages (the alignment is no part of
  // the content) ...
  const std::vector<std::string> after = AllPages();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  // ... and the recorded changes set the old and the new alignment again.
  changes[1]->RestoreOldValue(*Text(1));
  EXPECT_EQ(Text(1)->GetParagraphRecord().GetAlignment(), 2);
  changes[1]->ReapplyNewValue(*Text(1));
  EXPECT_EQ(Text(1)->GetParagraphRecord().GetAlignment(), 4);
}

TEST_F(SetParagraphAlignmentTest, TheAlignmentATextHasStillMakesAnUndoStep) {
  OpenTwoTexts();
  Run(new XAVSetParagraphAlignment(1));
  EXPECT_EQ(Recorded().size(), 2u);
  EXPECT_TRUE(History().CanUndo());
  XAVSetParagraphAlignment prototype(8);
  EXPECT_EQ(prototype.GetTypeCode(), 1107);
  EXPECT_EQ(prototype.GetObjectMask(), 0x2000u);
  EXPECT_EQ(prototype.GetListCategory(), 0);
  EXPECT_EQ(prototype.GetOldAlignment(), -1);
  GText name;
  prototype.GetName(name);
  EXPECT_EQ(S(name), "Unknown Action");
}

}  // namespace
}  // namespace action_test

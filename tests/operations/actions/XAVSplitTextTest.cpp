// Split in Characters and Split in Words run as edits over whole texts: the
// selected runs become runs of one character or word runs, the recorded
// change keeps the text as it was, and undo and redo swap it back and again.
#include <sstream>

#include "operations/actions/XAVSplitText.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

class SplitTextTest : public ActionTest {
 protected:
  // The runs shown in the saved page: one Tj (or TJ) each.
  int ShownRuns() {
    std::istringstream in(PageContent());
    int n = 0;
    for (std::string token; in >> token;) n += token == "Tj" || token == "TJ";
    return n;
  }
  void OpenText(const std::string& text) {
    OpenPdf(OnePage("BT /F1 12 Tf 10 150 Td (" + text + ") Tj ET\n", "/Font << /F1 5 0 R >>",
                    {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}));
  }
  int32_t Recorded(int32_t typeCode) {
    XAEditCommand* command = LastCommand();
    int32_t n = 0;
    for (int32_t i = 0; command != nullptr && i < command->ChangeCount(); ++i)
      if (command->ChangeAt(i)->GetTypeCode() == typeCode) ++n;
    return n;
  }
};

TEST_F(SplitTextTest, SplitInCharactersMakesOneRunPerCharacterAndUndoGivesTheRunBack) {
  OpenText("Hello");
  const std::vector<std::string> before = AllPages();
  const std::string rendered = Render();
  ASSERT_EQ(ShownRuns(), 1);
  Run(new XAVSplitInCharacters);
  EXPECT_EQ(ShownRuns(), 5);
  EXPECT_EQ(Recorded(1100), 1);
  // The text looks as it did.
  EXPECT_EQ(Render(), rendered);
  const std::vector<std::string> after = AllPages();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(ShownRuns(), 1);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
  EXPECT_EQ(ShownRuns(), 5);
}

TEST_F(SplitTextTest, SplitInWordsMakesARunPerWord) {
  OpenText("one two three");
  const std::vector<std::string> before = AllPages();
  Run(new XAVSplitInWords);
  // Where the spaces go is the text's business: at least one run per word.
  EXPECT_GE(ShownRuns(), 3);
  EXPECT_LE(ShownRuns(), 5);
  EXPECT_EQ(Recorded(1101), 1);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

TEST_F(SplitTextTest, TheCommandsAreWholeTextChangesOfNoListAndNoName) {
  XAVSplitInWords words(true);
  EXPECT_EQ(words.GetTypeCode(), 1101);
  EXPECT_TRUE(words.IsEnabled());
  EXPECT_EQ(words.GetObjectMask(), 0x2000u);
  EXPECT_EQ(words.GetKind(), kActionOperation);
  EXPECT_EQ(words.GetListCategory(), 0);
  XAVSplitInCharacters characters;
  EXPECT_EQ(characters.GetTypeCode(), 1100);
  EXPECT_FALSE(characters.IsEnabled());
  GText name;
  characters.GetName(name);
  EXPECT_EQ(S(name), "Unknown Action");
}

}  // namespace
}  // namespace action_test

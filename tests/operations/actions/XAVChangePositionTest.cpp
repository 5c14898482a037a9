// Change Position on pages written for it: moves by an offset, each object's
// reference point or the whole selection's moved to a position, measured on
// the page as poppler renders it; undo through the Change Matrix commands
// back to the saved page, redo; the older stored layout and the report.
#include "operations/actions/XAVChangePosition.h"

#include "operations/actions/XAVChangeMatrix.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "tests/operations/actions/ActionFixture.h"
#include "tests/operations/actions/MovedInk.h"

namespace action_test {
namespace {

class ChangePositionTest : public ActionTest {
 protected:
  // Runs the move and checks where the ink went, that undo gives back the
  // saved page and that redo moves it again.
  void MoveAndUndo(XAVOperation* action, const InkBox& expected) {
    const std::vector<std::string> before = AllPages();
    const InkBox inkBefore = InkOf(Render());
    Run(Logged(action));
    EXPECT_EQ(InkOf(Render()), expected);
    const std::vector<std::string> after = AllPages();
    History().Undo();
    EXPECT_EQ(AllPages(), before);
    EXPECT_EQ(InkOf(Render()), inkBefore);
    History().Redo();
    EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
    EXPECT_EQ(InkOf(Render()), expected);
  }
};

const std::string kOneSquare = "0 g 20 20 40 40 re f\n";
const std::string kTwoSquares = "0 g 20 20 10 10 re f\n0 g 50 50 10 10 re f\n";

TEST_F(ChangePositionTest, AMoveByAnOffsetMovesTheObjectByThatAmount) {
  OpenPdf(OnePage(kOneSquare));
  ASSERT_EQ(InkOf(Render()), (InkBox{20, 20, 60, 60}));
  MoveAndUndo(new XAVChangePosition(30.0, 10.0), InkBox{50, 30, 90, 70});
  EXPECT_EQ(Reported(2003), 1);
}

TEST_F(ChangePositionTest, AClipMovesWithItsObjectAndUndoAndRedoFindItsPath) {
  // The clip's rectangle is an element of the clip, not of the page's
  // content: its move is undone and redone on it, not on the square.
  OpenPdf(OnePage("q 10 10 30 30 re W n 0 g 20 20 40 40 re f Q\n"));
  ASSERT_EQ(InkOf(Render()), (InkBox{20, 20, 40, 40}));
  MoveAndUndo(new XAVChangePosition(30.0, 10.0), InkBox{50, 30, 70, 50});
}

TEST_F(ChangePositionTest, TheUndoItemsAreTheChangeMatrixCommands) {
  OpenPdf(OnePage(kTwoSquares));
  Run(new XAVChangePosition(5.0, 5.0));
  XAEditCommand* command = LastCommand();
  ASSERT_NE(command, nullptr);
  // One Change Matrix command per square; the action itself keeps nothing
  // (the edit adds its own signature restore at the end).
  int32_t moves = 0;
  for (int32_t i = 0; i < command->ChangeCount(); ++i) {
    EXPECT_NE(command->ChangeAt(i)->GetTypeCode(), 2003);
    auto* move = dynamic_cast<XAVChangeMatrix*>(command->ChangeAt(i));
    if (move == nullptr) continue;
    ++moves;
    EXPECT_EQ(move->GetTypeCode(), 1002);
    EXPECT_EQ(move->GetMode(), 1);
    EXPECT_EQ(move->GetValue(), 1002);
  }
  EXPECT_EQ(moves, 2);
}

TEST_F(ChangePositionTest, EachObjectsLowerLeftCornerGoesToThePosition) {
  OpenPdf(OnePage(kOneSquare));
  MoveAndUndo(new XAVChangePosition(1, 100, 100, true), InkBox{100, 100, 140, 140});
}

TEST_F(ChangePositionTest, TheSelectionMovedAsAWholeKeepsItsObjectsApart) {
  OpenPdf(OnePage(kTwoSquares));
  // The selection spans 20..60; its centre 40, 40 goes to 100, 100.
  MoveAndUndo(new XAVChangePosition(0, 100, 100, false), InkBox{80, 80, 120, 120});
}

TEST_F(ChangePositionTest, EachObjectCentredOnThePositionLandsOnTheSamePlace) {
  OpenPdf(OnePage(kTwoSquares));
  MoveAndUndo(new XAVChangePosition(0, 100, 100, true), InkBox{95, 95, 105, 105});
}

TEST_F(ChangePositionTest, ThePositionIsMeasuredFromTheMediaBoxCorner) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [-50 -50 150 150] /Contents 4 0 R >>", Stream("", kOneSquare)});
  // The corner -50, -50 is the image's lower left pixel; the square's upper
  // right corner goes to -50 + 120.
  MoveAndUndo(new XAVChangePosition(4, 120, 120, true), InkBox{80, 80, 120, 120});
}

TEST_F(ChangePositionTest, CornersAreMeantAsTheRotatedPageShowsThem) {
  OpenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Rotate 90 /Contents 4 0 R >>",
           Stream("", "0 g 20 120 40 40 re f\n")});
  // The square's lower left corner as shown goes to the page's lower left
  // corner as shown (in page space both are other corners).
  MoveAndUndo(new XAVChangePosition(1, 0, 0, true), InkBox{0, 0, 40, 40});
}

TEST_F(ChangePositionTest, StoredSettingsAndTheOlderLayout) {
  OpenPdf(OnePage(kOneSquare));
  CosDoc cos = PDDocGetCosDoc(pd_);
  XAVPropertyDictionary stored(CosNewDict(cos, false, 8));
  XAVChangePosition(3, 12.5, 7.0, true).WriteProperties(stored, nullptr);
  XAVChangePosition read(0.0, 0.0);
  read.ReadProperties(stored, nullptr);
  EXPECT_TRUE(read.IsMoveTo());
  EXPECT_EQ(read.GetReferencePoint(), 3);
  EXPECT_TRUE(read.IsIndividual());

  struct OldCase {
    int32_t mode;
    bool moveTo;
    int32_t point;
  };
  for (const OldCase& c : {OldCase{0, true, 2}, OldCase{1, true, 4}, OldCase{2, true, 0}, OldCase{3, true, 1},
                           OldCase{4, true, 3}, OldCase{5, false, 1}}) {
    XAVPropertyDictionary old(CosNewDict(cos, false, 4));
    old.SetInt(1, c.mode);
    old.SetReal(2, 3.0);
    old.SetReal(3, 4.0);
    XAVChangePosition action(7, 0, 0, false);
    action.ReadProperties(old, nullptr);
    EXPECT_EQ(action.IsMoveTo(), c.moveTo) << c.mode;
    EXPECT_EQ(action.GetReferencePoint(), c.point) << c.mode;
    EXPECT_TRUE(action.IsIndividual());
  }
}

TEST_F(ChangePositionTest, AnOldMoveByLoadsAsTheOffsetOfItsPoint) {
  OpenPdf(OnePage(kOneSquare));
  XAVPropertyDictionary old(CosNewDict(PDDocGetCosDoc(pd_), false, 4));
  old.SetInt(1, 5);
  old.SetReal(2, 10.0);
  old.SetReal(3, -10.0);
  auto* action = new XAVChangePosition(0, 0, 0, false);
  action->ReadProperties(old, nullptr);
  MoveAndUndo(action, InkBox{30, 10, 70, 50});
}

TEST_F(ChangePositionTest, TheReportCountsTheMovedObjects) {
  OpenPdf(OnePage(kTwoSquares));
  Run(Logged(new XAVChangePosition(1.0, 1.0)));
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 2003, 0);
  XAVChangePosition().Report(record, writer);
  ASSERT_EQ(writer.GetFixedLines().Count(), 1);
  EXPECT_NE(S(writer.GetFixedLines()[0]).find("Moved object (2x)"), std::string::npos);
}

}  // namespace
}  // namespace action_test

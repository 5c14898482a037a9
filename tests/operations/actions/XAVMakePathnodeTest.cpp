// Make Pathnode Straight and Make Pathnode Curved run as edits over the
// whole document: only the sub-path in node editing changes, the segment at
// its selected anchor becomes a line or a curve, and undo and redo give the
// saved page back and again. A sub-path without a selected anchor of the
// needed kind keeps its data.
#include "operations/actions/XAVMakePathnode.h"

#include "pdfmodel/elements/XAContent.h"
#include "pdfmodel/elements/XADocument.h"
#include "pdfmodel/elements/XAPage.h"
#include "pdfmodel/elements/XAPath.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/operations/actions/ActionFixture.h"

namespace action_test {
namespace {

class MakePathnodeTest : public ActionTest {
 protected:
  // The first sub-path of the page's path at the index, in the session's
  // model of the shown page.
  XASubPath* SubPath(int32_t index) {
    XAPage* page = session_->GetDocumentModel()->GetPage(0);
    if (page == nullptr || page->GetContent() == nullptr) return nullptr;
    XAElement* path = page->GetContent()->GetChild(index, kWholeElement);
    if (path == nullptr) return nullptr;
    return dynamic_cast<XASubPath*>(path->GetPartCount() > 0 ? path->GetPart(0) : path);
  }
  // Node editing on the path at the index with the anchor at the offset
  // selected (no anchor for -1).
  XAPathNodeEditor& Edit(int32_t index, ASInt32 anchor) {
    XASubPath* subPath = SubPath(index);
    EXPECT_NE(subPath, nullptr);
    XAPathNodeEditor& editor = *subPath->BeginNodeEditing();
    editor.ResetNodeLists();
    if (anchor >= 0) editor.SelectAnchor(anchor);
    return editor;
  }
  void TearDown() override {
    for (int32_t i = 0; i < 4; ++i)
      if (XASubPath* subPath = session_ ? SubPath(i) : nullptr) subPath->EndNodeEditing();
    ActionTest::TearDown();
  }
  // The changes of the type code the last edit recorded for undo.
  int32_t Recorded(int32_t typeCode) {
    XAEditCommand* command = LastCommand();
    int32_t n = 0;
    for (int32_t i = 0; command != nullptr && i < command->ChangeCount(); ++i)
      if (command->ChangeAt(i)->GetTypeCode() == typeCode) ++n;
    return n;
  }
};

struct NodeCase {
  const char* name;
  const char* content;
  ASInt32 anchor;
  bool straight;
  const char* expected;
};

class MakePathnodeCaseTest : public MakePathnodeTest, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(MakePathnodeCaseTest, TheSegmentChangesAndUndoAndRedoGiveBothPagesBack) {
  const NodeCase& c = GetParam();
  OpenPdf(OnePage(c.content));
  const std::vector<std::string> before = AllPages();
  Edit(0, c.anchor);
  XAVOperation* action = c.straight ? static_cast<XAVOperation*>(Logged(new XAVMakePathnodeStraight))
                                    : static_cast<XAVOperation*>(Logged(new XAVMakePathnodeCurved));
  const int32_t code = action->GetTypeCode();
  Run(action);
  const std::vector<std::string> after = AllPages();
  EXPECT_NE(PageContent().find(c.expected), std::string::npos) << PageContent();
  EXPECT_EQ(Recorded(code), 1);
  XAEditCommand* command = LastCommand();
  ASSERT_NE(command, nullptr);
  SubPath(0)->EndNodeEditing();
  // Undo and redo reach a sub-path without the tool's editor.
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(AllPages(), after);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, MakePathnodeCaseTest,
    ::testing::Values(
        // moveto (12 bytes), then the curve whose anchor is at 12 + 20.
        NodeCase{"CurveToLine", "0 0 m 10 20 30 40 50 60 c S", 32, true, "0 0 m\n50 60 l"},
        // The v form: one stored control point, anchor at 12 + 12.
        NodeCase{"VCurveToLine", "0 0 m 30 40 50 60 v S", 24, true, "0 0 m\n50 60 l"},
        NodeCase{"YCurveToLine", "0 0 m 10 20 50 60 y S", 24, true, "0 0 m\n50 60 l"},
        // The line (0, 0) to (3, 6): control points at a third and two thirds.
        NodeCase{"LineToCurve", "0 0 m 3 6 l S", 16, false, "0 0 m\n1 2 2 4 3 6 c"}),
    [](const ::testing::TestParamInfo<NodeCase>& info) { return info.param.name; });

TEST_F(MakePathnodeTest, TheRecordHoldsTheCurveBeforeTheChange) {
  OpenPdf(OnePage("0 0 m 10 20 30 40 50 60 c S"));
  Edit(0, 32);
  XAVMakePathnodeStraight action;
  action.SaveOldValue(*SubPath(0));
  const PathNodeRef& record = action.GetNodeRecord();
  EXPECT_EQ(record.offset, 12);
  EXPECT_EQ(record.kind, 2);
  EXPECT_EQ(record.control1.h, 10 * 65536);
  EXPECT_EQ(record.control2.v, 40 * 65536);
  EXPECT_EQ(record.end.h, 50 * 65536);
  EXPECT_EQ(action.GetListCategory(), 0);
  EXPECT_EQ(action.GetObjectMask(), 0x802u);
  GText text;
  action.GetDescription(text);
  EXPECT_EQ(S(text), "Make Pathnode Straight");
  XAVMakePathnodeCurved curved;
  curved.GetDescription(text);
  EXPECT_EQ(S(text), "Make Pathnode Curved");
  curved.GetName(text);
  EXPECT_EQ(S(text), "Unknown Action");
}

// The curve found on the first path must not be applied at its offset to
// the second one, where no anchor is selected: there the offset falls on
// other data.
TEST_F(MakePathnodeTest, APathWithoutASelectedNodeOfTheKindKeepsItsData) {
  OpenPdf(OnePage("0 0 m 10 20 30 40 50 60 c S\n100 100 m 130 130 140 140 150 100 c 160 100 l S"));
  Edit(0, 32);
  Edit(1, -1);
  Run(Logged(new XAVMakePathnodeStraight));
  const std::string content = PageContent();
  EXPECT_NE(content.find("0 0 m\n50 60 l"), std::string::npos) << content;
  EXPECT_NE(content.find("130 130 140 140 150 100 c"), std::string::npos) << content;
  EXPECT_EQ(Recorded(1087), 1);
}

TEST_F(MakePathnodeTest, ALineNodeSelectedForTheStraightCommandChangesNothing) {
  OpenPdf(OnePage("0 0 m 3 6 l S"));
  const std::vector<std::string> before = AllPages();
  Edit(0, 16);
  Run(Logged(new XAVMakePathnodeStraight));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Recorded(1087), 0);
}

TEST_F(MakePathnodeTest, PathsOutsideNodeEditingAreLeftAlone) {
  OpenPdf(OnePage("0 0 m 10 20 30 40 50 60 c S"));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVMakePathnodeStraight));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Recorded(1087), 0);
}

TEST_F(MakePathnodeTest, WithoutTheLogFlagTheChangeIsMadeAndUndone) {
  OpenPdf(OnePage("0 0 m 3 6 l S"));
  const std::vector<std::string> before = AllPages();
  Edit(0, 16);
  Run(new XAVMakePathnodeCurved);
  EXPECT_NE(AllPages(), before);
  EXPECT_EQ(Recorded(1088), 1);
  SubPath(0)->EndNodeEditing();
  History().Undo();
  EXPECT_EQ(AllPages(), before);
}

// The editor's own changes refuse offsets that are no record of the kind.
TEST_F(MakePathnodeTest, TheEditorRefusesOffsetsOfOtherData) {
  OpenPdf(OnePage("0 0 m 10 20 30 40 50 60 c S"));
  XAPathNodeEditor editor(SubPath(0)->GetHostPath());
  const std::vector<std::string> before = AllPages();
  EXPECT_FALSE(editor.MakeSegmentStraight(0));   // a moveto
  EXPECT_FALSE(editor.MakeSegmentStraight(16));  // inside the curve's points
  EXPECT_FALSE(editor.MakeSegmentStraight(400));
  EXPECT_FALSE(editor.RestoreLineSegment(-4));
  PathNodeRef unset;
  EXPECT_FALSE(editor.MakeSegmentCurved(unset));
  EXPECT_FALSE(editor.RestoreCurveSegment(unset));
  EXPECT_EQ(AllPages(), before);
}

}  // namespace
}  // namespace action_test

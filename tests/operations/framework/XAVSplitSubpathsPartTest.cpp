// The record of a split path on a real page: the split-off piece goes right
// after the changed path, marked; undo takes it out and redo puts it back,
// and the page's saved content follows exactly; an unselected path is left
// alone; the record runs after the process-wide item counter.
#include "operations/framework/XAVSplitSubpathsPart.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/cos/CosPathData.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

class SplitPartTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // One path of two sub-paths and a second path.
    OpenTree("0 0 10 10 re 50 50 20 20 re f 100 100 5 5 re f");
    ASSERT_EQ(tree->GetCount(), 2);
    piece = ExtractSubPath(static_cast<PDEPath>(At(0).GetHostElement()), 1);
    ASSERT_NE(piece, nullptr);
    edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
    edit->SetElementFinder([this](int32_t pageIndex, const GArray<int32_t>& a, const GArray<int32_t>&,
                                  const GArray<int32_t>&) -> XAElement* {
      return pageIndex == 0 && a.Count() == 1 && a[0] >= 0 && a[0] < tree->GetCount() ? tree->Children().At(a[0])
                                                                                        : nullptr;
    });
    XAEditContext::SetCurrent(edit.get());
  }
  void TearDown() override {
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    if (piece != nullptr) PDERelease(piece);
    FrameworkTest::TearDown();
  }
  // The bounding boxes of the host elements of the page, in order.
  std::vector<std::vector<int>> Boxes() {
    std::vector<std::vector<int>> out;
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
      ASFixedRect r{};
      PDEElementGetBBox(PDEContentGetElem(content, i), &r);
      out.push_back({FixedToInt(r.left), FixedToInt(r.bottom), FixedToInt(r.right), FixedToInt(r.top)});
    }
    return out;
  }
  // The content stream the page gets when its content is written back.
  std::string Written() {
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    return Bytes(CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents")));
  }
  static int FixedToInt(ASFixed f) { return static_cast<int>(f / 65536); }

  PDEPath piece = nullptr;
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(SplitPartTest, ThePieceGoesAfterThePathAndUndoAndRedoFollowExactly) {
  const auto before = Boxes();
  const std::string original = Written();
  At(0).PushBit(true);
  XAVSplitSubpathsPart part(reinterpret_cast<PDEElement>(piece));
  part.SetTypeCode(1086);
  At(0).AcceptExecute(part);
  const auto split = std::vector<std::vector<int>>{before[0], {50, 50, 70, 70}, before[1]};
  EXPECT_EQ(Boxes(), split);
  ASSERT_EQ(tree->GetCount(), 3);
  EXPECT_TRUE(At(1).GetFlag4());
  EXPECT_FALSE(At(0).GetFlag4());
  const std::string changed = Written();
  EXPECT_NE(changed, original);

  ASSERT_EQ(edit->RecordedCount(), 1);
  XAVOperation* record = edit->RecordedAt(0);
  EXPECT_EQ(record->GetTypeCode(), 1086);
  EXPECT_EQ(record->GetChangePage(), 0);
  EXPECT_EQ(record->GetTargetDepth(), 1);
  EXPECT_EQ(record->GetTargetIndexA(0), 0);
  record->UndoChange();
  EXPECT_EQ(Boxes(), before);
  EXPECT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(Written(), original);
  record->RedoChange();
  EXPECT_EQ(Boxes(), split);
  EXPECT_EQ(Written(), changed);
  record->UndoChange();
  EXPECT_EQ(Written(), original);
}

TEST_F(SplitPartTest, AnUnselectedPathIsLeftAlone) {
  At(0).PushBit(false);
  XAVSplitSubpathsPart part(reinterpret_cast<PDEElement>(piece));
  At(0).AcceptExecute(part);
  EXPECT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(edit->RecordedCount(), 0);
}

TEST_F(SplitPartTest, TheItemCounterRunsFirstAndClearsTheMarks) {
  XAVSplitSubpathsPart part(nullptr);
  EXPECT_EQ(part.GetKind(), 2);
  EXPECT_EQ(part.GetListCategory(), 3);
  EXPECT_EQ(part.GetObjectMask(), 0x2600u);
  EXPECT_TRUE(part.WalkBackwards());
  std::unique_ptr<GPtrArray> deps(part.GetDependencies());
  ASSERT_EQ(deps->Count(), 2);
  EXPECT_EQ((*deps)[0], GetItemCounter());
  // The list holds operations: the sequence reads each entry as one.
  EXPECT_EQ((*deps)[1], static_cast<XAVOperation*>(&part));
  EXPECT_EQ(static_cast<XAVOperation*>((*deps)[1])->GetObjectMask(), 0x2600u);
  At(1).SetFlag4(true);
  tree->AcceptExecute(*GetItemCounter());
  EXPECT_FALSE(At(1).GetFlag4());
}

}  // namespace

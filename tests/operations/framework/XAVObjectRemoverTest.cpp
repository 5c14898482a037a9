// Removing selected elements on a real page: the element leaves its holder,
// the edit keeps a record whose undo puts an equal element back at the same
// place and whose redo takes it out again, so the written page content comes
// back byte for byte; a path of a clip shared by elements leaves the clip.
#include "operations/framework/XAVObjectRemover.h"

#include "operations/framework/XAEditContext.h"
#include "pdfmodel/elements/XAClip.h"
#include "pdfmodel/elements/XAElementMap.h"
#include "tests/operations/framework/FrameworkFixture.h"

namespace {

// A content that walks each child's clip before the child, as a page's
// content does, so that the map's index lists the clips.
class ClippedContent : public TestContent {
 public:
  using TestContent::TestContent;
  void AcceptExecute(XANodeVisitor& visitor) override {
    visitor.ExecuteContent(*this);
    GetElementMap()->PushVisitMark();
    for (int i = 0; i < Children().Count(); ++i) {
      if (XAClip* clip = Children().At(i)->GetClip()) clip->AcceptExecute(visitor);
      Children().At(i)->AcceptExecute(visitor);
    }
    GetElementMap()->PopVisitMark();
  }
};

class ObjectRemoverTest : public FrameworkTest {
 protected:
  void Publish() {
    edit = std::make_unique<XAEditContext>(pageDoc, 0, page, content, std::vector<XAElement*>{});
    edit->SetPageFinder([this](int32_t index) -> XANode* { return index == 0 ? tree.get() : nullptr; });
    edit->SetShownPage(0);
    XAEditContext::SetCurrent(edit.get());
  }
  void TearDown() override {
    XAEditContext::SetCurrent(nullptr);
    edit.reset();
    FrameworkTest::TearDown();
  }
  std::string Written() {
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    return Bytes(CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents")));
  }
  std::unique_ptr<XAEditContext> edit;
};

TEST_F(ObjectRemoverTest, ASelectedElementGoesAndUndoAndRedoFollowExactly) {
  OpenTree("0 0 10 10 re f 0 0 1 rg 20 20 10 10 re f 40 40 10 10 re f");
  Publish();
  const std::string original = Written();
  for (int i = 0; i < 3; ++i) At(i).PushBit(i == 1);
  XAVObjectRemover remover;
  tree->AcceptExecute(remover);
  ASSERT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(PDEContentGetNumElems(content), 2);
  const std::string removed = Written();
  EXPECT_EQ(removed.find("20 20 10 10 re"), std::string::npos) << removed;
  ASSERT_EQ(edit->RecordedCount(), 1);
  auto* record = dynamic_cast<XAVObjectRemover*>(edit->RecordedAt(0));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetPositions().Count(), 1);
  EXPECT_EQ(record->GetPositions()[0], 1);
  EXPECT_EQ(record->GetChangePage(), 0);
  // The shown page is redrawn where the element was.
  ASSERT_EQ(edit->GetRedrawAreas().size(), 2u);
  EXPECT_EQ(edit->GetRedrawAreas()[0], (std::vector<double>{20, 20, 30, 30}));
  record->UndoChange();
  EXPECT_EQ(tree->GetCount(), 3);
  EXPECT_EQ(Written(), original);
  record->RedoChange();
  EXPECT_EQ(Written(), removed);
  record->UndoChange();
  EXPECT_EQ(Written(), original);
}

TEST_F(ObjectRemoverTest, AnUnselectedElementStays) {
  OpenTree("0 0 10 10 re f 20 20 10 10 re f");
  Publish();
  for (int i = 0; i < 2; ++i) At(i).PushBit(false);
  XAVObjectRemover remover;
  tree->AcceptExecute(remover);
  EXPECT_EQ(tree->GetCount(), 2);
  EXPECT_EQ(edit->RecordedCount(), 0);
}

TEST_F(ObjectRemoverTest, APathOfASharedClipLeavesTheClipAndComesBack) {
  OpenPage("", "q 0 0 50 50 re W n 0 0 100 100 re f 10 10 5 5 re f Q");
  tree = std::make_unique<ClippedContent>(content, 0);
  TestFactory factory;
  tree->BuildChildren(factory);
  ASSERT_EQ(tree->GetCount(), 2);
  XAClip* clip = At(0).GetClip();
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->GetCount(), 1);
  Publish();
  PDEClip host = clip->GetHostClipObject();
  XAElement* clipPath = clip->Children().At(0);
  clipPath->PushBit(true);
  XAVObjectRemover remover;
  clipPath->AcceptExecute(remover);
  EXPECT_EQ(PDEClipGetNumElems(host), 0);
  EXPECT_EQ(clip->GetCount(), 0);
  ASSERT_EQ(edit->RecordedCount(), 1);
  auto* record = dynamic_cast<XAVObjectRemover*>(edit->RecordedAt(0));
  ASSERT_EQ(record->GetHolderIndexes().Count(), 1);
  EXPECT_LT(record->GetHolderIndexes()[0], 0);  // a clip: a mapped container
  record->UndoChange();
  ASSERT_EQ(PDEClipGetNumElems(host), 1);
  ASSERT_EQ(clip->GetCount(), 1);
  ASFixedRect box{};
  PDEElementGetBBox(PDEClipGetElem(host, 0), &box);
  EXPECT_EQ(box.right, 50 * 65536);
  EXPECT_EQ(box.top, 50 * 65536);
  SaveAndRender();
  EXPECT_EQ(GrayAt(25, 25), 0);
  EXPECT_EQ(GrayAt(75, 75), 255);  // clipped again
}

TEST_F(ObjectRemoverTest, APathHeldByNestedClipsLeavesBothAndComesBackToBoth) {
  // The inner clip holds the outer clip's path and its own.
  OpenPage("", "q 0 0 50 50 re W n 0 0 100 100 re f q 10 10 30 30 re W n 0 0 100 100 re f Q Q");
  tree = std::make_unique<ClippedContent>(content, 0);
  TestFactory factory;
  tree->BuildChildren(factory);
  ASSERT_EQ(tree->GetCount(), 2);
  XAClip* outer = At(0).GetClip();
  XAClip* inner = At(1).GetClip();
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(outer, inner);
  ASSERT_EQ(inner->GetCount(), 2);
  XAElement* shared = outer->Children().At(0);
  ASSERT_EQ(inner->Children().IndexOf(shared), 0);
  Publish();
  shared->PushBit(true);
  XAVObjectRemover remover;
  shared->AcceptExecute(remover);
  EXPECT_EQ(outer->GetCount(), 0);
  EXPECT_EQ(inner->GetCount(), 1);
  ASSERT_EQ(edit->RecordedCount(), 1);
  auto* record = dynamic_cast<XAVObjectRemover*>(edit->RecordedAt(0));
  ASSERT_EQ(record->GetHolderIndexes().Count(), 2);
  record->UndoChange();
  ASSERT_EQ(outer->GetCount(), 1);
  ASSERT_EQ(inner->GetCount(), 2);
  EXPECT_EQ(PDEClipGetNumElems(outer->GetHostClipObject()), 1);
  EXPECT_EQ(PDEClipGetNumElems(inner->GetHostClipObject()), 2);
  // The path is back first in the inner clip, before the inner path.
  ASFixedRect box{};
  PDEElementGetBBox(PDEClipGetElem(inner->GetHostClipObject(), 0), &box);
  EXPECT_EQ(box.right, 50 * 65536);
  record->RedoChange();
  EXPECT_EQ(outer->GetCount(), 0);
  EXPECT_EQ(inner->GetCount(), 1);
}

}  // namespace

// The current selection of the sessions: its kind test over the selected
// elements, and what a locked selection posts.
#include "session/XASelection.h"

#include "pdfmodel/elements/XAShadingElement.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {

// A page of a filled rectangle and a shading.
class XASelectionTest : public ShadingTest {
 protected:
  void SetUp() override {
    ShadingTest::SetUp();
    OpenRectangleAndShadingPage();
  }
  void TearDown() override {
    XASelection::Post(nullptr);
    ShadingTest::TearDown();
  }
};

TEST_F(XASelectionTest, SelectionAnswersOnlyWhenEveryElementHasTheKind) {
  EXPECT_EQ(XASelection::HasKind(kElementKind), nullptr);  // nothing posted
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  XAShadingElement shading(Element(1));
  XASelection selection;
  GPtrArray list;
  list.Append(&path);
  list.Append(&shading);
  selection.SetList(list);
  EXPECT_EQ(XASelection::HasKind(kElementKind), &selection);
  EXPECT_EQ(XASelection::HasKind(kShadingElementKind), nullptr);
  EXPECT_TRUE(shading.IsKindOf(kElementKind));
  EXPECT_FALSE(shading.IsKindOf(0x8000));

  selection.Lock();  // a locked selection posts nothing
  selection.Clear();
  EXPECT_EQ(XASelection::GetCurrentRaw(), &selection);
  selection.Unlock();
  selection.Notify();
  EXPECT_EQ(XASelection::GetCurrentRaw(), &selection);
  EXPECT_EQ(XASelection::GetCurrent(), nullptr);  // empty
  EXPECT_EQ(XASelection::HasKind(kElementKind), nullptr);
}

}  // namespace

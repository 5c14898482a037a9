// The current selection of the sessions: its kind test over the selected
// elements, and what a locked selection posts.
#include "session/XASelection.h"

#include "pdfmodel/elements/XAShadingElement.h"
#include "pdfmodel/elements/XASubPath.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {

// A filled rectangle (0, 0, 100, 50) and an axial shading.
class XASelectionTest : public ShadingTest {
 protected:
  void SetUp() override {
    ShadingTest::SetUp();
    OpenPage("/Shading << /Sh0 5 0 R >>", "0 0 100 50 re f /Sh0 sh",
             {"<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] "
              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >>"});
    ASSERT_EQ(PDEContentGetNumElems(content), 2);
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

// Container views built from layout text: content origins, scrolling with
// its clamps, the overhang rule, draw offsets, and mouse presses.
#include "ui/toolkit/View.h"

#include <gtest/gtest.h>

#include "tests/ui/ToolkitTree.h"
#include "ui/toolkit/ValueControls.h"

namespace {

class ViewTest : public ToolkitTree {
 protected:
  void SetUp() override {
    ToolkitTree::SetUp();
    Build(
        "View 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
        "  SubView 910 0\n"
        "    Frame 200 50 150 100\n"
        "    ImageSize 150 400\n"
        "    ScrollInfo 0 30 10 10\n"
        "    SubPanes\n"
        "      Caption 911\n        Frame 10 20 100 30\n      EndCaption\n"
        "      CheckBox 912\n        Frame 10 40 100 16\n        Bindings biTop\n      EndCheckBox\n"
        "    EndSubView\n"
        "  SubView 920 0\n"
        "    Frame 0 100 100 200\n"
        "    ImageSize 100 400\n"
        "    Attributes atReconcileOverhang\n"
        "  EndSubView\n"
        "EndView\n");
  }
  static std::pair<int32_t, int32_t> Scroll(View& view) {
    int32_t x = 0, y = 0;
    view.GetScrollPosition(x, y);
    return {x, y};
  }
};

TEST_F(ViewTest, ChildrenLieAtTheContentOriginAndMoveWithTheContent) {
  View& view = Get<View>(910);
  EXPECT_EQ(Scroll(view), std::make_pair(0, 30));
  UIViewObject& caption = *root->FindById(911);
  // The content starts 30 above the view's top: 50 - 30 + 20.
  EXPECT_EQ(caption.GetX(), 210);
  EXPECT_EQ(caption.GetY(), 40);
  view.ScrollTo(0, 100, false);
  EXPECT_EQ(Scroll(view), std::make_pair(0, 100));
  EXPECT_EQ(caption.GetY(), -30);
  // Bound to its top, the box stays where it was.
  EXPECT_EQ(root->FindById(912)->GetY(), 60);
  // Moving the view moves its content and children with it.
  view.MoveBy(5, 0);
  EXPECT_EQ(caption.GetX(), 215);
  EXPECT_EQ(Scroll(view), std::make_pair(0, 100));
}

TEST_F(ViewTest, ClampedScrollingOpensNoGap) {
  View& view = Get<View>(910);
  view.ScrollTo(0, 0, false);
  EXPECT_FALSE(view.ScrollByClamped(0, -10, false));  // already at the top
  EXPECT_TRUE(view.ScrollByClamped(0, 500, false));
  EXPECT_EQ(Scroll(view), std::make_pair(0, 300));  // 400 of content in 100
  EXPECT_FALSE(view.ScrollByClamped(0, 10, false));
  // The content covers the view exactly across: nothing moves.
  EXPECT_FALSE(view.ScrollByClamped(20, 0, false));
  EXPECT_EQ(Scroll(view), std::make_pair(0, 300));
}

TEST_F(ViewTest, AShrinkingContentScrollsBackWithTheOverhangRule) {
  View& view = Get<View>(920);
  view.ScrollTo(0, 150, false);
  view.SetImageSize(100, 300, false);
  EXPECT_EQ(Scroll(view), std::make_pair(0, 100));
  view.SetImageSize(100, 120, false);
  EXPECT_EQ(Scroll(view), std::make_pair(0, 0));
  // Without the rule the position stays.
  View& plain = Get<View>(910);
  plain.ScrollTo(0, 250, false);
  plain.SetImageSize(150, 200, false);
  EXPECT_EQ(Scroll(plain), std::make_pair(0, 250));
}

TEST_F(ViewTest, DrawOffsetsStayWithinWhatADeviceContextTakes) {
  View& view = Get<View>(920);
  int16_t dx = 0, dy = 0;
  view.ScrollTo(20000, 0, false);
  view.GetDrawOffset(dx, dy);
  EXPECT_EQ(dx, 20000 & 0x3FFF);
  view.ScrollTo(-40000, 0, false);
  view.GetDrawOffset(dx, dy);
  EXPECT_EQ(dx, -32768);
  // The clip is the frame within the window's.
  const UIRect16 clip = Get<View>(910).GetClipRect();
  EXPECT_EQ(clip.left, 200);
  EXPECT_EQ(clip.top, 50);
  EXPECT_EQ(clip.right, 350);
  EXPECT_EQ(clip.bottom, 150);
}

TEST_F(ViewTest, PressesReachTheTopmostEnabledChildAndCountDoubleClicks) {
  CheckBox& box = Get<CheckBox>(912);
  UIKeyMessage press;
  press.message = WM_LBUTTONDOWN;
  press.x = static_cast<int16_t>(box.GetX() + 2);
  press.y = static_cast<int16_t>(box.GetY() + 2);
  press.time = 1000;
  root->OnMouseDown(press);
  EXPECT_EQ(box.GetValue(), 1);
  EXPECT_EQ(UIViewObject::GetClickCount(), 1);
  press.time = 1200;
  root->OnMouseDown(press);
  EXPECT_EQ(UIViewObject::GetClickCount(), 2);
  EXPECT_EQ(box.GetValue(), 0);
  // Too late for a double click.
  press.time = 5000;
  root->OnMouseDown(press);
  EXPECT_EQ(UIViewObject::GetClickCount(), 1);
  // Another object restarts the count.
  UIViewObject& caption = *root->FindById(911);
  press.x = static_cast<int16_t>(caption.GetX() + 1);
  press.y = static_cast<int16_t>(caption.GetY() + 1);
  press.time = 5100;
  root->OnMouseDown(press);
  EXPECT_EQ(UIViewObject::GetClickCount(), 1);
  // A disabled box takes no press.
  box.Disable();
  press.x = static_cast<int16_t>(box.GetX() + 2);
  press.y = static_cast<int16_t>(box.GetY() + 2);
  root->OnMouseDown(press);
  EXPECT_EQ(box.GetValue(), 1);
}

}  // namespace

namespace {

// A window that records what its views ask of the window system, and
// views that record their drawing.
class RecordingWindow : public View {
 public:
  RecordingWindow(const int32_t* tags, int32_t id) : View(kClassWindow, tags, id) {}
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new RecordingWindow(tags, id); }
  void InvalidateRect(const UIRect16& area) override { invalidated.push_back(area); }
  bool SetDrawingState(int16_t, int16_t, const UIRect16&) override { return true; }
  std::vector<UIRect16> invalidated;
};

std::vector<int32_t> gDrawn;

class DrawnView : public View {
 public:
  DrawnView(const int32_t* tags, int32_t id) : View(kClassView, tags, id) {}
  static UIViewObject* Create(const int32_t* tags, int32_t id) { return new DrawnView(tags, id); }
  void Draw() override { gDrawn.push_back(GetId()); }
};

class ViewDrawingTest : public ToolkitTree {};

TEST_F(ViewDrawingTest, HidingInvalidatesOnceAndRedrawingDrawsWithinTheArea) {
  RegisterControlFactory(kClassWindow, &RecordingWindow::Create);
  RegisterControlFactory(kClassView, &DrawnView::Create);
  Build(
      "Window 900 GUIEnglish\nFrame 0 0 400 300\nSubPanes\n"
      "  SubView 10 0\n    Frame 10 10 100 100\n    SubPanes\n"
      "      SubView 11 0\n        Frame 0 0 50 50\n      EndSubView\n"
      "      SubView 12 0\n        Frame 50 50 100 100\n      EndSubView\n"
      "    EndSubView\n"
      "  SubView 20 0\n    Frame 200 10 100 100\n  EndSubView\n"
      "EndWindow\n");
  auto& window = dynamic_cast<RecordingWindow&>(*root);
  UIViewObject& view = *root->FindById(10);
  window.invalidated.clear();
  view.Hide();
  ASSERT_EQ(window.invalidated.size(), 1u);
  EXPECT_EQ(window.invalidated[0].left, 10);
  EXPECT_EQ(window.invalidated[0].right, 110);
  EXPECT_EQ(root->FindById(11)->GetVisibleState(), kStateLatent);
  view.Show();
  // The child sticking out of its view is drawn only within the view.
  EXPECT_EQ(root->FindById(12)->GetClipRect().right, 110);
  gDrawn.clear();
  root->Redraw(UIRect16{0, 0, 150, 150});
  EXPECT_EQ(gDrawn, (std::vector<int32_t>{10, 11, 12}));
  gDrawn.clear();
  root->Redraw(UIRect16{});
  EXPECT_EQ(gDrawn, (std::vector<int32_t>{10, 11, 12, 20}));
  EXPECT_TRUE(root->GetUpdateRect().IsEmpty());  // only while drawing
}

}  // namespace

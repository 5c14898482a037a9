/*
 * Tests page views on fake documents made of nothing but page boxes, with an aperture of 800 by
 * 1000 device pixels. Calls go in through the AV functions, and the outcome is read from their
 * results, from the host's own record of the view, or from gCalls, where the notification
 * callbacks log in order. Several functions exist in a 16-bit form and a wider Ex form, and both
 * must agree wherever the numbers fit. Mouse input is scripted by queueing samples before a drag
 * call consumes them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "binding/HostFrame.h"
#include "tests/platform/host/HostAppFixture.h"
#include "tests/platform/host/HostTestObjects.h"

namespace {
// Box order is left, bottom, right, top, then rotation: 612 by 792 points from the origin.
HostPageBox Letter(int rotate = 0) { return {0, 0, 612, 792, rotate}; }

void OnChanged(AVPageView, ASInt16 flags, void*) { Called("changed " + std::to_string(flags)); }
void OnDrawn(AVPageView, void*) { Called("drawn"); }

class PageViewTest : public HostAppTest {
 protected:
  // Adds a new fake document on each call, so a loop may open one view per case.
  AVPageView Open(std::vector<HostPageBox> pages) { return AVDocGetPageView(OpenFake(std::move(pages))); }
};
}  // namespace

TEST_F(PageViewTest, PagePointsMapToDeviceUnderRotationAndZoom) {
  struct Case {
    HostPageBox box;
    double zoom;
    ASInt32 x, y;  // the device point of page point (100, 700)
  };
  // Device y runs downwards. For (100, 700), rotation 0 gives (100, 792 - 700 = 92), 90 gives
  // (700, 100), 180 gives (612 - 100 = 512, 700) and 270 gives (92, 512). Zoom multiplies the
  // result. The shifted box subtracts its left and top edges: 100 - 50 = 50 and 852 - 700 = 152.
  const Case cases[] = {
      {Letter(0), 1, 100, 92},   {Letter(90), 1, 700, 100}, {Letter(180), 1, 512, 700},
      {Letter(270), 1, 92, 512}, {Letter(0), 2, 200, 184},  {Letter(90), 0.5, 350, 50},
      {{50, 60, 662, 852, 0}, 1, 50, 152},  // a crop box away from the origin
      {Letter(-90), 1, 92, 512},            // -90 is 270
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.rotate) + " at zoom " + std::to_string(c.zoom));
    gCalls.clear();
    AVPageView view = Open({c.box});
    AVPageViewZoomTo(view, kAVZoomNoVary, F(c.zoom));
    const ASFixedPoint page{F(100), F(700)};
    ASInt32 x = 0, y = 0;
    AVPageViewPointToDeviceEx(view, &page, &x, &y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    ASInt16 x16 = 0, y16 = 0;
    AVPageViewPointToDevice(view, &page, &x16, &y16);
    EXPECT_EQ(x16, c.x);
    EXPECT_EQ(y16, c.y);
    // And back, in both bindings.
    ASFixedPoint back;
    AVPageViewDevicePointToPageEx(view, c.x, c.y, &back);
    // The way back divides by the zoom in fixed point, so a small rounding difference is allowed.
    EXPECT_NEAR(HostReal(back.h), 100, 1e-3);
    EXPECT_NEAR(HostReal(back.v), 700, 1e-3);
    AVPageViewDevicePointToPage(view, static_cast<ASInt16>(c.x), static_cast<ASInt16>(c.y), &back);
    EXPECT_NEAR(HostReal(back.v), 700, 1e-3);
  }
}

TEST_F(PageViewTest, RectanglesComeOutNormalised) {
  AVPageView view = Open({Letter(90)});
  const ASFixedRect page{F(100), F(700), F(200), F(600)};
  AVDevRect dev;
  AVPageViewRectToDeviceEx(view, &page, &dev);
  // At 90 degrees page v becomes device x and page h becomes device y, so v 600 to 700 gives left
  // and right, and h 100 to 200 gives top and bottom. On a page top is the larger number, on the
  // device the smaller.
  EXPECT_EQ(dev.left, 600);
  EXPECT_EQ(dev.top, 100);
  EXPECT_EQ(dev.right, 700);
  EXPECT_EQ(dev.bottom, 200);
  ASFixedRect back;
  AVPageViewDeviceRectToPageEx(view, &dev, &back);
  EXPECT_EQ(back.left, F(100));
  EXPECT_EQ(back.top, F(700));
  EXPECT_EQ(back.right, F(200));
  EXPECT_EQ(back.bottom, F(600));
  // No device rectangle: the page area under the whole aperture.
  AVPageViewDeviceRectToPage(view, nullptr, &back);
  EXPECT_EQ(back.left, F(0));
  EXPECT_EQ(back.bottom, F(0));
  // The aperture is not cut to the page: 800 pixels across run along v and 1000 pixels down run
  // along h, beyond the page's 792 and 612.
  EXPECT_EQ(back.top, F(800));
  EXPECT_EQ(back.right, F(1000));
  // A page distance of one device pixel to the right on a rotated page.
  ASFixedPoint d;
  AVPageViewDeviceDistanceToPage(view, 1, 0, &d);
  EXPECT_EQ(d.h, 0);
  EXPECT_EQ(d.v, F(1));
}

TEST_F(PageViewTest, TheOlderBindingClampsTo16Bits) {
  AVPageView view = Open({Letter()});
  AVPageViewZoomTo(view, kAVZoomNoVary, F(100));
  const ASFixedRect page{F(0), F(792), F(612), F(0)};
  AVDevRect wide;
  AVPageViewRectToDeviceEx(view, &page, &wide);
  // 612 * 100 = 61200 no longer fits into 16 bits. Plain truncation would wrap to -4336 and turn
  // the rectangle inside out, so the older call must stop at 32767.
  EXPECT_EQ(wide.right, 61200);
  EXPECT_EQ(wide.bottom, 79200);
  AVRect16 narrow;
  AVPageViewRectToDevice(view, &page, &narrow);
  EXPECT_EQ(narrow.right, 32767);
  EXPECT_EQ(narrow.bottom, 32767);
  AVRect16 aperture;
  AVPageViewGetAperture(view, &aperture);
  EXPECT_EQ(aperture.right, 800);
  EXPECT_EQ(aperture.bottom, 1000);
}

// One long sequence in which each step starts from the view state left by the one before. The log
// of notifications is compared once for the whole first part, so adding or moving a call there
// changes the expected list.
TEST_F(PageViewTest, ZoomScrollPagesAndDrawingAreRecordedAndAnnounced) {
  AVPageView view = Open({Letter(), Letter(90), Letter()});
  AVAppRegisterNotification(kAVPageViewDidChange, gHostBinding.extension, MakeHostCallback(&OnChanged), nullptr);
  AVAppRegisterNotification(kAVPageViewDidDraw, gHostBinding.extension, MakeHostCallback(&OnDrawn), nullptr);
  AVPageViewZoomTo(view, kAVZoomFitPage, F(1));
  // The tighter direction decides: 1000 / 792 is about 1.263 and 800 / 612 about 1.307, so the
  // height wins. The factor 1 passed in has no effect in this mode.
  EXPECT_NEAR(HostReal(AVPageViewGetZoom(view)), 1000.0 / 792, 1e-4);
  AVPageViewZoomTo(view, kAVZoomNoVary, F(2));
  AVPageViewScrollToEx(view, 100, 50);
  HostPageView& v = App().PageView(view);
  EXPECT_EQ(v.scrollX, 100);
  ASInt32 x = 0, y = 0;
  const ASFixedPoint corner{F(0), F(792)};
  AVPageViewPointToDeviceEx(view, &corner, &x, &y);
  // Scrolling moves the page's top-left corner to the negative scroll offset.
  EXPECT_EQ(x, -100);
  EXPECT_EQ(y, -50);
  AVPageViewScrollToEx(view, 5000, 5000);  // no further than the page
  // At zoom 2 the page measures 1224 by 1584, so the furthest scroll is 424 and 584.
  EXPECT_EQ(v.scrollX, 1224 - 800);
  EXPECT_EQ(v.scrollY, 1584 - 1000);
  // Scrolling a rectangle into view with a margin.
  AVDevRect below{10, 1100, 20, 1200};
  AVPageViewScrollToEx(view, 0, 0);
  AVPageViewScrollToRectEx(view, &below, false, false, 10);
  // The lower edge plus the margin has to reach the bottom of the aperture: 1200 + 10 - 1000 =
  // 210. The scroll is reset first because the rectangle is in device coordinates, which move with
  // it.
  EXPECT_EQ(v.scrollY, 210);

  AVPageViewGoTo(view, 1);
  EXPECT_EQ(AVPageViewGetPageNum(view), 1);
  // Pages run from 0 to 2. The refused call leaves the page number alone and adds no notification.
  EXPECT_NE(RunInHostFrame([&] { AVPageViewGoTo(view, 3); }), 0);
  EXPECT_EQ(AVPageViewGetPageNum(view), 1);
  AVDevRect area{1, 2, 3, 4};
  // Drops the areas left over from zooming and scrolling, so that the next draw covers just the
  // two rectangles below.
  v.invalid.clear();
  AVPageViewInvalidateRectEx(view, &area);
  AVRect16 small{5, 6, 7, 8};
  AVPageViewInvalidateRect(view, &small);
  AVPageViewDrawNow(view);
  AVPageViewDrawNow(view);  // nothing left to draw
  ASSERT_FALSE(v.drawLog.empty());
  // Both bindings feed one list, and a draw covers the union: from left 1 of the first to bottom 8
  // of the second.
  EXPECT_EQ(v.drawLog.back().area.left, 1);
  EXPECT_EQ(v.drawLog.back().area.bottom, 8);
  // Two zooms give flag 1, four scrolls flag 4 and one page change flag 2. The second draw had
  // nothing to do, so "drawn" appears once.
  EXPECT_THAT(gCalls, testing::ElementsAre("changed 1", "changed 1", "changed 4", "changed 4", "changed 4", "changed 4",
                                           "changed 2",
                                           "drawn"));
  AVPageViewInvalidateRect(view, nullptr);  // the whole view
  EXPECT_EQ(v.invalid.back().right, 800);

  EXPECT_EQ(AVPageViewGetLayoutMode(view), kAVLayoutSinglePage);
  EXPECT_EQ(AVPageViewGetLastVisiblePageNum(view), 1);
  AVPageViewSetLayoutMode(view, kAVLayoutContinuous);
  AVPageViewZoomTo(view, kAVZoomNoVary, F(0.5));
  EXPECT_EQ(AVPageViewGetFirstVisiblePageNum(view), 1);
  // At zoom 0.5 the rotated page 1 is 306 pixels high and page 2 is 396, so both fit into the 1000
  // of the aperture.
  EXPECT_EQ(AVPageViewGetLastVisiblePageNum(view), 2);

  // The destination captures page 1 at zoom 0.5. The view is then moved elsewhere, so the checks
  // after its use can pass only if both were restored. The caller destroys it.
  AVViewDest dest = AVPageViewToViewDest(view, ASAtomFromString("XYZ"));
  AVPageViewGoTo(view, 0);
  AVPageViewZoomTo(view, kAVZoomNoVary, F(3));
  AVPageViewUseViewDest(view, dest);
  AVViewDestDestroy(dest);
  EXPECT_EQ(AVPageViewGetPageNum(view), 1);
  EXPECT_EQ(AVPageViewGetZoom(view), F(0.5));

  AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
  ASSERT_NE(port, nullptr);
  AVPageViewReleaseMachinePort(view, port);
  // A port can be released once; the second release must raise an error.
  EXPECT_NE(RunInHostFrame([&] { AVPageViewReleaseMachinePort(view, port); }), 0);
}

TEST_F(PageViewTest, MouseAndDragsComeFromTheInputQueue) {
  AVPageView view = Open({Letter()});
  HostInput& input = App().Input();
  EXPECT_FALSE(AVSysMouseIsStillDown());  // an empty queue: the button is up
  input.Push({50, 60, 0});
  input.Push({30, 20, 0});
  EXPECT_TRUE(AVSysMouseIsStillDown());
  AVDevRect out;
  // The drag reads samples until the queue is empty, and only the last one counts against the
  // anchor (40, 40). The earlier (50, 60) leaves no trace, or right would be 50. The corners are
  // ordered, since the mouse ended up and to the left.
  AVPageViewDragOutNewRectEx(view, 40, 40, &out);
  EXPECT_EQ(out.left, 30);
  EXPECT_EQ(out.top, 20);
  EXPECT_EQ(out.right, 40);
  EXPECT_EQ(out.bottom, 40);
  EXPECT_FALSE(AVSysMouseIsStillDown());
  ASInt16 mx = 0, my = 0;
  AVPageViewGetMousePosition(view, &mx, &my);
  // The last sample remains the mouse position after the queue has run dry.
  EXPECT_EQ(mx, 30);
  EXPECT_EQ(my, 20);

  struct Case {
    ASInt32 type;
    bool withExtrema;
    AVDevRect expected;
  };
  // The mouse goes from (50, 50) to (70, 65), an offset of 20 and 15, applied to the edges that
  // the drag type moves. Against the limit of 60, a resize is cut off at the edge, while a move
  // keeps its 40 by 40 size and slides back to {20, 20, 60, 60}.
  const Case cases[] = {
      {kAVDragBottomRight, false, {10, 10, 70, 65}}, {kAVDragBottomRight, true, {10, 10, 60, 60}},
      {kAVDragRect, false, {30, 25, 70, 65}},        {kAVDragRect, true, {20, 20, 60, 60}},
      {kAVDragTopLeft, false, {30, 25, 50, 50}},     {kAVDragLeft, false, {30, 10, 50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    input.Push({70, 65, 0});
    const AVRect16 start{10, 10, 50, 50};
    const AVRect16 extrema{0, 0, 60, 60};
    AVRect16 r;
    AVPageViewDragRect(view, 50, 50, &start, &r, static_cast<ASInt16>(c.type), c.withExtrema ? &extrema : nullptr);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

namespace {
// Settings for a host that reports itself as version 5.1; the other fields keep their defaults.
HostSettings Version51() {
  HostSettings s;
  s.appMajor = 5;
  s.appMinor = 1;
  return s;
}
class OlderHostTest : public HostAppTest {
 protected:
  OlderHostTest() : HostAppTest(Version51()) {}
};
}  // namespace

TEST_F(OlderHostTest, AVersion5HostHasOnlyTheOlderPageViewCalls) {
  // Such a host offers no version 6 table, so the test keeps to the 16-bit calls, which must give
  // the same (100, 92) as the first mapping case.
  EXPECT_EQ(gHostBinding.acroViewV6.table, nullptr);
  AVPageView view = AVDocGetPageView(OpenFake({Letter()}));
  const ASFixedPoint page{F(100), F(700)};
  ASInt16 x = 0, y = 0;
  AVPageViewPointToDevice(view, &page, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 92);
}

// Fitting divides the aperture by the page size, which is zero on the second page. The fit mode
// set on page 0 stays in force on arrival there and must still yield a positive zoom.
TEST_F(PageViewTest, APageWithoutExtentStillFits) {
  AVPageView view = Open({Letter(), HostPageBox{0, 0, 0, 0, 0}});
  AVPageViewZoomTo(view, kAVZoomFitPage, F(1));
  AVPageViewGoTo(view, 1);
  EXPECT_EQ(AVPageViewGetPageNum(view), 1);
  EXPECT_GT(AVPageViewGetZoom(view), 0);
  // A zoom of 0 and a fit type the host does not know are both refused.
  EXPECT_NE(RunInHostFrame([&] { AVPageViewZoomTo(view, kAVZoomNoVary, 0); }), 0);
  EXPECT_NE(RunInHostFrame([&] { AVPageViewZoomTo(view, 17, F(1)); }), 0);
}

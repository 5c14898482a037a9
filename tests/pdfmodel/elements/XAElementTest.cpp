// Elements of the page model over the host's elements: their highlight in a
// page view and the shading element's box from its linked node.
#include "pdfmodel/elements/XAElement.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "binding/ViewCalls.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/elements/XAShadingElement.h"
#include "pdfmodel/elements/XASubPath.h"
#include "platform/win/Windows.h"
#include "tests/pdfmodel/resources/shading/ShadingFixture.h"

namespace {

using Point = std::pair<LONG, LONG>;

class XAElementTest : public ShadingTest {
 protected:
  // A filled rectangle (0, 0, 100, 50) and an axial shading, on a page
  // shown in a view whose drawing is recorded.
  void SetUp() override {
    ShadingTest::SetUp();
    OpenRectangleAndShadingPage();
    // A failed ASSERT in the helper leaves only the helper, so SetUp has to check and stop by
    // itself.
    if (HasFatalFailure()) return;
    av = AVDocOpenFromPDDoc(pageDoc, "highlight");
    ASSERT_NE(av, nullptr);
    view = AVDocGetPageView(av);
    // The port is needed only to learn the device context, under which the drawing is recorded,
    // and is released at once.
    AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
    dc = port->deviceContext;
    AVPageViewReleaseMachinePort(view, port);
    // Drops whatever showing the page has drawn, so each test starts from an empty record.
    WinGdiClearDrawing(dc);
  }
  void TearDown() override {
    // The view's document is closed before the base class takes down its own part. av is still
    // null if SetUp stopped early.
    if (av) AVDocClose(av, true);
    ShadingTest::TearDown();
  }
  Point Device(double x, double y) {
    const ASFixedPoint p{DoubleToFixed(x), DoubleToFixed(y)};
    int32_t dx = 0, dy = 0;
    PageViewPointToDevice(view, &p, &dx, &dy);
    return {dx, dy - 1};  // lines land one pixel higher
  }
  // The end points of the lines drawn, and the one colour they were drawn in.
  std::set<Point> LineEnds(COLORREF& color) {
    // Neighbouring edges share their corners, so the eight ends of a rectangle's four lines shrink
    // to four points. If no line was drawn, color keeps the caller's value.
    std::set<Point> ends;
    for (const WinGdiRecord& r : WinGdiDrawing(dc)) {
      if (r.call != "line") continue;
      color = r.color;
      for (const POINT& p : r.points) ends.insert({p.x, p.y});
    }
    return ends;
  }

  AVDoc av = nullptr;
  AVPageView view = nullptr;
  void* dc = nullptr;
};

ASFixedMatrix Translation(double x, double y) {
  return ASFixedMatrix{fixedOne, 0, 0, fixedOne, DoubleToFixed(x), DoubleToFixed(y)};
}

TEST_F(XAElementTest, HighlightIsTheBoxThroughTheMatrixInThePenOfMappedElements) {
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  path.DrawHighlight(view, Translation(10, 20));
  COLORREF usual = 0;
  const std::set<Point> ends = LineEnds(usual);
  // The box (0, 0, 100, 50) moved by (10, 20) runs from (10, 20) to (110, 70).
  EXPECT_EQ(ends, (std::set<Point>{Device(10, 20), Device(110, 20), Device(110, 70), Device(10, 70)}));

  // LineEnds reads everything recorded so far, so the first highlight must be cleared or its
  // colour and points would mix with the second.
  WinGdiClearDrawing(dc);
  path.SetMapped(true);
  path.DrawHighlight(view, Translation(10, 20));
  COLORREF flagged = 0;
  EXPECT_EQ(LineEnds(flagged), ends);
  EXPECT_NE(flagged, usual);
}

TEST_F(XAElementTest, SubPathOutlineIsDrawnInTheLookThePreferencesInstall) {
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  const ASFixedMatrix identity = Translation(0, 0);
  // The path is not mapped, so the look gives it red 1.0; a mapped one would get 0.
  SetPathOutlineLook([](bool mapped) { return PathOutlineLook{{mapped ? 0.0 : 1.0, 0, 0}, false}; });
  path.DrawHandles(view, identity);
  COLORREF red = 0;
  const std::set<Point> ends = LineEnds(red);
  // Only the presence of the corners is checked, so the outline may have further line ends.
  for (const Point& corner : {Device(0, 0), Device(100, 0), Device(100, 50), Device(0, 50)})
    EXPECT_EQ(ends.count(corner), 1u) << corner.first << "," << corner.second;

  WinGdiClearDrawing(dc);
  SetPathOutlineLook([](bool) { return PathOutlineLook{{0, 1.0, 0}, false}; });
  path.DrawHandles(view, identity);
  COLORREF green = 0;
  EXPECT_EQ(LineEnds(green), ends);
  EXPECT_NE(green, red);
  // The look is installed for all paths, so it is taken out again before other tests run.
  SetPathOutlineLook(nullptr);
}

TEST_F(XAElementTest, ShadingHighlightIsItsLinkedBoxWithoutTheMatrix) {
  XASubPath box(static_cast<PDEPath>(Element(0)), 0);
  XAShadingElement shading(Element(1));
  // The shading takes its box from this node through a pointer. The node is declared first and so
  // outlives the shading.
  shading.SetLinkedNode(&box);
  shading.SetMapped(true);  // the shading always takes the usual pen
  shading.DrawHighlight(view, Translation(10, 20));
  COLORREF color = 0;
  const std::set<Point> ends = LineEnds(color);
  // The translation by (10, 20) must leave no trace: the corners are those of the untouched box.
  EXPECT_EQ(ends, (std::set<Point>{Device(0, 0), Device(100, 0), Device(100, 50), Device(0, 50)}));

  WinGdiClearDrawing(dc);
  // Drawn unmapped and with no offset, the box itself supplies the usual pen and the same corners
  // to compare with.
  box.DrawHighlight(view, Translation(0, 0));
  COLORREF usual = 0;
  EXPECT_EQ(LineEnds(usual), ends);
  EXPECT_EQ(color, usual);
}

TEST_F(XAElementTest, CrossedFrameIsDrawnOnlyForVisibleElements) {
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  const FeedbackColor green{0.0, 1.0, 0.0};
  path.DrawCrossedFrame(view, green, 0);
  COLORREF color = 0;
  const std::set<Point> ends = LineEnds(color);
  // Lines that cross the box from corner to corner add no new points, so the set stays at four.
  EXPECT_EQ(ends, (std::set<Point>{Device(0, 0), Device(100, 0), Device(100, 50), Device(0, 50)}));

  WinGdiClearDrawing(dc);
  path.SetVisible(false);
  path.DrawCrossedFrame(view, green, 0);
  EXPECT_TRUE(WinGdiDrawing(dc).empty());
  path.SetHidden(true);  // hidden only: still drawn, at its real place
  path.SetVisible(true);
  path.DrawCrossedFrame(view, green, 0);
  EXPECT_EQ(LineEnds(color), ends);
}

TEST_F(XAElementTest, HandlesOfMappedElementsTakeTheirOwnStyle) {
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  path.DrawHandles(view, Translation(10, 20));
  const std::vector<WinGdiRecord> usual = WinGdiDrawing(dc);
  ASSERT_FALSE(usual.empty());
  WinGdiClearDrawing(dc);
  path.SetMapped(true);
  path.DrawHandles(view, Translation(10, 20));
  const std::vector<WinGdiRecord> mapped = WinGdiDrawing(dc);
  // Stops here if the counts differ, because the loop indexes both lists together.
  ASSERT_EQ(mapped.size(), usual.size());
  bool differs = false;
  for (size_t i = 0; i < usual.size(); ++i) differs = differs || usual[i].color != mapped[i].color;
  EXPECT_TRUE(differs);
}

TEST_F(XAElementTest, FillColourKeepsASeparationTintOnRequest) {
  XASubPath path(static_cast<PDEPath>(Element(0)), 0);
  auto rawFill = [&] {
    PDEGraphicState gs;
    PDEElementGetGState(Element(0), &gs, sizeof gs);
    // The stored 16.16 tint, read past the wrapper: 0.4 * 65536 = 26214.4, kept as 26214.
    return gs.fillColorSpec.value[0];
  };
  XAColor spot(0.0), full(0.0);
  spot.MakeSeparation("Spot", 0, 1, 0, 0, 0.4);
  full.MakeSeparation("Spot", 0, 1, 0, 0, 1.0);
  path.SetFillColor(spot, false);
  XAColor back(-1.0);
  path.GetFillColor(back);
  EXPECT_EQ(back.GetFamily(), kColorFamilySeparation);
  // The new colour asks for tint 1.0, but with the flag set the 0.4 already in the fill wins;
  // without it the full tint is stored.
  path.SetFillColor(full, true);  // the current tint stays
  EXPECT_EQ(rawFill(), 26214);
  path.SetFillColor(full, false);
  EXPECT_EQ(rawFill(), fixedOne);

  path.SetFillColor(XAColor(1.0, 0.0, 0.0), false);
  // An RGB fill has no tint to keep, so the flag has no effect and the new colour's own 1.0 is
  // stored.
  path.SetFillColor(full, true);  // the current fill is no Separation
  EXPECT_EQ(rawFill(), fixedOne);
  path.SetFillColor(XAColor(-1.0), false);  // an invalid colour is black
  path.GetFillColor(back);
  EXPECT_EQ(back.GetFamily(), kColorFamilyDeviceCMYK);
}

}  // namespace

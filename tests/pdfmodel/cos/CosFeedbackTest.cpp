/*
 * Checks the feedback drawn over a page view by reading back the GDI calls recorded on its device
 * context. The fixture opens a view on a new page and notes that context, then each test draws and
 * compares the records by call name, points, colour and raster operation. Expected positions come
 * from the view's own page-to-device mapping, not from fixed pixels. Tests with several stages
 * clear the record between them. TearDown compares the number of live GDI objects with the number
 * noted at the start.
 */
#include "pdfmodel/cos/CosFeedback.h"

#include <vector>

#include "pdfmodel/cos/CosPathData.h"
#include "pdfmodel/cos/HostVersion.h"
#include "platform/win/Windows.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"
#include "ui/win32/UIPageViewDrawing.h"

// This stands outside the unnamed namespace because the library's vector comparison finds it only
// by argument-dependent lookup, which searches the global namespace where POINT is declared.
static bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

constexpr ASInt32 F = 65536;
const FeedbackColor kRed{1, 0, 0};


// A page view on a new one-page document, and the device context its
// machine port carries, whose recorded drawing the tests read.
class FeedbackTest : public CosTest {
 protected:
  // The order matters: the page must exist before the view opens, and the record is cleared and
  // the objects counted last, so that nothing the opening drew or created is charged to a test.
  void SetUp() override {
    CosTest::SetUp();
    ASFixedRect media;
    media.right = 612 * F, media.top = 792 * F;
    PDPageRelease(PDDocCreatePage(doc, -1, media));
    av = AVDocOpenFromPDDoc(doc, "feedback");
    ASSERT_NE(av, nullptr);
    view = AVDocGetPageView(av);
    AVPlatformPort* port = AVPageViewAcquireMachinePort(view);
    dc = port->deviceContext;
    AVPageViewReleaseMachinePort(view, port);
    WinGdiClearDrawing(dc);
    objects = WinGdiLiveObjects();
  }
  // The count is compared before the document closes, so it covers what the drawing calls left
  // alive and not what closing the view gives back.
  void TearDown() override {
    for (PDEObject o : held) PDERelease(o);
    EXPECT_EQ(WinGdiLiveObjects(), objects);  // every pen and brush deleted
    AVDocClose(av, true);
    CosTest::TearDown();
  }
  POINT Device(double x, double y) {
    const ASFixedPoint p{DoubleToFixed(x), DoubleToFixed(y)};
    ASInt32 dx = 0, dy = 0;
    PageViewPointToDevice(view, &p, &dx, &dy);
    return {dx, dy};
  }
  std::vector<WinGdiRecord> Drawn(const char* call) {
    std::vector<WinGdiRecord> out;
    for (const WinGdiRecord& r : WinGdiDrawing(dc))
      if (r.call == call) out.push_back(r);
    return out;
  }
  // Lines in XOR mode: a handle is five one-row lines; their centres.
  std::vector<POINT> HandleCentres() {
    // A window of five lines moves on by one where it does not match, so an outline drawn before
    // the handles does no harm. Rows are recorded one pixel above their place: a handle centred on
    // (10, 10) has rows from x 8 to 12 at y 7 to 11, and its first row gives back 8 + 2 and 7 + 3.
    std::vector<POINT> centres;
    std::vector<WinGdiRecord> lines = Drawn("line");
    for (size_t i = 0; i + 4 < lines.size(); ++i) {
      bool handle = true;
      for (size_t k = 0; k < 5 && handle; ++k) {
        const WinGdiRecord& l = lines[i + k];
        handle = l.points[1].x - l.points[0].x == 4 && l.points[0].y == l.points[1].y &&
                 l.points[0].y == lines[i].points[0].y + LONG(k) && l.points[0].x == lines[i].points[0].x;
      }
      // Both steps hang on the if through the comma; with the loop's own ++i, the jump of 4 passes
      // the whole handle.
      if (handle) centres.push_back({lines[i].points[0].x + 2, lines[i].points[0].y + 3}), i += 4;
    }
    return centres;
  }
  PDEPath Path(const std::vector<ASInt32>& data) {
    PDEPath p = PDEPathCreate();
    PDEPathSetData(p, data.data(), ASUns32(data.size() * 4));
    held.push_back(p);
    return p;
  }

  AVDoc av = nullptr;
  AVPageView view = nullptr;
  void* dc = nullptr;
  int objects = 0;
  std::vector<PDEObject> held;
};

TEST_F(FeedbackTest, DrawingLayerKeepsOnePenPerColourAndOnePort) {
  BeginPageViewDrawing(view);
  BeginPageViewDrawing(view);  // nested: the same port
  EXPECT_EQ(PageViewDrawingContext(), dc);
  SetDrawingColor(0, 0, 1);
  // The blue pen exists when this count is taken, so asking for the same colour again must add no
  // object.
  const int withPen = WinGdiLiveObjects();
  SetDrawingColor(0, 0, 1);
  EXPECT_EQ(WinGdiLiveObjects(), withPen);
  DrawHandle(10, 10);  // outside XOR: one filled rectangle, one pixel up
  EndPageViewDrawing();
  EXPECT_EQ(PageViewDrawingContext(), dc);
  EndPageViewDrawing();
  EXPECT_EQ(PageViewDrawingContext(), nullptr);
  const std::vector<WinGdiRecord> fills = Drawn("fill rect");
  ASSERT_EQ(fills.size(), 1u);
  // The handle covers five pixels each way, 8 to 12 in x; the far edges are exclusive. The second
  // pair of parentheses keeps the commas in the braces from splitting the macro's arguments.
  EXPECT_TRUE((fills[0].points == std::vector<POINT>{{8, 7}, {13, 12}}));
  EXPECT_EQ(fills[0].color, RGB(0, 0, 255));
  EXPECT_EQ(fills[0].rop, R2_COPYPEN);
}

TEST_F(FeedbackTest, CrosshairAndExtendedBoxRunAcrossTheAperture) {
  AVDevRect aperture;
  PageViewGetAperture(view, &aperture);
  DrawCrosshair(view, {100 * F, 700 * F}, kRed);
  const POINT p = Device(100, 700);
  std::vector<WinGdiRecord> lines = Drawn("line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE((lines[0].points == std::vector<POINT>{{aperture.left, p.y - 1}, {aperture.right, p.y - 1}}));
  EXPECT_TRUE((lines[1].points == std::vector<POINT>{{p.x, aperture.top - 1}, {p.x, aperture.bottom - 1}}));
  EXPECT_EQ(lines[0].color, RGB(255, 0, 0));
  // Under this operation, drawing the same line a second time restores the pixels beneath it.
  EXPECT_EQ(lines[0].rop, R2_NOTXORPEN);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);  // restored

  WinGdiClearDrawing(dc);
  ASFixedRect r;
  r.left = 100 * F, r.bottom = 600 * F, r.right = 200 * F, r.top = 700 * F;
  PageRectToDeviceAndApply(view, r, kRed, false);
  lines = Drawn("line");
  ASSERT_EQ(lines.size(), 8u);  // four edges across the view, then the inner outline
  const POINT tl = Device(100, 700);
  EXPECT_TRUE((lines[0].points == std::vector<POINT>{{tl.x, aperture.top - 1}, {tl.x, aperture.bottom - 1}}));
  EXPECT_TRUE((lines[2].points == std::vector<POINT>{{aperture.left, tl.y - 1}, {aperture.right, tl.y - 1}}));
  EXPECT_EQ(lines[4].points[0].x, tl.x + 1);
}

TEST_F(FeedbackTest, HandlesSitOnCornersMidpointsAndCentre) {
  ASFixedRect r;
  r.left = 100 * F, r.bottom = 600 * F, r.right = 200 * F, r.top = 700 * F;
  DrawRectHandles(view, r, kRed, true);
  const POINT tl = Device(100, 700), br = Device(200, 600);
  // The midpoints are halved in whole device pixels and drop a remainder; converting the page's
  // midpoint instead could land one pixel off.
  const LONG mx = tl.x + (br.x - tl.x) / 2, my = tl.y + (br.y - tl.y) / 2;
  // Corners run clockwise from the top left, then come the middles of the top, right, bottom and
  // left sides, then the centre.
  const std::vector<POINT> expected = {{tl.x, tl.y}, {br.x, tl.y}, {br.x, br.y}, {tl.x, br.y}, {mx, tl.y},
                                       {br.x, my},   {mx, br.y},   {tl.x, my},   {mx, my}};
  EXPECT_TRUE(HandleCentres() == expected);

  WinGdiClearDrawing(dc);
  DrawLineHandles(view, {100 * F, 700 * F}, {200 * F, 600 * F}, kRed, false);
  EXPECT_TRUE((HandleCentres() == std::vector<POINT>{{tl.x, tl.y}, {br.x, br.y}}));
  EXPECT_TRUE((Drawn("line")[0].points == std::vector<POINT>{{tl.x, tl.y - 1}, {br.x, br.y - 1}}));
}

TEST_F(FeedbackTest, QuadsAreFilledAndInvertedInDeviceSpace) {
  const ASFixedPoint quad[4] = {{100 * F, 700 * F}, {200 * F, 700 * F}, {200 * F, 600 * F}, {100 * F, 600 * F}};
  const std::vector<POINT> device = {Device(100, 700), Device(200, 700), Device(200, 600), Device(100, 600)};
  FillPageQuad(view, quad, kRed);
  InvertPageQuad(view, quad);
  const std::vector<WinGdiRecord> fill = Drawn("polygon"), invert = Drawn("invert");
  ASSERT_EQ(fill.size(), 1u);
  EXPECT_TRUE(fill[0].points == device);
  // Masking ANDs the colour with what is there: red shows on white, while black stays black.
  EXPECT_EQ(fill[0].rop, R2_MASKPEN);
  EXPECT_EQ(fill[0].color, RGB(255, 0, 0));
  ASSERT_EQ(invert.size(), 1u);
  EXPECT_TRUE(invert[0].points == device);

  WinGdiClearDrawing(dc);
  ASFixedMatrix m;
  // The matrix takes the unit square to x 100 to 200 and y 600 to 650, which gives the ends of the
  // diagonal checked below.
  m.a = 100 * F, m.d = 50 * F, m.h = 100 * F, m.v = 600 * F;
  DrawMatrixBox(view, m, kRed);
  const std::vector<WinGdiRecord> lines = Drawn("line");
  ASSERT_EQ(lines.size(), 6u);  // outline and both diagonals
  EXPECT_TRUE((lines[4].points == std::vector<POINT>{{Device(100, 600).x, Device(100, 600).y - 1},
                                                     {Device(200, 650).x, Device(200, 650).y - 1}}));
}

// Polygons fill with the current colour by masking and put the raster
// operation back; a label box is filled, outlined and lettered with 3
// pixels of room, and the third colour stays current.
TEST_F(FeedbackTest, PolygonsAndLabelBoxes) {
  BeginPageViewDrawing(view);
  SetDrawingColor(0, 1, 0);
  const POINT star[5] = {{10, 10}, {30, 40}, {50, 10}, {5, 30}, {55, 30}};
  FillPolygon(5, star);
  FillPolygon(2, star);  // no area: nothing
  EXPECT_EQ(GetROP2(static_cast<HDC>(dc)), R2_COPYPEN);
  const std::vector<WinGdiRecord> polygons = Drawn("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_TRUE(polygons[0].points == std::vector<POINT>(star, star + 5));
  EXPECT_EQ(polygons[0].rop, R2_MASKPEN);
  EXPECT_EQ(polygons[0].color, RGB(0, 255, 0));

  WinGdiClearDrawing(dc);
  const UIRect32 box = MeasureLabelBox(100, 200, "Bleed 3 mm");
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.top, 200);
  EXPECT_GT(box.right - box.left, 6 + 20);  // the text's width and the room
  EXPECT_GT(box.bottom - box.top, 6 + 5);
  // Empty text leaves only the room, 3 pixels on either side.
  EXPECT_EQ(MeasureLabelBox(0, 0, "").right, 6);
  const double yellow[3] = {1, 1, 0}, black[3] = {0, 0, 0}, blue[3] = {0, 0, 1};
  DrawLabelBox(100, 200, "Bleed 3 mm", yellow, black, blue);
  const std::vector<WinGdiRecord> fills = Drawn("fill rect"), frames = Drawn("frame rect"), texts = Drawn("text");
  ASSERT_EQ(fills.size(), 1u);
  // With exclusive far edges the fill would end at right + 1 and bottom + 1; the shift of one
  // pixel up turns the latter into bottom. The text rectangle below has no such shift.
  EXPECT_TRUE((fills[0].points == std::vector<POINT>{{box.left, box.top - 1}, {box.right + 1, box.bottom}}));
  EXPECT_EQ(fills[0].color, RGB(255, 255, 0));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].color, RGB(0, 0, 0));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE((texts[0].points == std::vector<POINT>{{box.left + 3, box.top + 3}, {box.right - 3, box.bottom - 3}}));
  // The third colour is the current one: drawing on uses it.
  WinGdiClearDrawing(dc);
  DrawHandle(10, 10);
  ASSERT_EQ(Drawn("fill rect").size(), 1u);
  EXPECT_EQ(Drawn("fill rect")[0].color, RGB(0, 0, 255));
  EndPageViewDrawing();
}

TEST_F(FeedbackTest, SubPathHandlesDrawOnlyTheirSubPath) {
  // Sub-path 0 is the line from (10, 10), sub-path 1 the rectangle, given as x, y, width and
  // height.
  PDEPath p = Path({kPDEMoveTo, 10 * F, 10 * F, kPDELineTo, 50 * F, 10 * F, kPDERect, 100 * F, 600 * F, 100 * F,
                    100 * F});
  ASFixedMatrix identity;
  identity.a = identity.d = F;
  DrawSubPathHandles(view, p, 1, identity, kRed, false);
  const std::vector<POINT> corners = {Device(100, 600), Device(100, 700), Device(200, 700), Device(200, 600)};
  EXPECT_TRUE(HandleCentres() == corners);
  for (const WinGdiRecord& l : Drawn("line"))
    for (const POINT& q : l.points) EXPECT_FALSE(q.x == Device(10, 10).x && q.y == Device(10, 10).y - 1);
}

TEST_F(FeedbackTest, PathOutlinesReadLargeDataFromTheHeap) {
  // The sizes lie on either side of 8192 bytes: 9000 is 750 segments of 12 bytes, while 8188 is
  // 682 segments (8184 bytes) and one closing word.
  for (size_t bytes : {9000u, 8188u}) {
    std::vector<ASInt32> data;
    while (data.size() * 4 + 12 <= bytes) data.insert(data.end(), {kPDELineTo, 10 * F, 10 * F});
    while (data.size() * 4 < bytes) data.push_back(kPDEClosePath);
    data[0] = kPDEMoveTo;
    PDEPath p = Path(data);
    WinGdiClearDrawing(dc);
    DrawPathOutline(view, &p, kRed);
    EXPECT_EQ(PathDataLastReadUsedScratch(), bytes < 8192) << bytes;
    EXPECT_FALSE(Drawn("line").empty());
  }
  PDEPath curve = Path({kPDEMoveTo, 0, 0, kPDECurveTo, 0, 10 * F, 10 * F, 10 * F, 10 * F, 0});
  WinGdiClearDrawing(dc);
  DrawPathOutline(view, &curve, kRed);
  const std::vector<WinGdiRecord> beziers = Drawn("bezier");
  ASSERT_EQ(beziers.size(), 1u);
  // Points 0 to 3 are the start, the two controls and the end, recorded without the one-pixel
  // shift that lines have.
  EXPECT_TRUE(beziers[0].points[3] == Device(10, 0));
}

}  // namespace

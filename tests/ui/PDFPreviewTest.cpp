// The PDF preview: where an element's box lands for each alignment, boxes
// and areas of no size, when it repaints, and what it paints into a bitmap
// (its frame, white, and the element drawn by the host).
#include "ui/toolkit/PDFPreview.h"

#include "tests/color/value/ColorValueFixture.h"

namespace {

ASFixed Fx(double v) { return static_cast<ASFixed>(v * 65536.0); }
double D(ASFixed v) { return v / 65536.0; }
// Where the point goes through the matrix.
void Apply(const ASFixedMatrix& m, double x, double y, double& ox, double& oy) {
  ox = D(m.a) * x + D(m.c) * y + D(m.h);
  oy = D(m.b) * x + D(m.d) * y + D(m.v);
}

TEST(PDFPreviewFitTest, ScalesTheBoxIntoTheAreaByTheAlignmentCodes) {
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  const ASFixedRect wide{Fx(10), Fx(120), Fx(210), Fx(20)};  // 200 x 100, at (10, 20)
  struct Case {
    int32_t horizontal, vertical;
    double left, top, right, bottom;  // the box in window pixels, y down
  };
  const Case cases[] = {
      {0, 3, 0, 50, 100, 100},  // fills the width, bottom-left
      {1, 1, 0, 25, 100, 75},   // centred
      {2, 4, 0, 0, 100, 50},    // right and top: the width is full
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + "/" + std::to_string(c.vertical));
    ASFixedMatrix m;
    ASSERT_TRUE(FitPreviewMatrix(wide, identity, 101, 101, c.horizontal, c.vertical, m));
    double x0, y0, x1, y1;
    Apply(m, 10, 120, x0, y0);  // top-left of the box
    Apply(m, 210, 20, x1, y1);  // bottom-right
    EXPECT_NEAR(x0, c.left, 0.01);
    EXPECT_NEAR(y0, c.top, 0.01);
    EXPECT_NEAR(x1, c.right, 0.01);
    EXPECT_NEAR(y1, c.bottom, 0.01);
  }
  // A tall box centred across: the height is full.
  const ASFixedRect tall{0, Fx(100), Fx(50), 0};
  ASFixedMatrix m;
  ASSERT_TRUE(FitPreviewMatrix(tall, identity, 101, 101, 1, 0, m));
  double x0, y0, x1, y1;
  Apply(m, 0, 100, x0, y0);
  Apply(m, 50, 0, x1, y1);
  EXPECT_NEAR(x0, 25, 0.01);
  EXPECT_NEAR(x1, 75, 0.01);
  EXPECT_NEAR(y0, 0, 0.01);
  EXPECT_NEAR(y1, 100, 0.01);
  // The control's matrix goes first: turned by 90 degrees the wide box is tall.
  const double turn[6] = {0, 1, -1, 0, 0, 0};
  ASSERT_TRUE(FitPreviewMatrix(wide, turn, 101, 101, 1, 1, m));
  Apply(m, 10, 20, x0, y0);
  Apply(m, 210, 120, x1, y1);
  EXPECT_NEAR(std::abs(x1 - x0), 50, 0.01);
  EXPECT_NEAR(std::abs(y1 - y0), 100, 0.01);
}

TEST(PDFPreviewFitTest, BoxesAndAreasWithoutSize) {
  const double identity[6] = {1, 0, 0, 1, 0, 0};
  ASFixedMatrix m;
  // A point has nothing to fit; a line fits by its length.
  EXPECT_FALSE(FitPreviewMatrix(ASFixedRect{Fx(5), Fx(5), Fx(5), Fx(5)}, identity, 101, 101, 0, 3, m));
  ASSERT_TRUE(FitPreviewMatrix(ASFixedRect{0, Fx(40), Fx(200), Fx(40)}, identity, 101, 101, 0, 3, m));
  EXPECT_NEAR(D(m.a), 0.5, 1e-4);
  ASSERT_TRUE(FitPreviewMatrix(ASFixedRect{Fx(7), Fx(50), Fx(7), 0}, identity, 101, 101, 0, 3, m));
  EXPECT_NEAR(D(m.a), 2.0, 1e-4);
  // An area of one pixel or none.
  for (int32_t size : {1, 0, -4})
    EXPECT_FALSE(FitPreviewMatrix(ASFixedRect{0, Fx(10), Fx(10), 0}, identity, size, 101, 0, 3, m)) << size;
  // A matrix that squeezes everything to a point.
  const double flat[6] = {0, 0, 0, 0, 3, 4};
  EXPECT_FALSE(FitPreviewMatrix(ASFixedRect{0, Fx(10), Fx(10), 0}, flat, 101, 101, 0, 3, m));
}

// Counts the repaints it asks for.
class CountingPreview : public PDFPreview {
 public:
  using PDFPreview::PDFPreview;
  int repaints = 0;

 protected:
  void Repaint() override {
    ++repaints;
    PDFPreview::Repaint();
  }
};

TEST(PDFPreviewStateTest, RepaintsOnlyWhenSomethingChanged) {
  CountingPreview preview(4);
  EXPECT_EQ(preview.GetHorizontalAlignment(), 0);
  EXPECT_EQ(preview.GetVerticalAlignment(), 3);
  double m[6];
  preview.GetMatrix(m);
  EXPECT_EQ(std::vector<double>(m, m + 6), (std::vector<double>{1, 0, 0, 1, 0, 0}));

  const double nearly[6] = {1.00001, 0, 0, 1, 0.00001, 0};
  preview.SetMatrix(nearly);
  EXPECT_EQ(preview.repaints, 0);
  const double scaled[6] = {2, 0, 0, 2, 0, 0};
  preview.SetMatrix(scaled);
  EXPECT_EQ(preview.repaints, 1);
  preview.GetMatrix(m);
  EXPECT_EQ(m[0], 2);
  preview.SetHorizontalAlignment(0);
  preview.SetVerticalAlignment(3);
  EXPECT_EQ(preview.repaints, 1);
  preview.SetHorizontalAlignment(1);
  preview.SetVerticalAlignment(1);
  preview.SetElementName(GBytes("logo"));
  preview.SetElementName(GBytes("logo"));
  auto* document = reinterpret_cast<XARepositoryDocument*>(&preview);  // only compared, never used
  preview.SetDocument(document);
  preview.SetDocument(document);
  EXPECT_EQ(preview.repaints, 5);
  EXPECT_EQ(preview.GetDocument(), document);
  EXPECT_TRUE(preview.GetElementName() == GBytes("logo"));
}

// The test's repository: one red rectangle of 200 x 100 under "wide".
PDEElement gWide = nullptr;
PDEElement FindTestElement(XARepositoryDocument*, const GBytes& name) {
  return name == GBytes("wide") && gWide != nullptr ? PDEElementCopy(gWide, 0) : nullptr;
}

class PDFPreviewPaintTest : public ColorValueTest {
 protected:
  void SetUp() override {
    ColorValueTest::SetUp();
    PDEPath path = PDEPathCreate();
    const ASInt32 data[] = {kPDERect, 0, 0, Fx(200), Fx(100)};
    PDEPathSetData(path, data, sizeof data);
    PDEPathSetPaintOp(path, kPDEFill);
    PDEGraphicState state;
    PDEDefaultGState(&state, sizeof state);
    const XAColor red(1.0, 0.0, 0.0);  // holds the space while the state is set
    red.CopyTo(state.fillColorSpec);
    state.wasSetFlags |= kPDEFillCSpaceWasSet | kPDEFillCValueWasSet;
    PDEElementSetGState(reinterpret_cast<PDEElement>(path), &state, sizeof state);
    gWide = reinterpret_cast<PDEElement>(path);
    SetPreviewElementFinder(&FindTestElement);
  }
  void TearDown() override {
    SetPreviewElementFinder(nullptr);
    PDERelease(reinterpret_cast<PDEObject>(gWide));
    gWide = nullptr;
    ColorValueTest::TearDown();
  }
  // The preview painted into a 42 x 42 bitmap: the colour of each pixel.
  std::vector<COLORREF> Painted(PDFPreview& preview) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(42, 42, 1, 32, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, 42, 42};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    preview.Paint(nullptr, dc, all);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 42; ++y)
      for (int x = 0; x < 42; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
  }
  static COLORREF At(const std::vector<COLORREF>& pixels, int x, int y) { return pixels[y * 42 + x]; }
};

TEST_F(PDFPreviewPaintTest, PaintsTheElementInsideItsFrameOnlyWhenItCan) {
  PDFPreview preview(9);
  auto* document = reinterpret_cast<XARepositoryDocument*>(this);  // handed to the finder only
  preview.SetDocument(document);
  preview.SetElementName(GBytes("wide"));
  preview.ShowInEffect();
  preview.EnableInEffect();
  ASSERT_TRUE(preview.IsEnabled());
  constexpr COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0);

  // Inside the frame (1..40) the element fills the width at the bottom:
  // rows 21..40 red, rows above white.
  std::vector<COLORREF> pixels = Painted(preview);
  EXPECT_NE(At(pixels, 0, 0), white);  // the sunken frame
  EXPECT_NE(At(pixels, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(At(pixels, 20, 10), white);
  EXPECT_EQ(At(pixels, 20, 35), red);
  EXPECT_EQ(At(pixels, 3, 38), red);

  // Centred, the band moves up to the middle.
  preview.SetHorizontalAlignment(1);
  preview.SetVerticalAlignment(1);
  pixels = Painted(preview);
  EXPECT_EQ(At(pixels, 20, 20), red);
  EXPECT_EQ(At(pixels, 20, 5), white);
  EXPECT_EQ(At(pixels, 20, 37), white);

  // Disabled, or without the element, or without a document: white only.
  auto whiteInside = [&](const std::vector<COLORREF>& p) {
    for (int y = 2; y < 40; ++y)
      for (int x = 2; x < 40; ++x)
        if (At(p, x, y) != white) return false;
    return true;
  };
  preview.DisableInEffect();
  EXPECT_TRUE(whiteInside(Painted(preview)));
  preview.EnableInEffect();
  preview.SetElementName(GBytes("missing"));
  EXPECT_TRUE(whiteInside(Painted(preview)));
  preview.SetElementName(GBytes("wide"));
  preview.SetDocument(nullptr);
  EXPECT_TRUE(whiteInside(Painted(preview)));
}

}  // namespace

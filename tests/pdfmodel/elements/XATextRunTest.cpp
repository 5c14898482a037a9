// The text run element over runs of real text in simple, composite and
// Type 3 fonts: text state, render modes, hiding, fonts and re-encoding.
#include "color/XAColor.h"
#include "tests/pdfmodel/elements/TextFixture.h"

namespace {

bool gParkHidden = false;

class TextRunTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    gParkHidden = false;
    SetPreferenceFlagProc([](int32_t flag) { return flag == 17 && gParkHidden; });
    // Hello in black, World in red; AB in the CID font; two squares in the Type 3 font.
    OpenTextPage("BT /F1 20 Tf 10 150 Td (Hello) Tj 1 0 0 rg ( World) Tj ET BT /F2 20 Tf 10 100 Td <00010002> Tj ET "
                 "0 g BT /F3 20 Tf 10 50 Td (AA) Tj ET");
    ASSERT_EQ(PDEContentGetNumElems(content), 3);
  }
  void TearDown() override {
    SetPreferenceFlagProc(nullptr);
    TextTest::TearDown();
  }
  PDETextState State(PDEText text, ASInt32 run) {
    PDETextState ts;
    PDETextGetTextState(text, kPDETextRun, run, &ts, sizeof ts);
    return ts;
  }
  ASFixedMatrix HostMatrix(PDEText text, ASInt32 run) {
    ASFixedMatrix m{};
    PDETextGetTextMatrix(text, kPDETextRun, run, &m);
    return m;
  }
};

TEST_F(TextRunTest, KindsIndexesAndIdentity) {
  XATextRun hello(Text(0), 0), world(Text(0), 1), cid(Text(1), 0);
  EXPECT_EQ(hello.GetKind(), kTextRunKind);
  for (uint32_t kind : {kTextRunKind, kGraphicObjectKind, kPaintedObjectKind, kElementKind, kNodeKind})
    EXPECT_TRUE(hello.IsKindOf(kind)) << kind;
  EXPECT_FALSE(hello.IsKindOf(kTextKind));
  hello.SetMapped(true);
  EXPECT_FALSE(hello.IsKindOf(kPaintedObjectKind));
  // The only run of a text names the whole text.
  EXPECT_EQ(hello.GetSubIndex(), 0);
  EXPECT_EQ(world.GetSubIndex(), 1);
  EXPECT_EQ(cid.GetSubIndex(), -1);
  EXPECT_FALSE(hello.Equals(world));
  EXPECT_TRUE(world.Equals(XATextRun(Text(0), 1)));
  std::unique_ptr<XATextRun> copy(world.Clone());
  EXPECT_EQ(copy->GetRunIndex(), 1);
  EXPECT_EQ(copy->GetText(), nullptr);
  EXPECT_EQ(world.GetRunCount(), 2);
  GBytes bytes;
  world.GetTextBytes(bytes);
  EXPECT_EQ(bytes, GBytes(" World", 6));
  EXPECT_EQ(world.GetTextLength(), 6);
  cid.GetTextBytes(bytes);
  EXPECT_EQ(bytes, GBytes("\x00\x01\x00\x02", 4));
}

TEST_F(TextRunTest, TextStateSettersWriteOneFlagAndKeepTheRest) {
  XATextRun run(Text(0), 1);
  const PDETextState before = State(Text(0), 1);
  struct Case {
    void (*set)(XATextRun&);
    ASUns32 flag;
    ASFixed charSpacing, wordSpacing;
    ASInt32 mode;
  };
  const Case cases[] = {
      {[](XATextRun& r) { r.SetCharSpacing(0.5); }, 1, 32768, 0, 0},
      {[](XATextRun& r) { r.SetWordSpacing(1.25); }, 2, 32768, 81920, 0},
      {[](XATextRun& r) { r.SetRenderMode(2); }, 4, 32768, 81920, 2},
  };
  for (const Case& c : cases) {
    c.set(run);
    const PDETextState ts = State(Text(0), 1);
    EXPECT_EQ(ts.wasSetFlags, c.flag);
    EXPECT_EQ(ts.charSpacing, c.charSpacing);
    EXPECT_EQ(ts.wordSpacing, c.wordSpacing);
    EXPECT_EQ(ts.renderMode, c.mode);
    EXPECT_EQ(ts.fontSize, before.fontSize);
    EXPECT_EQ(ts.hScale, before.hScale);
  }
  EXPECT_DOUBLE_EQ(run.GetCharSpacing(), 0.5);
  EXPECT_DOUBLE_EQ(run.GetWordSpacing(), 1.25);
  EXPECT_EQ(run.GetRenderMode(), 2);
  // The other run is untouched.
  EXPECT_EQ(State(Text(0), 0).charSpacing, 0);
}

TEST_F(TextRunTest, RenderModesTellFillAndStroke) {
  XATextRun run(Text(0), 0);
  const struct {
    int mode;
    bool fill, stroke;
  } cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false},
               {4, false, false}, {5, false, false}, {6, false, false}, {7, false, false}};
  for (const auto& c : cases) {
    run.SetRenderMode(c.mode);
    EXPECT_EQ(run.HasFill(), c.fill) << c.mode;
    EXPECT_EQ(run.HasStroke(), c.stroke) << c.mode;
  }
}

TEST_F(TextRunTest, AnInvisibleRunIsParkedByItsTextMatrixAndComesBack) {
  XATextRun world(Text(0), 1);
  ASFixedRect box;
  world.GetBBox(box);
  const ASFixedMatrix real = HostMatrix(Text(0), 1);
  const ASFixedMatrix element = Matrix(Element(0));
  world.SetVisible(false);
  EXPECT_TRUE(Same(HostMatrix(Text(0), 1), kParkingMatrix));
  EXPECT_TRUE(Same(Matrix(Element(0)), element));  // the other run stays
  ASFixedMatrix m;
  world.GetMatrix(m);
  EXPECT_TRUE(Same(m, real));
  ASFixedRect parkedBox;
  world.GetBBox(parkedBox);
  EXPECT_TRUE(Same(parkedBox, box));
  EXPECT_TRUE(Same(HostMatrix(Text(0), 1), kParkingMatrix));
  // Moved while parked: the move lands when it comes back.
  const double right[6] = {1, 0, 0, 1, 5, 0};
  world.ConcatMatrix(right);
  world.SetVisible(true);
  EXPECT_EQ(HostMatrix(Text(0), 1).h, real.h + 5 * fixedOne);
  // A run destroyed while parked never leaves its text off the page.
  {
    XATextRun parked(Text(0), 1);
    parked.SetVisible(false);
  }
  EXPECT_EQ(HostMatrix(Text(0), 1).h, real.h + 5 * fixedOne);
  SaveAndRender();
  EXPECT_NE(Tool("pdftotext").find("Hello World"), std::string::npos);
}

TEST_F(TextRunTest, HiddenRunsArePaintedBlackInPlaceUnlessTheUserParksThem) {
  XATextRun world(Text(0), 1);
  const ASFixedMatrix real = HostMatrix(Text(0), 1);
  world.SetHidden(true);
  EXPECT_TRUE(Same(HostMatrix(Text(0), 1), real));
  PDEGraphicState gs;
  PDETextGetGState(Text(0), kPDETextRun, 1, &gs, sizeof gs);
  XAColor host(-1.0), answered(-1.0);
  host.InitFrom(gs.fillColorSpec);
  EXPECT_TRUE(host.Equals(XAColor(0.0)));
  world.GetFillColor(answered);
  EXPECT_TRUE(answered.Equals(XAColor(1.0, 0.0, 0.0)));
  // A colour set while hidden waits for the run to come back.
  world.SetFillColor(XAColor(0.0, 0.0, 1.0), false);
  world.SetHidden(false);
  PDETextGetGState(Text(0), kPDETextRun, 1, &gs, sizeof gs);
  host.InitFrom(gs.fillColorSpec);
  EXPECT_TRUE(host.Equals(XAColor(0.0, 0.0, 1.0)));

  gParkHidden = true;
  world.SetHidden(true);
  EXPECT_TRUE(Same(HostMatrix(Text(0), 1), kParkingMatrix));
  world.SetVisible(false);
  world.SetVisible(true);  // still hidden: stays parked
  EXPECT_TRUE(Same(HostMatrix(Text(0), 1), kParkingMatrix));
  world.SetHidden(false);
  EXPECT_TRUE(Same(HostMatrix(Text(0), 1), real));
}

TEST_F(TextRunTest, SpacingWidensTheBoxToTheBaseline) {
  XATextRun hello(Text(0), 0);
  ASFixedRect plain, spaced;
  hello.GetBBox(plain);
  ASFixedPoint start, end;
  hello.GetBaselinePoints(start, end);
  EXPECT_EQ(start.h, 10 * fixedOne);
  EXPECT_EQ(start.v, 150 * fixedOne);
  EXPECT_GT(end.h, start.h);
  hello.SetCharSpacing(10);
  hello.GetBBox(spaced);
  hello.GetBaselinePoints(start, end);
  EXPECT_GE(spaced.right, end.h);
  EXPECT_LE(spaced.left, start.h);
  EXPECT_GT(spaced.right, plain.right);
}

TEST_F(TextRunTest, RenderModesReachTheSavedPage) {
  XATextRun type3(Text(2), 0), hello(Text(0), 0);
  type3.SetRenderMode(3);
  SaveAndRender();
  EXPECT_EQ(GrayAt(15, 55), maxGray);  // the square is not painted
  EXPECT_NE(Tool("pdftotext").find("Hello"), std::string::npos);
}

TEST_F(TextRunTest, Type3TextPaintsItsGlyphProcedures) {
  XATextRun squares(Text(2), 0);
  ASFixedRect box;
  squares.GetBBox(box);
  EXPECT_NEAR(FixedToDouble(box.left), 10, 0.01);
  EXPECT_NEAR(FixedToDouble(box.right), 50, 0.01);
  EXPECT_TRUE(squares.HitTest(Rect(20, 55, 22, 57), 0, false));
  EXPECT_FALSE(squares.HitTest(Rect(100, 55, 102, 57), 0, false));
  SaveAndRender();
  EXPECT_EQ(GrayAt(20, 60), 0);
  EXPECT_EQ(GrayAt(60, 60), maxGray);
}

TEST_F(TextRunTest, FontChangesReEncodeOnlyWhereAFontIsMultiByte) {
  XATextRun hello(Text(0), 0), cid(Text(1), 0);
  XAFont helvetica = hello.GetFont(), composite = cid.GetFont();
  ASSERT_TRUE(composite.IsMultiByte());
  // Single-byte to single-byte: the font changes, the bytes stay.
  XATextRun world(Text(0), 1);
  EXPECT_TRUE(world.SetFont(helvetica, true));
  EXPECT_EQ(Bytes(Text(0), 1), " World");
  // The CID text in Helvetica: codes through Unicode.
  const ASFixedMatrix matrix = HostMatrix(Text(1), 0);
  EXPECT_TRUE(cid.SetFont(helvetica, true));
  EXPECT_EQ(Bytes(Text(1), 0), "AB");
  EXPECT_TRUE(Same(HostMatrix(Text(1), 0), matrix));
  XAFont now;
  cid.GetFontInto(now);
  EXPECT_TRUE(now == helvetica);
  // Back into the composite font; a character it has no code for refuses.
  EXPECT_TRUE(cid.SetFont(composite, true));
  EXPECT_EQ(Bytes(Text(1), 0), std::string("\x00\x01\x00\x02", 4));
  EXPECT_FALSE(hello.SetFont(composite, true));
  EXPECT_EQ(Bytes(Text(0), 0), "Hello");
  EXPECT_TRUE(hello.GetFont() == helvetica);
  EXPECT_TRUE(cid.SetFont(helvetica, true));
  SaveAndRender();
  EXPECT_NE(Tool("pdftotext").find("AB"), std::string::npos);
  EXPECT_EQ(Tool("pdffonts").find("TestCID"), std::string::npos);
}

TEST_F(TextRunTest, ClippedTextDropsItsClipAndKeepsOnlyItsRun) {
  OpenTextPage("q 0 0 60 200 re W n BT /F1 20 Tf 10 150 Td (Hello) Tj ( World) Tj ET Q");
  ASSERT_EQ(PDEContentGetNumElems(content), 1);
  ASSERT_NE(PDEElementGetClip(Element(0)), nullptr);
  XATextRun world(Text(0), 1);
  world.DropHostClip();
  EXPECT_NE(world.GetHostText(), Text(0));
  EXPECT_EQ(PDEElementGetClip(world.GetHostText()), nullptr);
  EXPECT_EQ(world.GetRunIndex(), 0);
  EXPECT_EQ(world.GetRunCount(), 1);
  EXPECT_EQ(Bytes(world.GetHostText(), 0), " World");
  EXPECT_EQ(PDETextGetNumRuns(Text(0)), 2);  // the page's text is as it was
}

TEST_F(TextRunTest, BlackCopiesHoldOneRunPaintedBlack) {
  XATextRun world(Text(0), 1);
  PDEText black = static_cast<PDEText>(world.CopyHostInBlack());
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(PDETextGetNumRuns(black), 1);
  EXPECT_EQ(Bytes(black, 0), " World");
  PDEGraphicState gs;
  PDETextGetGState(black, kPDETextRun, 0, &gs, sizeof gs);
  XAColor fill(-1.0);
  fill.InitFrom(gs.fillColorSpec);
  EXPECT_TRUE(fill.Equals(XAColor(0.0)));
  PDERelease(black);
  world.SetRenderMode(7);
  black = static_cast<PDEText>(world.CopyHostInBlack());
  PDETextGetGState(black, kPDETextRun, 0, &gs, sizeof gs);
  EXPECT_EQ(gs.wasSetFlags, 0xFFFu);
  EXPECT_EQ(gs.lineWidth, fixedOne);
  EXPECT_EQ(gs.miterLimit, 10 * fixedOne);
  EXPECT_EQ(gs.fillColorSpec.space, nullptr);
  PDERelease(black);
}

// The colour under a point is found on the overlay page.
class TextRunColorTest : public TextRunTest {
 protected:
  void SetUp() override {
    TextRunTest::SetUp();
    overlayPage = std::make_unique<ScopedOverlayPage>();
  }
  void TearDown() override {
    overlayPage.reset();
    TextRunTest::TearDown();
  }
  std::unique_ptr<ScopedOverlayPage> overlayPage;
};

TEST_F(TextRunColorTest, TheColourUnderAPointIsTheStrokeOrTheFillThatPaintsIt) {
  // One large H, filled green and stroked red: its left stem runs from
  // x 25.8 (the glyph's left edge, 79 of 1000 units at 200 points from 10)
  // to about 44. Inside the stem only the fill paints; on its edge the
  // stroke is on top.
  OpenTextPage("1 0 0 RG 0 1 0 rg 2 w BT 2 Tr /F1 200 Tf 10 10 Td (H) Tj ET");
  XATextRun h(Text(0), 0);
  XAColor out(-1.0);
  int32_t overprint = -1;
  const struct {
    int mode;
    double x;
    bool hit;
    bool red;
  } cases[] = {{2, 25.8, true, true}, {2, 35, true, false}, {0, 35, true, false}, {0, 25, false, false},
               {1, 25.8, true, true},  {1, 35, false, false}, {2, 180, false, false}, {3, 35, false, false},
               {7, 35, false, false}};
  for (const auto& c : cases) {
    h.SetRenderMode(c.mode);
    EXPECT_EQ(h.GetColorIn(out, overprint, Rect(c.x, 120, c.x, 120)), c.hit) << c.mode << " " << c.x;
    if (!c.hit) continue;
    EXPECT_TRUE(out.Equals(c.red ? XAColor(1.0, 0.0, 0.0) : XAColor(0.0, 1.0, 0.0))) << c.mode << " " << c.x;
    EXPECT_EQ(overprint, 1);  // not stated
  }
  // The hit test looks at the painted glyph when asked to.
  h.SetRenderMode(0);
  EXPECT_TRUE(h.HitTest(Rect(33, 78, 37, 82), 1, false));
}

// A run's point size counts the size set with "Tf" and the scale of its text
// matrix; the placement matrix of the text (a "cm" before it) and the
// horizontal scaling are not part of it.
class TextRunSizeTest : public TextTest {};

TEST_F(TextRunSizeTest, ThePointSizeFoldsTheFontSizeIntoTheTextMatrix) {
  const struct {
    const char* ops;
    double size;
  } cases[] = {
      {"BT /F1 9.9626 Tf 72 180 Td (a) Tj ET", 9.9626},
      {"BT /F1 1 Tf 12 0 0 12 72 160 Tm (b) Tj ET", 12},
      {"BT /F1 2 Tf 3 0 0 3 72 140 Tm (c) Tj ET", 6},
      {"BT /F1 10 Tf 0 1 -1 0 72 120 Tm (d) Tj ET", 10},
      {"BT /F1 -8 Tf 72 100 Td (e) Tj ET", 8},
      {"BT /F1 10 Tf 50 Tz 72 80 Td (f) Tj ET", 10},
      {"q 2 0 0 2 0 0 cm BT /F1 5 Tf 36 30 Td (g) Tj ET Q", 5},
  };
  std::string ops;
  for (const auto& c : cases) ops += std::string(c.ops) + "\n";
  OpenTextPage(ops);
  ASSERT_EQ(PDEContentGetNumElems(content), static_cast<ASInt32>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    XATextRun run(Text(static_cast<int>(i)), 0);
    EXPECT_NEAR(run.GetPointSize(), cases[i].size, 1e-4) << cases[i].ops;
    EXPECT_NEAR(GetRunPointSize(Text(static_cast<int>(i)), 0), cases[i].size, 1e-4) << cases[i].ops;
  }
  // The sized matrix keeps the run's origin.
  double m[6];
  XATextRun(Text(2), 0).GetSizedMatrix(m);
  EXPECT_NEAR(m[0], 6, 1e-4);
  EXPECT_NEAR(m[3], 6, 1e-4);
  EXPECT_NEAR(m[4], 72, 1e-4);
  EXPECT_NEAR(m[5], 140, 1e-4);
}

TEST(TextPointSizeTest, TheSizeOfAMatrixIsTheImageOfTheDiagonalOverTheRootOfTwo) {
  const double wide[6] = {2, 0, 0, 1, 30, 40};
  EXPECT_NEAR(PointSizeOfMatrix(wide), 1.5811388, 1e-6);
  const double twelve[6] = {12, 0, 0, 12, 5, 5};
  EXPECT_DOUBLE_EQ(PointSizeOfMatrix(twelve), 12);
  const double turned[6] = {0, 12, -12, 0, 0, 0};
  EXPECT_NEAR(PointSizeOfMatrix(turned), 12, 1e-9);
}

}  // namespace

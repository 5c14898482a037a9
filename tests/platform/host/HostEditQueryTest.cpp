// Queries of editing-layer elements: characters of long text answered from
// one layout, strokes hit along every edge they draw, image data never
// written past the length the entries report.
#include <cstring>
#include <vector>

#include "binding/PDFEditCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "platform/host/HostElementGeometry.h"
#include "tests/platform/host/HostRenderTestBase.h"
#include "tests/platform/host/HostTestObjects.h"

namespace {

class HostEditQueryTest : public HostRenderTest {
 protected:
  // A page of 600 x 600 with the content and the resources and objects
  // given (MakePage), its content acquired.
  PDEContent Acquire(const std::string& content, const std::string& resources = "<< >>",
                     const std::map<std::string, PageObject>& objects = {}) {
    std::string path = MakePage(TempPath("query.pdf"), content, resources, objects, 600);
    doc_ = Open(path);
    page_ = PDDocAcquirePage(doc_, 0);
    return PDPageAcquirePDEContent(page_, gHostBinding.extension);
  }
  void TearDown() override {
    if (page_) {
      PDPageReleasePDEContent(page_, gHostBinding.extension);
      PDPageRelease(page_);
      PDDocClose(doc_);
    }
    HostRenderTest::TearDown();
  }
  PDDoc doc_ = nullptr;
  PDPage page_ = nullptr;
};
}  // namespace

// A text of 4,000 characters in 40 runs: every query of a character or run
// answers from one layout of the element, made again once the text changes;
// the answers are those of the characters' widths.
TEST_F(HostEditQueryTest, CharacterQueriesAnswerFromOneLayoutOfTheText) {
  std::string content = "BT /Helv 5 Tf 0 590 Td 6 TL\n";
  for (int r = 0; r < 40; ++r) {
    std::string run;
    for (int i = 0; i < 100; ++i) run += static_cast<char>('A' + (r + i) % 26);
    content += "(" + run + ") '\n";
  }
  content += "ET\n";
  PDEContent c = Acquire(content);
  ASSERT_EQ(PDEContentGetNumElems(c), 1);
  PDEText text = PDEContentGetElem(c, 0);
  size_t before = HostTextLayoutCount();
  ASSERT_EQ(PDETextGetNumChars(text), 4000);
  double lastRight = -1;
  for (ASInt32 i = 0; i < 4000; ++i) {
    ASFixedRect box;
    ASFixedQuad quad;
    ASFixedPoint advance;
    PDETextGetBBox(text, kPDETextChar, i, &box);
    PDETextGetQuad(text, kPDETextChar, i, &quad);
    PDETextGetAdvance(text, kPDETextChar, i, &advance);
    ASSERT_EQ(PDETextGetRunForChar(text, i), i / 100);
    ASSERT_EQ(PDETextGetText(text, kPDETextChar, i, nullptr), 1);
    // Along each line, each character starts where the one before ends.
    if (i % 100) {
      EXPECT_NEAR(HostReal(box.left), lastRight, 0.001) << i;
    }
    EXPECT_EQ(box.left, quad.bl.h);
    EXPECT_NEAR(HostReal(box.right - box.left), HostReal(advance.h), 0.001) << i;
    lastRight = HostReal(box.right);
  }
  for (ASInt32 r = 0; r < 40; ++r) {
    EXPECT_EQ(PDETextRunGetCharOffset(text, r), r * 100);
    EXPECT_EQ(PDETextRunGetNumChars(text, r), 100);
  }
  EXPECT_EQ(HostTextLayoutCount(), before + 1);
  // "A" is 667 thousandths wide in Helvetica: the first character at 5 points.
  ASFixedPoint first;
  PDETextGetAdvance(text, kPDETextChar, 0, &first);
  EXPECT_NEAR(HostReal(first.h), 0.667 * 5, 0.001);
  PDETextRemove(text, kPDETextChar, 0, 1);
  EXPECT_EQ(PDETextGetNumChars(text), 3999);
  EXPECT_EQ(PDETextRunGetNumChars(text, 0), 99);
  EXPECT_EQ(HostTextLayoutCount(), before + 2);
}

// Recolouring every run of a long text, as Convert Color does, places no
// character: the layout made before stands (each run's box asked after each
// change would otherwise lay the whole text out again), and the text is
// written back with its new colour.
TEST_F(HostEditQueryTest, RecolouredRunsKeepTheLayoutAndAreWrittenBack) {
  std::string content = "BT /Helv 5 Tf 0 590 Td 6 TL\n";
  for (int r = 0; r < 40; ++r) content += "(" + std::string(100, static_cast<char>('A' + r % 26)) + ") '\n";
  content += "ET\n";
  PDEContent c = Acquire(content);
  ASSERT_EQ(PDEContentGetNumElems(c), 1);
  PDEText text = PDEContentGetElem(c, 0);
  std::vector<ASFixedRect> boxes(40);
  for (ASInt32 r = 0; r < 40; ++r) PDETextGetBBox(text, kPDETextRun, r, &boxes[r]);
  const size_t layouts = HostTextLayoutCount();
  for (ASInt32 r = 0; r < 40; ++r) {
    PDEGraphicState gs;
    PDETextGetGState(text, kPDETextRun, r, &gs, sizeof gs);
    gs.fillColorSpec.value[0] = F(0.5);
    PDETextRunSetGState(text, r, &gs, sizeof gs);
    ASFixedRect box;
    PDETextGetBBox(text, kPDETextRun, r, &box);
    EXPECT_EQ(std::memcmp(&box, &boxes[r], sizeof box), 0) << r;
  }
  EXPECT_EQ(HostTextLayoutCount(), layouts);

  ASSERT_TRUE(PDPageSetPDEContent(page_, gHostBinding.extension));
  const std::string bytes = ContentBytes(page_);
  EXPECT_NE(bytes.find("0.5 g"), std::string::npos) << bytes;
}

// A stroke is hit along every edge it draws: a rectangle's four sides, the
// closing edge of a closed sub-path; an open sub-path has no closing edge.
TEST_F(HostEditQueryTest, StrokesAreHitAlongTheClosingEdgesOfClosedSubPaths) {
  PDEContent c = Acquire(
      "2 w 50 50 100 100 re S\n"
      "300 50 m 400 50 l 400 150 l h S\n"
      "300 300 m 400 300 l 400 400 l S\n");
  PDEElement rect = PDEContentGetElem(c, 0), closed = PDEContentGetElem(c, 1), open = PDEContentGetElem(c, 2);
  struct Case {
    PDEElement elem;
    double x, y;
    bool hit;
  };
  const Case cases[] = {
      {rect, 50, 100, true},    {rect, 150, 100, true}, {rect, 100, 50, true},  {rect, 100, 150, true},
      {rect, 100, 100, false},  {rect, 47, 100, false},
      {closed, 350, 100, true},  // on the closing edge from (400, 150) to (300, 50)
      {closed, 350, 50, true},   {closed, 340, 110, false},
      {open, 350, 350, false},   {open, 400, 350, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    EXPECT_EQ(PDEElementIsAtPoint(k.elem, ASFixedPoint{F(k.x), F(k.y)}) != 0, k.hit);
    // A rectangle of half a point around the point meets the stroke alike.
    ASFixedRect r{F(k.x - 0.25), F(k.y + 0.25), F(k.x + 0.25), F(k.y - 0.25)};
    EXPECT_EQ(PDEElementIsAtRect(k.elem, r) != 0, k.hit);
  }
}

// Image data: with flags 0 never more than the data length says (an inline
// image kept encoded gives its stored bytes up to it), its decoded samples
// for an XObject; with flags 1 the stored bytes, as long as the encoded
// length says.
TEST_F(HostEditQueryTest, ImageDataIsNeverWrittenPastTheLengthReported) {
  // 4 x 2 gray samples, inline in hexadecimal (longer stored than decoded)
  // and as a Flate-encoded XObject mask.
  const std::string samples = "\x10\x20\x30\x40\x50\x60\x70\x80";
  PDEContent c = Acquire("q 40 0 0 20 10 10 cm BI /W 4 /H 2 /CS /G /BPC 8 /F /AHx ID 1020304050607080> EI Q\n"
                         "q 40 0 0 20 100 10 cm /Mask Do Q\n",
                         "<< /XObject << /Mask @mask >> >>",
                         {{"mask", PageObject{"<< /Type /XObject /Subtype /Image /Width 8 /Height 2 /ImageMask true"
                                              " /BitsPerComponent 1 >>",
                                              std::string("\xF0\x0F", 2)}}});
  struct Case {
    ASInt32 index;
    ASUns32 flags;
    std::string expected;
  };
  const Case cases[] = {
      {0, 0, "10203040"},                     // stored bytes, up to the 8 of the data length
      {0, kPDEImageEncodedData, "1020304050607080>"},
      {1, 0, std::string("\xF0\x0F", 2)},     // the mask's samples
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.index << "/" << k.flags);
    PDEImage image = PDEContentGetElem(c, k.index);
    ASInt32 length = PDEImageGetDataLen(image);
    ASUns32 encoded = 0;
    bool isEncoded = PDEImageDataIsEncoded(image, &encoded);
    size_t room = k.flags & kPDEImageEncodedData ? encoded : static_cast<size_t>(length);
    std::string buffer(room + 16, '\x77');
    PDEImageGetData(image, k.flags, reinterpret_cast<ASUns8*>(buffer.data()));
    EXPECT_EQ(buffer.substr(0, k.expected.size()), k.expected);
    EXPECT_EQ(buffer.substr(room), std::string(16, '\x77')) << "written past the length";
    if (k.index == 0) {
      EXPECT_EQ(length, 8);
      EXPECT_TRUE(isEncoded);
      EXPECT_EQ(encoded, 17u);
      std::string decoded;
      ASStm stm = PDEImageGetDataStm(image, 0);
      char chunk[64];
      for (ASInt32 n; (n = ASStmRead(chunk, 1, sizeof chunk, stm)) > 0;) decoded.append(chunk, static_cast<size_t>(n));
      ASStmClose(stm);
      EXPECT_EQ(decoded, samples);
    }
  }
}

// Runs given a copy of their ExtGState that writes the same entries keep
// the content as read; once the copy changes through Cos calls, the runs
// given it afterwards paint otherwise and are written anew (what the host
// compared for the first runs is not kept past the change).
TEST_F(HostEditQueryTest, AnExtGStateCopyChangedThroughCosRestylesTheRunsGivenItAfter) {
  PDEContent c = Acquire("BT /Helv 10 Tf /G gs 10 500 Td (one) Tj 0 -20 Td (two) Tj 0 -20 Td (three) Tj ET\n",
                         "<< /ExtGState << /G << /CA 1 >> >> >>");
  ASSERT_EQ(PDEContentGetNumElems(c), 1);
  PDEText text = PDEContentGetElem(c, 0);
  ASSERT_EQ(PDETextGetNumRuns(text), 3);
  const std::string read = ContentBytes(page_);
  const CosDoc cos = PDDocGetCosDoc(doc_);
  const CosObj copy = CosNewDict(cos, false, 2);
  CosDictPut(copy, ASAtomFromString("CA"), CosNewFixed(cos, false, fixedOne));
  CosDictPut(copy, ASAtomFromString("SA"), CosNewBoolean(cos, false, false));
  PDEExtGState state = PDEExtGStateCreate(copy);
  auto give = [&](ASInt32 run) {
    PDEGraphicState gs;
    PDETextGetGState(text, kPDETextRun, run, &gs, sizeof gs);
    gs.extGState = state;
    gs.wasSetFlags |= kPDEExtGStateWasSet;
    PDETextRunSetGState(text, run, &gs, sizeof gs);
  };
  give(0);
  give(1);
  ASSERT_TRUE(PDPageSetPDEContent(page_, gHostBinding.extension));
  EXPECT_EQ(ContentBytes(page_), read);
  CosDictPut(copy, ASAtomFromString("CA"), CosNewFixed(cos, false, fixedOne / 2));
  give(2);
  ASSERT_TRUE(PDPageSetPDEContent(page_, gHostBinding.extension));
  EXPECT_NE(ContentBytes(page_), read);
  PDERelease(state);
}

// Type 3 glyphs are measured by what their procedures paint: two fonts that
// give the same code different procedures keep their own boxes, however
// their runs alternate and however often a code is shown again.
TEST_F(HostEditQueryTest, Type3CharactersTakeTheBoxOfTheirOwnFontsGlyph) {
  auto font = [](const char* proc) {
    return std::string("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 100 100] /FontMatrix [0.01 0 0 0.01 0 0] "
                       "/CharProcs << /g ") + proc + " >> /Encoding << /Type /Encoding /Differences [97 /g] >> "
                       "/FirstChar 97 /LastChar 97 /Widths [100] /Resources << >> >>";
  };
  PDEContent c = Acquire("BT /A 10 Tf 100 100 Td (aa) Tj /B 10 Tf (a) Tj /A 10 Tf (a) Tj /B 10 Tf (aa) Tj ET\n",
                         "<< /Font << /A " + font("@0") + " /B " + font("@1") + " >> >>",
                         {{"0", {"<< >>", "100 0 d0 10 10 80 30 re f"}}, {"1", {"<< >>", "100 0 d0 0 50 100 50 re f"}}});
  ASSERT_EQ(PDEContentGetNumElems(c), 1);
  PDEText text = PDEContentGetElem(c, 0);
  ASSERT_EQ(PDETextGetNumChars(text), 6);
  // Each glyph advances 10 points from x = 100; A's paints 1..9 across and
  // 1..4 up from its origin, B's 0..10 across and 5..10 up.
  const bool inA[6] = {true, true, false, true, false, false};
  for (ASInt32 i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASFixedRect box;
    PDETextGetBBox(text, kPDETextChar, i, &box);
    const double x = 100 + 10 * i;
    EXPECT_NEAR(HostReal(box.left), x + (inA[i] ? 1 : 0), 0.01);
    EXPECT_NEAR(HostReal(box.right), x + (inA[i] ? 9 : 10), 0.01);
    EXPECT_NEAR(HostReal(box.bottom), 100 + (inA[i] ? 1 : 5), 0.01);
    EXPECT_NEAR(HostReal(box.top), 100 + (inA[i] ? 4 : 10), 0.01);
  }
}

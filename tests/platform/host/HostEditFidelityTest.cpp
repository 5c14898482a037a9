// The editing layer keeps what pages say: content parsed into elements and
// written back, unchanged or with every element written from its state,
// paints what it painted (poppler judges), keeps operators nobody changed,
// and hands callers the state, numbers and text the content holds.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>

#include "binding/PDFEditCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "platform/host/HostContentParser.h"
#include "platform/host/HostElements.h"
#include "tests/platform/host/HostRenderTestBase.h"
#include "tests/platform/host/HostTestObjects.h"
#include "tests/support/ToolOutput.h"

namespace {

class HostEditFidelityTest : public HostRenderTest {
 protected:
  // Writes the page back as read and with every element written from its
  // state; both render as the page did, and as read its operators are the
  // same bytes.
  void ExpectSameRenders(const std::string& in, int dpi = 100) {
    std::vector<std::pair<std::string, std::string>> written;
    std::string asRead = RoundTrip(in, in + ".as-read.pdf", nullptr, &written);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].second, written[0].first);
    std::string rewritten = RoundTrip(in, in + ".rewritten.pdf", TouchEveryElement, &written);
    rewrittenBytes_ = written.back().second;
    std::string before = RenderAll(in, 1, dpi)[0];
    ASSERT_FALSE(before.empty());
    for (const std::string& out : {asRead, rewritten}) {
      std::string after = RenderAll(out, 1, dpi)[0];
      EXPECT_TRUE(SameRender(before, after)) << out << ": renders differ: " << Differences(before, after) << "\n"
                                             << "written from the state:\n" << rewrittenBytes_;
    }
  }
  // The page's content, acquired; released with the page by Done.
  PDEContent Acquire(const std::string& path) {
    doc_ = Open(path);
    page_ = PDDocAcquirePage(doc_, 0);
    return PDPageAcquirePDEContent(page_, gHostBinding.extension);
  }
  // Releases the content and page, saves the document whole to `out` when
  // given, and closes it.
  void Done(const std::string& out = {}) {
    PDPageReleasePDEContent(page_, gHostBinding.extension);
    PDPageRelease(page_);
    if (!out.empty()) Save(doc_, PDSaveFull, out);
    PDDocClose(doc_);
  }
  // Poppler's text of a file.
  std::string Text(const std::string& pdf) {
    std::string out = pdf + ".txt";
    EXPECT_TRUE(Make("pdftotext -q '" + pdf + "' '" + out + "'"));
    return ReadFileBytes(out);
  }

  std::string rewrittenBytes_;
  PDDoc doc_ = nullptr;
  PDPage page_ = nullptr;
};
}  // namespace

// Text in a clipping mode clips what follows to its own glyphs only: the
// text beside it in other modes neither clips nor is painted over.
TEST_F(HostEditFidelityTest, ATextObjectClipsWithItsClippingRunsOnly) {
  std::string in = MakePage(TempPath("text-clip.pdf"),
                            "BT /Helv 48 Tf 10 200 Td 0 Tr (Show) Tj 7 Tr (Clip) Tj 1 Tr (Edge) Tj ET\n"
                            "0 0 1 rg 0 150 300 120 re f\n");
  PDEContent content = Acquire(in);
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  PDEElement fill = PDEContentGetElem(content, 1);
  PDEClip clip = PDEElementGetClip(fill);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(PDEClipGetNumElems(clip), 1);
  PDEText clipText = PDEClipGetElem(clip, 0);
  ASSERT_EQ(PDETextGetNumRuns(clipText), 1);
  ASUns8 codes[8];
  ASSERT_EQ(PDETextGetText(clipText, kPDETextRun, 0, codes), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(codes), 4), "Clip");
  // The run that only clips is no run of the text shown.
  PDEText shown = PDEContentGetElem(content, 0);
  ASSERT_EQ(PDEObjectGetType(shown), kPDEText);
  EXPECT_EQ(PDETextGetNumRuns(shown), 2);
  Done();
  ExpectSameRenders(in);
}

// A text in each clipping mode: shown and clipping in modes 4 to 6, the clip
// alone in mode 7. Written back from its state, the page sets that clip
// once, as it was read, and renders as before.
TEST_F(HostEditFidelityTest, ClippingTextIsReadAsItClipsAndWrittenOnce) {
  for (int mode = 4; mode <= 7; ++mode) {
    SCOPED_TRACE(mode);
    const std::string tr = std::to_string(mode) + " Tr";
    std::string in = MakePage(TempPath("text-clip-" + std::to_string(mode) + ".pdf"),
                              "q 1 0 0 rg BT /Helv 48 Tf 10 200 Td " + tr + " (Clip) Tj ET\n"
                              "0 0 1 rg 0 150 300 120 re f Q 0 g 0 10 300 20 re f\n");
    PDEContent content = Acquire(in);
    const ASInt32 shown = mode == 7 ? 0 : 1;
    ASSERT_EQ(PDEContentGetNumElems(content), shown + 2);
    if (shown) {
      EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(content, 0)), kPDEText);
    }
    PDEClip clip = PDEElementGetClip(PDEContentGetElem(content, shown));
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(PDEClipGetNumElems(clip), 1);
    EXPECT_EQ(PDEObjectGetType(PDEClipGetElem(clip, 0)), kPDEText);
    EXPECT_EQ(PDEElementGetClip(PDEContentGetElem(content, shown + 1)), nullptr);
    Done();
    ExpectSameRenders(in);
    size_t clips = 0;
    for (size_t at = rewrittenBytes_.find(" Tr"); at != std::string::npos; at = rewrittenBytes_.find(" Tr", at + 1))
      if (at > 0 && rewrittenBytes_[at - 1] >= '4' && rewrittenBytes_[at - 1] <= '7') ++clips;
    EXPECT_EQ(clips, 1u) << rewrittenBytes_;
    EXPECT_NE(rewrittenBytes_.find(tr), std::string::npos) << rewrittenBytes_;
  }
}

// A text that shows and clips, whose clipped element was taken out: written
// from its state, it clips nothing that follows it.
TEST_F(HostEditFidelityTest, ATextThatClipsClipsNoElementThatItDidNot) {
  const std::string text = "1 0 0 rg BT /Helv 48 Tf 10 200 Td 4 Tr (Clip) Tj ET\n";
  const std::string after = "0 g 0 10 300 20 re f\n";
  std::string in = MakePage(TempPath("text-clip-taken.pdf"), "q " + text + "0 0 1 rg 0 150 300 120 re f Q " + after);
  std::string expected = MakePage(TempPath("text-clip-expected.pdf"), "q " + text + "Q " + after);
  std::string out = RoundTrip(in, in + ".out.pdf", [](PDEContent content) {
    ASSERT_EQ(PDEContentGetNumElems(content), 3);
    PDEContentRemoveElem(content, 1);
    TouchEveryElement(content);
  });
  std::string want = RenderAll(expected, 1)[0], got = RenderAll(out, 1)[0];
  ASSERT_FALSE(want.empty());
  EXPECT_TRUE(SameRender(want, got)) << Differences(want, got);
}

// Setting a colour space sets its initial colour: full tint in Separation
// and DeviceN, black in CMYK, index 0 of Indexed, 0 moved into the ranges of
// Lab and ICC spaces.
TEST_F(HostEditFidelityTest, ColourSpacesStartAtTheirInitialColours) {
  const std::string srgb = ReadFileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
  ASSERT_FALSE(srgb.empty());
  struct Case {
    const char* space;
    std::vector<double> initial;
  };
  const Case cases[] = {
      {"[/Separation /Spot /DeviceRGB << /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0.9 0.2 0.1] /N 1 >>]", {1}},
      {"[/DeviceN [/A /B] /DeviceRGB @tints]", {1, 1}},
      {"[/Indexed /DeviceRGB 1 <2060a0ff0000>]", {0}},
      {"/DeviceCMYK", {0, 0, 0, 1}},
      {"[/Lab << /WhitePoint [0.9505 1 1.089] /Range [10 100 -100 -20] >>]", {0, 10, -20}},
      {"[/ICCBased @icc]", {0, 0, 0}},
  };
  // The DeviceN tints as red and blue.
  const std::map<std::string, PageObject> streams{
      {"icc", PageObject{"<< /N 3 /Range [0 1 0 1 0 1] >>", srgb}},
      {"tints", PageObject{"<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>", "{ 0 exch }"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space);
    std::string space = c.space;
    std::string in = MakePage(TempPath("initial.pdf"), "/C0 cs 20 20 200 200 re f\n",
                              "<< /ColorSpace << /C0 " + space + " >> >>", streams);
    PDEContent content = Acquire(in);
    ASSERT_EQ(PDEContentGetNumElems(content), 1);
    PDEGraphicState gs;
    PDEElementGetGState(PDEContentGetElem(content, 0), &gs, sizeof gs);
    for (size_t i = 0; i < c.initial.size(); ++i) EXPECT_EQ(gs.fillColorSpec.value[i], F(c.initial[i])) << i;
    Done();
    ExpectSameRenders(in, 36);
  }
}

// A path painted inside a text object and a matrix changed inside it: the
// elements keep their painting order, and each run its own matrix. (The
// runs are placed anew after the path: viewers differ on where text goes on
// from after a path.)
TEST_F(HostEditFidelityTest, TextObjectsKeepThePaintingOrderAndEachRunsMatrix) {
  std::string in = MakePage(TempPath("inside-text.pdf"),
                            "BT /Helv 30 Tf 1 0 0 rg 20 200 Td (AA) Tj\n"
                            "0 0 1 rg 10 195 90 20 re f\n"
                            "1 0 0 rg 1 0 0 1 40 190 Tm (BB) Tj\n"
                            "2 0 0 2 0 0 cm 0 0.6 0 rg 1 0 0 1 20 40 Tm (C) Tj ET\n");
  PDEContent content = Acquire(in);
  std::vector<ASInt32> types;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) types.push_back(PDEObjectGetType(PDEContentGetElem(content, i)));
  // "C" is shown at twice the scale: a text element of its own matrix.
  EXPECT_EQ(types, (std::vector<ASInt32>{kPDEText, kPDEPath, kPDEText, kPDEText}));
  const double scales[] = {1, 1, 1, 2};
  for (ASInt32 i = 0; i < 4; ++i) {
    ASFixedMatrix m;
    PDEElementGetMatrix(PDEContentGetElem(content, i), &m);
    EXPECT_EQ(m.a, F(scales[i])) << i;
  }
  ASFixedRect bb, c;
  PDETextGetBBox(PDEContentGetElem(content, 2), kPDETextRun, 0, &bb);
  PDEElementGetBBox(PDEContentGetElem(content, 3), &c);
  EXPECT_NEAR(HostReal(c.top - c.bottom) / HostReal(bb.top - bb.bottom), 2.0, 0.01);
  Done();
  ExpectSameRenders(in);
}

// A dash of more lengths than the graphics state record holds keeps them all.
TEST_F(HostEditFidelityTest, DashesKeepEveryLength) {
  const std::string dash = "[2 3 4 5 6 7 8 9 10 11 12 13 14 15] 1";
  std::string in = MakePage(TempPath("dash.pdf"), dash + " d 6 w 0 0 0.8 RG 10 150 m 290 150 l S\n");
  PDEContent content = Acquire(in);
  PDEGraphicState gs;
  PDEElementGetGState(PDEContentGetElem(content, 0), &gs, sizeof gs);
  EXPECT_EQ(gs.dashLen, 11);  // what the record holds
  EXPECT_EQ(gs.dashes[10], F(12));
  Done();
  ExpectSameRenders(in, 150);
  EXPECT_NE(rewrittenBytes_.find(dash + " d"), std::string::npos) << rewrittenBytes_;
}

// An ExtGState's font is the text's font: it is read with the text and
// written back by a name the resources hold.
TEST_F(HostEditFidelityTest, AnExtGStatesFontIsTheTextsFont) {
  std::string in = MakePage(TempPath("gs-font.pdf"), "/GF gs BT 20 150 Td (Courier text) Tj ET\n",
                            "<< /ExtGState << /GF << /Type /ExtGState /Font [@font 24] >> >> >>",
                            {{"font", PageObject{"<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
                                             "", false}}});
  PDEContent content = Acquire(in);
  PDEText text = PDEContentGetElem(content, 0);
  PDEFont font = PDETextGetFont(text, kPDETextRun, 0);
  ASSERT_NE(font, nullptr);
  PDEFontAttrs attrs;
  PDEFontGetAttrs(font, &attrs, sizeof attrs);
  EXPECT_EQ(attrs.name, ASAtomFromString("Courier"));
  PDETextState ts;
  PDETextGetTextState(text, kPDETextRun, 0, &ts, sizeof ts);
  EXPECT_EQ(ts.fontSize, F(24));
  Done();
  ExpectSameRenders(in);
  EXPECT_EQ(rewrittenBytes_.find("/F0 0 Tf"), std::string::npos) << rewrittenBytes_;
  EXPECT_NE(Text(in + ".rewritten.pdf").find("Courier text"), std::string::npos);
}

// Numbers keep their own values, whatever was read before them: 0.100001
// stays so after 0.1 (the same 16.16 value) was read, and a width 16.16
// cannot hold stays as read, when written from the state.
TEST_F(HostEditFidelityTest, NumbersKeepTheirOwnValues) {
  std::string in = MakePage(TempPath("numbers.pdf"),
                            "0.100001 w 10 20 m 200 20 l S 0.1 w 10 30 m 200 30 l S 3.14159265 w 10 40 m 200 40 l S\n");
  std::vector<std::pair<std::string, std::string>> written;
  RoundTrip(in, TempPath("numbers-out.pdf"), TouchEveryElement, &written);
  ASSERT_EQ(written.size(), 1u);
  const std::string& out = written[0].second;
  size_t a = out.find("0.100001 w"), b = out.find("0.1 w"), c = out.find("3.14159265 w");
  ASSERT_NE(a, std::string::npos) << out;
  ASSERT_NE(b, std::string::npos) << out;
  ASSERT_NE(c, std::string::npos) << out;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

// Of a page whose one element changed, the operators of every other element
// are written as they were read, and the page grows by what changed only.
TEST_F(HostEditFidelityTest, OnlyTheChangedElementIsWrittenAnew) {
  std::string in = TempPath("features.pdf");
  std::filesystem::copy_file(std::string(DV_HOST_CORPUS_DIR) + "/cairo-features.pdf", in);
  std::vector<std::pair<std::string, std::string>> written;
  HostSpan changed;
  RoundTrip(
      in, TempPath("features-out.pdf"),
      [&](PDEContent content) {
        // The first path filled in a Separation colour turns red.
        for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
          PDEElement e = PDEContentGetElem(content, i);
          if (PDEObjectGetType(e) != kPDEPath) continue;
          PDEGraphicState gs;
          PDEElementGetGState(e, &gs, sizeof gs);
          if (PDEColorSpaceGetNumComps(gs.fillColorSpec.space) != 3 || gs.fillColorSpec.value[0] < F(0.7)) continue;
          changed = HostElements::Of().Get(HostElements::IdOf(e)).span;
          gs.fillColorSpec.value[0] = fixedOne;
          gs.fillColorSpec.value[1] = gs.fillColorSpec.value[2] = 0;
          PDEElementSetGState(e, &gs, sizeof gs);
          return;
        }
      },
      &written);
  ASSERT_TRUE(changed.source);
  const std::string& before = written[0].first;
  const std::string& after = written[0].second;
  // Everything before the element as read; after it, what followed it.
  EXPECT_EQ(after.substr(0, changed.begin), before.substr(0, changed.begin));
  const std::string rest = before.substr(changed.end);
  ASSERT_GE(after.size(), rest.size());
  EXPECT_EQ(after.substr(after.size() - rest.size()), rest);
  EXPECT_LT(after.size(), before.size() + 80);
}

// Text has its own graphics state: it is read and set like any element's,
// and written back with the text.
TEST_F(HostEditFidelityTest, TextHasAGraphicsStateOfItsOwn) {
  std::string in = MakePage(TempPath("text-state.pdf"), "0 0 1 rg 2 w BT /Helv 60 Tf 20 150 Td (Text) Tj ET\n");
  PDEContent content = Acquire(in);
  PDEText text = PDEContentGetElem(content, 0);
  PDEGraphicState gs;
  ASSERT_EQ(RunInHostFrame([&] { PDEElementGetGState(text, &gs, sizeof gs); }), 0);
  EXPECT_EQ(gs.fillColorSpec.value[2], fixedOne);
  EXPECT_EQ(gs.lineWidth, F(2));
  gs.fillColorSpec.value[0] = fixedOne;  // magenta
  gs.wasSetFlags = 0x3;
  PDEElementSetGState(text, &gs, sizeof gs);
  PDEGraphicState run;
  PDETextGetGState(text, kPDETextRun, 0, &run, sizeof run);
  EXPECT_EQ(run.fillColorSpec.value[0], fixedOne);
  EXPECT_EQ(run.lineWidth, F(2));
  ASSERT_TRUE(PDPageSetPDEContent(page_, gHostBinding.extension));
  std::string out = TempPath("text-state-out.pdf");
  Done(out);
  // The stem of the "T" in magenta.
  std::string ppm = Render(out);
  bool magenta = false;
  for (int x = 20; x < 60 && !magenta; ++x)
    for (int y = 300 - 200; y < 300 - 150 && !magenta; ++y) magenta = Pixel(ppm, x, y) == (std::array<int, 3>{255, 0, 255});
  EXPECT_TRUE(magenta);
}

// A string viewers read though it is malformed is read as they read it, and
// what could not be read is reported with its place.
TEST_F(HostEditFidelityTest, MalformedStringsAreReadAsViewersReadThem) {
  const std::string content = "BT /Helv 24 Tf 20 150 Td <48656C6C6F!> Tj ( world) Tj ET\n";
  std::string in = MakePage(TempPath("bad-string.pdf"), content);
  std::vector<std::string> warnings;
  PDEId parsed = HostParseContent(0, content, QPDFObjectHandle::newDictionary(), &warnings);
  const HostPDEObj& c = HostElements::Of().Get(parsed);
  ASSERT_EQ(c.elems.size(), 1u);
  ASSERT_EQ(HostElements::Of().Get(c.elems[0]).runs.size(), 2u);
  EXPECT_EQ(HostElements::Of().Get(c.elems[0]).runs[0].codes, "Hello");
  const std::string place = "content offset " + std::to_string(content.find('<')) + ": ";
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [&](const std::string& w) { return w.find(place) == 0 && w.find("!") != std::string::npos; }),
            1);
  HostElements::Of().Release(parsed);
  // The page's content acquired: the document keeps the note.
  Acquire(in);
  const std::vector<std::string>& noted = host_.Documents().Doc(doc_).warnings;
  EXPECT_EQ(std::count_if(noted.begin(), noted.end(), [&](const std::string& w) { return w.find(place) == 0; }), 1);
  Done();
  ExpectSameRenders(in);
  EXPECT_EQ(Text(in + ".rewritten.pdf"), Text(in));
  EXPECT_NE(Text(in).find("Hello world"), std::string::npos);
}

// An ExtGState with a soft mask set before a matrix: the mask stays where it
// was set, and the element under it where it was.
TEST_F(HostEditFidelityTest, ASoftMaskStaysWhereItsStateWasSet) {
  std::string in = MakePage(
      TempPath("soft-mask.pdf"), "q /SM gs 2 0 0 2 0 0 cm 0 0 1 rg 10 10 120 120 re f Q 0 g 250 250 20 20 re f\n",
      "<< /ExtGState << /SM << /Type /ExtGState /SMask << /Type /Mask /S /Luminosity /G @mask >> >> >> >>",
      {{"mask", PageObject{"<< /Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S /Transparency /CS /DeviceGray >> >>",
                       "1 g 0 0 150 300 re f"}}});
  ExpectSameRenders(in);
}

// Marked content that starts inside a text object stays around the text it
// marks: the extracted text keeps its order and its replacement.
TEST_F(HostEditFidelityTest, MarkedContentInsideTextStaysWhereItWas) {
  std::string in = MakePage(TempPath("actual-text.pdf"),
                            "BT /Helv 24 Tf 20 150 Td (one ) Tj /Span << /ActualText (TWO ) >> BDC (2 ) Tj EMC "
                            "(three) Tj ET\n");
  PDEContent content = Acquire(in);
  std::vector<ASInt32> types;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) types.push_back(PDEObjectGetType(PDEContentGetElem(content, i)));
  // The span belongs to the glyphs it holds: one text, its middle run in it.
  ASSERT_EQ(types, (std::vector<ASInt32>{kPDEText}));
  EXPECT_EQ(PDETextGetNumRuns(PDEContentGetElem(content, 0)), 3);
  Done();
  ExpectSameRenders(in);
  EXPECT_NE(Text(in).find("one TWO three"), std::string::npos) << Text(in);
  EXPECT_EQ(Text(in + ".rewritten.pdf"), Text(in));
  // Written from the state, it opens and closes around that run, inside
  // the text object.
  const std::string& w = rewrittenBytes_;
  const size_t bt = w.find("BT"), bdc = w.find("BDC"), two = w.find("(2 )"), emc = w.find("EMC"), et = w.find("ET");
  EXPECT_TRUE(bt < bdc && bdc < two && two < emc && emc < w.find("(three)") && w.find("(three)") < et) << w;
}

// Marked content inside a text object that structure refers to (an MCID),
// that holds more than shown text, or that does not close inside its text
// object stays marked content of its own, and draws and reads as before.
TEST_F(HostEditFidelityTest, OtherMarkedContentInsideTextStaysAContainer) {
  const char* const contents[] = {
      "BT /Helv 24 Tf 20 150 Td (one ) Tj /Span << /ActualText (TWO ) /MCID 0 >> BDC (2 ) Tj EMC (three) Tj ET\n",
      "BT /Helv 24 Tf 20 150 Td (one ) Tj /Span << /ActualText (TWO ) >> BDC /P BMC (2 ) Tj EMC EMC (three) Tj ET\n",
      "BT /Helv 24 Tf 20 150 Td (one ) Tj /Artifact BMC (2 ) Tj EMC (three) Tj ET\n",
  };
  int n = 0;
  for (const char* bytes : contents) {
    SCOPED_TRACE(bytes);
    std::string in = MakePage(TempPath("marked" + std::to_string(++n) + ".pdf"), bytes);
    PDEContent content = Acquire(in);
    ASSERT_EQ(PDEContentGetNumElems(content), 3);
    EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(content, 1)), kPDEContainer);
    Done();
    ExpectSameRenders(in);
    EXPECT_EQ(Text(in + ".rewritten.pdf"), Text(in));
  }
}

// Inline images: abbreviations spelled out for callers, /L read (data that
// holds "EI" stays whole), and a colour space a content stream cannot hold
// (an ICC profile stream) named in the resources instead.
TEST_F(HostEditFidelityTest, InlineImagesSpellOutTheirNamesAndKeepTheirData) {
  // 3 x 2 gray samples that spell " EI " in their middle.
  const std::string samples = std::string("\x10 EI \x90", 6);
  std::string hex;
  for (unsigned char ch : samples) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", ch);
    hex += b;
  }
  std::string in = MakePage(TempPath("inline.pdf"),
                            "q 120 0 0 80 20 20 cm BI /W 3 /H 2 /CS /G /BPC 8 /L 6 ID " + samples + " EI Q\n"
                            "q 120 0 0 80 150 150 cm BI /W 3 /H 2 /CS /G /BPC 8 /F /AHx ID " + hex + "> EI Q\n");
  PDEContent content = Acquire(in);
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  PDEImage plain = PDEContentGetElem(content, 0), filtered = PDEContentGetElem(content, 1);
  ASSERT_EQ(PDEImageGetDataLen(plain), 6);
  std::string got(6, '\0');
  PDEImageGetData(plain, 0, reinterpret_cast<ASUns8*>(got.data()));
  EXPECT_EQ(got, samples);
  PDEFilterArray filters;
  ASSERT_EQ(PDEImageGetFilterArray(filtered, &filters), 1);
  EXPECT_EQ(filters.spec[0].name, ASAtomFromString("ASCIIHexDecode"));
  EXPECT_EQ(PDEColorSpaceGetName(PDEImageGetColorSpace(filtered)), ASAtomFromString("DeviceGray"));

  // An inline image in an ICC space, made by a caller.
  std::string srgb = ReadFileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
  CosDoc cos = PDDocGetCosDoc(doc_);
  ASStm profile = ASMemStmRdOpen(srgb.data(), static_cast<ASUns32>(srgb.size()));
  CosObj iccDict = CosNewDict(cos, false, 1);
  CosDictPut(iccDict, ASAtomFromString("N"), CosNewInteger(cos, false, 3));
  CosObj icc = CosNewStream(cos, true, profile, -1, false, iccDict, CosNewNull(), -1);
  ASStmClose(profile);
  CosObj arr = CosNewArray(cos, false, 2);
  CosArrayPut(arr, 0, CosNewName(cos, false, ASAtomFromString("ICCBased")));
  CosArrayPut(arr, 1, icc);
  PDEColorSpace space = PDEColorSpaceCreateFromCosObj(&arr);
  PDEImageAttrs attrs;
  attrs.width = 2;
  attrs.height = 1;
  attrs.bitsPerComponent = 8;
  ASFixedMatrix at{F(100), 0, 0, F(50), F(150), F(20)};
  const ASUns8 rgb[6] = {255, 0, 0, 0, 0, 255};
  PDEImage made = PDEImageCreate(&attrs, sizeof attrs, &at, 0, space, nullptr, nullptr, nullptr, rgb, 6);
  PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, made);
  PDERelease(made);
  PDERelease(space);
  ASSERT_TRUE(PDPageSetPDEContent(page_, gHostBinding.extension));
  std::string bytes = ContentBytes(page_);
  std::string out = TempPath("inline-out.pdf");
  Done(out);
  size_t bi = bytes.rfind("BI"), id = bytes.find("ID", bi);
  ASSERT_NE(bi, std::string::npos);
  EXPECT_EQ(bytes.substr(bi, id - bi).find(" R"), std::string::npos) << bytes.substr(bi, id - bi);
  ExpectSameRenders(in);
  EXPECT_TRUE(Make("qpdf --check '" + out + "'"));
  std::string ppm = Render(out);
  EXPECT_EQ(Pixel(ppm, 175, 300 - 45), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(Pixel(ppm, 225, 300 - 45), (std::array<int, 3>{0, 0, 255}));
}

// Marked content whose every element was taken out (and let go, so that the
// colour spaces only they used are gone) is written as the container alone:
// no colour or other state of what it held is set inside it, and the page
// holds no operator that poppler or qpdf complain about.
TEST_F(HostEditFidelityTest, AnEmptiedContainerCarriesNoStateOfWhatItHeld) {
  const std::string in = MakePage(TempPath("emptied.pdf"),
                                  "/Span <</MCID 0>> BDC 0.2 0.4 0.6 rg 0 1 0 RG 3 w 20 20 60 60 re B EMC\n"
                                  "/Artifact <</Type /Pagination>> BDC 0.1 0.2 0.3 0.4 k 120 20 60 60 re f EMC\n"
                                  "0.5 g 20 200 60 60 re f\n");
  std::vector<std::pair<std::string, std::string>> written;
  const std::string out = RoundTrip(
      in, TempPath("emptied-out.pdf"),
      [](PDEContent content) {
        for (ASInt32 i = 0; i < 2; ++i) {
          PDEContent inner = PDEContainerGetContent(PDEContentGetElem(content, i));
          while (PDEContentGetNumElems(inner) > 0) PDEContentRemoveElem(inner, 0);
        }
      },
      &written);
  ASSERT_EQ(written.size(), 1u);
  const std::string& bytes = written[0].second;
  EXPECT_NE(bytes.find("/Span <</MCID 0>> BDC"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("/Pagination"), std::string::npos) << bytes;
  // Each container opens and closes with nothing between.
  size_t containers = 0;
  for (size_t at = bytes.find("BDC"); at != std::string::npos; at = bytes.find("BDC", at + 1), ++containers) {
    const size_t close = bytes.find("EMC", at);
    ASSERT_NE(close, std::string::npos) << bytes;
    EXPECT_EQ(bytes.find_first_not_of(" \r\n", at + 3), close) << bytes;
  }
  EXPECT_EQ(containers, 2u) << bytes;
  int status = -1;
  const std::string poppler = ToolOutput("pdftoppm -r 20 '" + out + "' '" + out + "' 2>&1", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(poppler, "");
  const std::string check = ToolOutput("qpdf --check '" + out + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << check;
  const std::string ppm = RenderAll(out, 1, 72)[0];
  EXPECT_EQ(Pixel(ppm, 150, 250), (std::array<int, 3>{255, 255, 255}));  // the CMYK square is gone
  const std::array<int, 3> gray = Pixel(ppm, 50, 70);  // the gray one stays
  EXPECT_TRUE(gray[0] > 100 && gray[0] < 160 && gray[1] == gray[0] && gray[2] == gray[0]);
}

// MetaPost sets every path's colours, width and dash anew, mostly to what
// they were: paths that set the same state again share one (a figure of
// tens of thousands of paths holds a state per change, not per path); each
// is still written as read, and one whose state an edit changes writes its
// own without touching the others.
TEST_F(HostEditFidelityTest, PathsThatSetTheirStateAgainShareItAndAnEditChangesOnlyItsOwn) {
  const std::string paths =
      "0 0 0 RG 0 0 0 rg 0.5 w [] 0 d 10 10 m 100 100 l S\n"
      "0 0 0 RG 0 0 0 rg 0.5 w [] 0 d 10 100 m 100 10 l S\n"
      "1 0 0 RG 0 0 0 rg 0.5 w [] 0 d 10 50 m 100 50 l S\n"
      "1 0 0 RG 0 0 0 rg 0.5 w [] 0 d 50 10 m 50 100 l S\n";
  const std::string in = MakePage(TempPath("metapost-paths.pdf"), paths);
  PDEContent content = Acquire(in);
  ASSERT_EQ(PDEContentGetNumElems(content), 4);
  auto stateOf = [&](ASInt32 i) {
    return HostElements::Of().Get(HostElements::IdOf(reinterpret_cast<PDEObject>(PDEContentGetElem(content, i)))).paint;
  };
  EXPECT_EQ(stateOf(0), stateOf(1));
  EXPECT_NE(stateOf(1), stateOf(2));
  EXPECT_EQ(stateOf(2), stateOf(3));
  Done();
  std::vector<std::pair<std::string, std::string>> written;
  RoundTrip(in, in + ".as-read.pdf", nullptr, &written);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].second, written[0].first);
  // The second path drawn twice as wide: the first and the others as read.
  written.clear();
  const std::string out = RoundTrip(
      in, in + ".wider.pdf",
      [](PDEContent page) {
        PDEElement second = PDEContentGetElem(page, 1);
        PDEGraphicState gs;
        PDEElementGetGState(second, &gs, sizeof gs);
        gs.lineWidth = fixedOne;
        PDEElementSetGState(second, &gs, sizeof gs);
      },
      &written);
  ASSERT_EQ(written.size(), 1u);
  const std::string& after = written[0].second;
  EXPECT_NE(after.find("10 10 m 100 100 l S"), std::string::npos) << after;
  EXPECT_NE(after.find("1 w"), std::string::npos) << after;
  EXPECT_NE(after.find("50 10 m 50 100 l S"), std::string::npos) << after;
  PDDoc doc = Open(out);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent read = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(read), 4);
  for (ASInt32 i = 0; i < 4; ++i) {
    PDEGraphicState gs;
    PDEElementGetGState(PDEContentGetElem(read, i), &gs, sizeof gs);
    EXPECT_EQ(gs.lineWidth, i == 1 ? fixedOne : fixedOne / 2) << i;
  }
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

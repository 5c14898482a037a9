// The editing layer through the test plug-in: page content parsed into
// elements, read, edited and written back; round trips rendered with poppler
// and compared pixel by pixel.
#include <hb.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "binding/PDFEditCalls.h"
#include "binding/PDSysFontCalls.h"
#include "binding/PagePDEContentCalls.h"
#include "platform/host/HostElements.h"
#include "tests/platform/host/HostRenderTestBase.h"
#include "tests/support/ToolOutput.h"
#include "tests/platform/host/HostTestObjects.h"

namespace {
// Takes small PDFs through a whole editing cycle: a page is built with QPDF or an outside tool,
// opened in the host, parsed into elements, read or changed, written back and then judged by
// element queries, stored bytes or rendered pixels. Content is acquired from a page under
// gHostBinding.extension and has to be released under the same one, before the page and the
// document go. Objects a test creates are reference counted, so it releases its own reference once
// a content or a state holds the object. The font tests also share the process environment, where
// DV_WIN_ROOT names the font folder, and the element table is shared by the whole process.
QPDFObjectHandle Num(double v) { return QPDFObjectHandle::newReal(v, 3, true); }

// One page of 300 x 300 with the content and resources a test gives;
// "/Helv" is Helvetica, "/Im1" a 2 x 2 RGB image, "/Fm1" a form, "/GS1"
// half-transparent filling, "/CS1" an ICC-less calibrated RGB.
std::string WritePage(const std::string& path, const std::string& content, bool compress = true) {
  // The page is assembled in memory and written in one go at the end. The path comes back
  // unchanged, so a call can stand directly inside Open() or RoundTrip().
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle font = q.makeIndirectObject(
      Dict({{"/Type", Name("/Font")}, {"/Subtype", Name("/Type1")}, {"/BaseFont", Name("/Helvetica")},
            {"/Encoding", Name("/WinAnsiEncoding")}}));
  // Four RGB samples from the top row down: red, green, then blue, yellow. The length 12 (2 x 2 x
  // 3) is given because the data contains zero bytes, at which a plain C string would end.
  QPDFObjectHandle image = QPDFObjectHandle::newStream(&q, std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\0", 12));
  image.getDict().replaceKey("/Type", Name("/XObject"));
  image.getDict().replaceKey("/Subtype", Name("/Image"));
  image.getDict().replaceKey("/Width", QPDFObjectHandle::newInteger(2));
  image.getDict().replaceKey("/Height", QPDFObjectHandle::newInteger(2));
  image.getDict().replaceKey("/ColorSpace", Name("/DeviceRGB"));
  image.getDict().replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
  // The form paints twice, a blue 40 x 40 square and a red diagonal across it, so parsing its
  // stream has to give two elements.
  QPDFObjectHandle form = QPDFObjectHandle::newStream(&q, "0 0 1 rg 0 0 40 40 re f 1 0 0 RG 3 w 5 5 m 35 35 l S");
  form.getDict().replaceKey("/Type", Name("/XObject"));
  form.getDict().replaceKey("/Subtype", Name("/Form"));
  form.getDict().replaceKey("/BBox", Arr({Num(0), Num(0), Num(40), Num(40)}));
  // The matrix moves the form by (5, 5). The parsing test reads this 5 and the box's 40 back from
  // the form content's attributes.
  form.getDict().replaceKey("/Matrix", Arr({Num(1), Num(0), Num(0), Num(1), Num(5), Num(5)}));
  QPDFObjectHandle gs = q.makeIndirectObject(Dict({{"/Type", Name("/ExtGState")}, {"/ca", Num(0.5)}}));
  // This state sets a line width, a stroke opacity and a dash at once. In "2 w /GS1 gs /GS2 gs"
  // the width 12 replaces the 2 set before it, so a write-back that put the operators in another
  // order would draw a thinner line.
  QPDFObjectHandle gs2 = Dict({{"/LW", Num(12)}, {"/CA", Num(0.5)}, {"/D", Arr({Arr({Num(20), Num(10)}), Num(0)})}});
  // The opposite order to the state above: "/GS3 gs 30 w" sets the width 4 here and then replaces
  // it by 30, while the round cap of this dictionary stays in force.
  QPDFObjectHandle gs3 = Dict({{"/LW", Num(4)}, {"/LC", QPDFObjectHandle::newInteger(1)}});
  // Num writes at most three decimals, so this white point is stored rounded to thousandths. That
  // is enough here, since the tests compare a page with its own write-back and not with absolute
  // colours.
  QPDFObjectHandle cal = Arr({Name("/CalRGB"), Dict({{"/WhitePoint", Arr({Num(0.9505), Num(1), Num(1.089)})}})});
  // The keys are the names the contents use. /Properties is needed by "/OC /MC0 BDC", which refers
  // to its dictionary by name, where the "/P" sequence carries its dictionary in the content
  // itself.
  QPDFObjectHandle res = Dict({{"/Font", Dict({{"/Helv", font}})},
                               {"/XObject", Dict({{"/Im1", image}, {"/Fm1", form}})},
                               {"/ExtGState", Dict({{"/GS1", gs}, {"/GS2", gs2}, {"/GS3", gs3}})},
                               {"/ColorSpace", Dict({{"/CS1", cal}})},
                               {"/Properties", Dict({{"/MC0", Dict({{"/Layer", Name("/Top")}})}})}});
  QPDFObjectHandle contents = QPDFObjectHandle::newStream(&q, content);
  QPDFObjectHandle page = q.makeIndirectObject(Dict({{"/Type", Name("/Page")},
                                                     {"/MediaBox", Arr({Num(0), Num(0), Num(300), Num(300)})},
                                                     {"/Resources", res},
                                                     {"/Contents", contents}}));
  QPDFPageDocumentHelper(q).addPage(page, false);
  QPDFWriter w(q, path.c_str());
  // With true the content is stored Flate-encoded, which the test of the read procedure relies on
  // when it asserts that the stream has a Filter. With false the writer adds no compression.
  w.setCompressStreams(compress);
  w.write();
  return path;
}

// A page with most of what content holds: paths with dashes, joins and
// colours in several spaces, text with kerning, rise and spacing, images
// (XObject and inline), a form, clips (paths and text), marked content,
// an ExtGState, nested states.
const char kRichContent[] =
    "q 1 0 0 1 10 20 cm 0.5 g 2 w [3 1] 0 d 1 J 1 j\n"
    "0 0 m 100 0 l 100 50 l h f\n"
    "0 0 1 RG 20 20 m 60 80 70 10 90 40 c S Q\n"
    "q 10 10 200 200 re W n\n"
    "/P <</MCID 0>> BDC BT /Helv 24 Tf 1 0 0 1 40 250 Tm (Hello) Tj [(W) 120 (orld)] TJ ET EMC\n"
    "/OC /MC0 BDC 1 0 0 rg 120 120 40 30 re f EMC\n"
    "q 60 0 0 60 150 20 cm /Im1 Do Q\n"
    "q 20 0 0 20 220 20 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \x20\xe0 EI Q\n"
    "Q\n"
    "q /Fm1 Do Q\n"
    "q /GS1 gs 0 1 0 rg 30 100 80 60 re f Q\n"
    "q /CS1 cs 0.2 0.7 0.3 sc 200 200 50 50 re f Q\n"
    "q 0 0 0 1 k 0.3 0.2 0.1 0 K 4 w 200 150 m 280 180 l S Q\n"
    "BT 7 Tr /Helv 40 Tf 20 280 Td (Clip) Tj ET 0 0 1 rg 0 240 300 60 re f\n";

class HostEditTest : public HostRenderTest {};

// A PostScript page set that Ghostscript turns into PDF: standard fonts,
// kerned and rotated text, dashed curves, clips, CMYK, an RGB image, an
// axial shading under a clip, and a second page.
const char kPostScript[] = R"(%!PS
<< /PageSize [300 300] >> setpagedevice
/Times-Roman findfont 18 scalefont setfont
20 260 moveto (Quarterly report, page one) show
/Helvetica-Bold findfont 12 scalefont setfont
20 240 moveto (Kerning: AVAWAY To Ta) show
/Courier findfont 10 scalefont setfont
20 225 moveto (monospace 0123456789) show
gsave 0.2 0.4 0.8 setrgbcolor 3 setlinewidth [6 3] 0 setdash
30 150 moveto 80 210 130 90 180 150 curveto stroke grestore
gsave 200 120 60 60 rectclip 1 0 0 setrgbcolor 190 110 100 100 rectfill grestore
gsave 0 0 0 0.6 setcmykcolor newpath 60 60 40 0 360 arc fill grestore
gsave 150 20 translate 80 60 scale
4 3 8 [4 0 0 -3 0 3] {<ff0000 00ff00 0000ff ffff00 00ffff ff00ff 808080 000000 ffffff 800000 008000 000080>} false 3 colorimage grestore
gsave newpath 20 20 moveto 120 20 lineto 70 110 lineto closepath clip
<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 20 120 110] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 1] /N 1 >> >> shfill grestore
/Times-Italic findfont 30 scalefont setfont
gsave 0.5 setgray 150 200 moveto 30 rotate (Rotated) show grestore
showpage
/Helvetica findfont 14 scalefont setfont
20 150 moveto (Second page) show
0 1 0 setrgbcolor 50 50 100 40 rectfill
showpage
)";


// The last font of the first page's resources with the given subtype.
QPDFObjectHandle FirstPageFont(QPDF& q, const char* subtype) {
  // Walks the font dictionary to its end, so of several fonts with the subtype the last key wins.
  // With no match the handle returned was never assigned; callers assert that it is a dictionary
  // before they read from it.
  QPDFObjectHandle fonts = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/Resources").getKey("/Font");
  QPDFObjectHandle f;
  for (auto& [k, v] : fonts.ditems())
    if (v.getKey("/Subtype").isNameAndEquals(subtype)) f = v;
  return f;
}
}  // namespace

// Parses the rich page once and checks its top-level elements by index: 0 triangle, 1 curve, 2 the
// "/P" container, 3 the "/OC" container, 4 XObject image, 5 inline image, 6 form, 7 the
// half-transparent rectangle, 8 the CalRGB one, 9 the CMYK line, 10 the rectangle under the text
// clip. Adding an operator that paints to the content moves the indices after it.
TEST_F(HostEditTest, PageContentParsesIntoElementsWithStateAndClips) {
  PDDoc doc = Open(WritePage(TempPath("rich.pdf"), kRichContent));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  EXPECT_EQ(PDPageAcquirePDEContent(page, gHostBinding.extension), content);  // one content per page and extension
  // Gives back the second acquire only. The handle of the first one is the same content and stays
  // in use until the release at the end of the test.
  PDPageReleasePDEContent(page, gHostBinding.extension);

  // Eleven elements are expected. The clipping path ended by "n" and the text in mode 7 paint
  // nothing, so they show up as clips of other elements and not in this list.
  std::vector<ASInt32> types;
  for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) types.push_back(PDEObjectGetType(PDEContentGetElem(content, i)));
  const std::vector<ASInt32> expected = {kPDEPath, kPDEPath, kPDEContainer, kPDEContainer, kPDEImage, kPDEImage,
                                         kPDEForm, kPDEPath, kPDEPath, kPDEPath, kPDEPath};
  EXPECT_EQ(types, expected);

  // The filled triangle: its matrix, path data and graphics state.
  PDEElement tri = PDEContentGetElem(content, 0);
  ASFixedMatrix m;
  PDEElementGetMatrix(tri, &m);
  EXPECT_EQ(m.h, F(10));
  EXPECT_EQ(m.v, F(20));
  // Asked with no buffer, the call returns the size in bytes, which is then turned into a count of
  // integers. Two coordinates follow each move and line and none follow a close: 3 + 3 + 3 + 1 =
  // 10 integers, 40 bytes. The coordinates are those of the content, before the matrix, so the
  // corner reads 100 and not 110.
  std::vector<ASInt32> data(PDEPathGetData(tri, nullptr, 0) / sizeof(ASInt32));
  PDEPathGetData(tri, data.data(), static_cast<ASUns32>(data.size() * sizeof(ASInt32)));
  EXPECT_EQ(data, (std::vector<ASInt32>{kPDEMoveTo, 0, 0, kPDELineTo, F(100), 0, kPDELineTo, F(100), F(50), kPDEClosePath}));
  EXPECT_EQ(PDEPathGetPaintOp(tri), kPDEFill);
  PDEGraphicState gs;
  PDEElementGetGState(tri, &gs, sizeof gs);
  EXPECT_EQ(gs.lineWidth, F(2));
  EXPECT_EQ(gs.dashLen, 2);
  EXPECT_EQ(gs.dashes[0], F(3));
  EXPECT_EQ(gs.lineCap, 1);
  EXPECT_EQ(gs.fillColorSpec.value[0], F(0.5));
  EXPECT_EQ(PDEColorSpaceGetName(gs.fillColorSpec.space), ASAtomFromString("DeviceGray"));
  EXPECT_TRUE(gs.wasSetFlags & kPDELineWidthWasSet);
  // Unlike the path data, the box has the matrix applied: x runs from 0 + 10 to 100 + 10, and the
  // top is 50 + 20 = 70.
  ASFixedRect box;
  PDEElementGetBBox(tri, &box);
  EXPECT_EQ(box.left, F(10));
  EXPECT_EQ(box.right, F(110));
  EXPECT_EQ(box.top, F(70));

  // Marked content with an inline dictionary holds the text, clipped.
  PDEContainer mc = PDEContentGetElem(content, 2);
  EXPECT_EQ(PDEContainerGetMCTag(mc), ASAtomFromString("P"));
  CosObj props;
  // True is expected since "<</MCID 0>>" stands in the content stream itself. It starts as false,
  // so the check cannot pass on a value the call left alone.
  ASBool isInline = false;
  EXPECT_TRUE(PDEContainerGetDict(mc, &props, &isInline));
  EXPECT_TRUE(isInline);
  EXPECT_EQ(CosIntegerValue(CosDictGet(props, ASAtomFromString("MCID"))), 0);
  PDEContent inner = PDEContainerGetContent(mc);
  // The text's baseline is at y = 250 while the clip ends at 210, so nothing of it is visible. It
  // must be an element all the same: parsing keeps what is clipped away, and the clip is found on
  // the text inside the container.
  ASSERT_EQ(PDEContentGetNumElems(inner), 1);
  PDEText text = PDEContentGetElem(inner, 0);
  PDEClip clip = PDEElementGetClip(text);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(PDEClipGetNumElems(clip), 1);
  EXPECT_EQ(PDEObjectGetType(PDEClipGetElem(clip, 0)), kPDEPath);

  // Text runs, codes, fonts and geometry from Helvetica's widths.
  ASSERT_EQ(PDETextGetNumRuns(text), 2);
  // Each show operator gives one run: "(Hello) Tj" the first, "[(W) 120 (orld)] TJ" the second.
  // The kerning number inside the array does not split its run, and with no buffer the call just
  // returns the count, 1 + 4 = 5.
  ASUns8 codes[32];
  ASSERT_EQ(PDETextGetText(text, kPDETextRun, 0, codes), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(codes), 5), "Hello");
  EXPECT_EQ(PDETextGetText(text, kPDETextRun, 1, nullptr), 5);
  EXPECT_EQ(PDETextGetNumChars(text), 10);
  // Characters are numbered through all runs of the text: 0 to 4 are "Hello" and 5 to 9 "World",
  // so character 7, the "r", belongs to run 1, which starts at offset 5.
  EXPECT_EQ(PDETextGetRunForChar(text, 7), 1);
  EXPECT_EQ(PDETextRunGetCharOffset(text, 1), 5);
  EXPECT_EQ(PDETextRunGetNumChars(text, 1), 5);
  PDEFontAttrs fa;
  PDEFontGetAttrs(PDETextGetFont(text, kPDETextRun, 0), &fa, sizeof fa);
  EXPECT_EQ(fa.name, ASAtomFromString("Helvetica"));
  EXPECT_FALSE(PDEFontIsMultiByte(PDETextGetFont(text, kPDETextRun, 0)));
  PDETextState ts;
  PDETextGetTextState(text, kPDETextRun, 0, &ts, sizeof ts);
  EXPECT_EQ(ts.fontSize, F(24));
  // "Hello" is 722 + 556 + 222 + 222 + 556 thousandths wide.
  EXPECT_EQ(PDETextRunGetWidth(text, 0, 5), 2278);
  ASFixedRect runBox;
  PDETextGetBBox(text, kPDETextRun, 0, &runBox);
  EXPECT_NEAR(HostReal(runBox.left), 40, 0.01);
  EXPECT_NEAR(HostReal(runBox.right), 40 + 2.278 * 24, 0.01);
  ASFixedMatrix tm;
  PDETextGetTextMatrix(text, kPDETextRun, 1, &tm);
  EXPECT_NEAR(HostReal(tm.h), 40 + 2.278 * 24, 0.01);  // the second run starts where the first ends
  ASFixedPoint adv;
  PDETextGetAdvance(text, kPDETextChar, 0, &adv);
  EXPECT_NEAR(HostReal(adv.h), 0.722 * 24, 0.01);
  ASFixedRect charBox;
  PDETextGetBBox(text, kPDETextChar, 6, &charBox);  // "o" after the kerned "W"
  // A positive number in a TJ array moves the pen back. The second run starts at 94.672, "W"
  // advances 0.944 * 24 = 22.656, and 120 thousandths take off 2.88, which puts the "o" at
  // 114.448.
  EXPECT_NEAR(HostReal(charBox.left), 40 + 2.278 * 24 + 0.944 * 24 - 0.12 * 24, 0.01);
  // Ten characters have the indices 0 to 9, so 10 is the first one past the end and has to raise
  // an error, not answer with an empty box.
  EXPECT_EQ(ErrorOf([&] { PDETextGetBBox(text, kPDETextChar, 10, &charBox); }), kErrPDEBadIndex);

  // Images: attributes, XObject or inline, samples.
  PDEImage im = PDEContentGetElem(content, 4);
  PDEImageAttrs ia;
  PDEImageGetAttrs(im, &ia, sizeof ia);
  EXPECT_EQ(ia.width, 2);
  EXPECT_EQ(ia.flags & kPDEImageIsXObject, kPDEImageIsXObject);
  EXPECT_TRUE(PDEImageIsCosObj(im));
  // The length is that of the decoded samples, 2 x 2 pixels of 3 bytes, although the file holds
  // this stream compressed. The inline image below has 2 x 1 gray samples and so 2 bytes.
  EXPECT_EQ(PDEImageGetDataLen(im), 12);
  EXPECT_EQ(PDEColorSpaceGetNumComps(PDEImageGetColorSpace(im)), 3);
  PDEImage inl = PDEContentGetElem(content, 5);
  EXPECT_FALSE(PDEImageIsCosObj(inl));
  ASSERT_EQ(PDEImageGetDataLen(inl), 2);
  // The first sample, 0x20, is itself a space. A single white-space byte separates "ID" from the
  // data; a parser that skipped all the space after "ID" would lose this sample and read 0xe0 as
  // the first.
  ASUns8 samples[2];
  PDEImageGetData(inl, 0, samples);
  EXPECT_EQ(samples[0], 0x20);
  EXPECT_EQ(samples[1], 0xe0);
  PDEElementGetBBox(inl, &box);
  EXPECT_EQ(box.left, F(220));
  EXPECT_EQ(box.right, F(240));

  // A form's content is parsed from its stream with its own resources.
  PDEContent formContent = PDEFormGetContent(PDEContentGetElem(content, 6));
  // The form's stream is parsed when its content is asked for, and the fill and the stroke in it
  // become the two elements. Its matrix is kept among the content's attributes, where the offset 5
  // is read below.
  EXPECT_EQ(PDEContentGetNumElems(formContent), 2);
  PDEContentAttrs fattrs;
  PDEContentGetAttrs(formContent, &fattrs, sizeof fattrs);
  EXPECT_EQ(fattrs.matrix.h, F(5));
  EXPECT_EQ(fattrs.bbox.top, F(40));

  // ExtGState and a named colour space.
  PDEElementGetGState(PDEContentGetElem(content, 7), &gs, sizeof gs);
  // The state keeps the ExtGState as an object beside the plain parameters, and its Cos dictionary
  // can be fetched from it. The next element checks the same for a colour space used by its
  // resource name: the family CalRGB is reported, not "CS1".
  ASSERT_NE(gs.extGState, nullptr);
  CosObj x;
  PDEExtGStateGetCosObj(gs.extGState, &x);
  EXPECT_EQ(CosObjGetType(x), CosDict);
  PDEElementGetGState(PDEContentGetElem(content, 8), &gs, sizeof gs);
  EXPECT_EQ(PDEColorSpaceGetName(gs.fillColorSpec.space), ASAtomFromString("CalRGB"));
  EXPECT_EQ(gs.fillColorSpec.value[1], F(0.7));
  PDEColorSpaceGetCosObj(gs.fillColorSpec.space, &x);
  EXPECT_EQ(CosObjGetType(x), CosArray);

  // Text in clipping mode (7) clips what follows, and is no element shown.
  PDEElement last = PDEContentGetElem(content, 10);
  // "7 Tr" adds the glyphs to the clip when the text object ends. No "q" surrounds it, so the clip
  // is still in force for the rectangle that follows, and the text is found as the first element
  // of that rectangle's clip.
  clip = PDEElementGetClip(last);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(PDEObjectGetType(PDEClipGetElem(clip, 0)), kPDEText);

  // Fonts used by the content's text.
  EXPECT_EQ(PDEContentGetResources(content, 0, nullptr), 1);

  // Released in the reverse order of acquiring: the content while its page is still held, then the
  // page, then the document.
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// Asks whether points and small rectangles meet an element. Each shape is tested at a spot that
// hits and at one that a simpler test, such as one by bounding box, would get wrong.
TEST_F(HostEditTest, HitTestsFollowFillRulesStrokesQuadsAndClips) {
  // Both squares of the first path run in the same direction. Under the nonzero winding rule the
  // inner one would count twice and be filled too; the hole exists only by the even-odd rule of
  // "f*".
  PDDoc doc = Open(WritePage(TempPath("hit.pdf"),
                             "0 0 m 100 0 l 100 100 l 0 100 l h 25 25 m 75 25 l 75 75 l 25 75 l h f*\n"
                             "5 w 150 10 m 250 10 l S\n"
                             "q 150 150 20 20 re W n 0 1 0 rg 100 100 150 150 re f Q\n"
                             "BT /Helv 20 Tf 10 200 Td (Hi) Tj ET\n"));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEElement ring = PDEContentGetElem(content, 0), line = PDEContentGetElem(content, 1);
  PDEElement clipped = PDEContentGetElem(content, 2), text = PDEContentGetElem(content, 3);
  struct Case {
    PDEElement elem;
    double x, y;
    bool hit;
  };
  // The line lies at y = 10 with width 5, so it covers 7.5 to 12.5: 12 hits, 14 misses. The clip
  // leaves 150 to 170 of the green rectangle, so 120 is painted in the path but clipped away. "Hi"
  // is (0.722 + 0.222) * 20 = 18.88 points wide from x = 10 and ends well before 60.
  const Case cases[] = {
      {ring, 10, 10, true},  {ring, 50, 50, false},   // even-odd hole
      {line, 200, 12, true}, {line, 200, 14, false},  // half the line width
      {clipped, 160, 160, true}, {clipped, 120, 120, false},
      {text, 15, 205, true}, {text, 60, 205, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(PDEElementIsAtPoint(c.elem, ASFixedPoint{F(c.x), F(c.y)}) != 0, c.hit);
  }
  // The members are left, top, right, bottom. The first rectangle lies at y 80 to 90, in the
  // filled border above the hole; the second, 40 to 60 both ways, lies wholly in the hole; the
  // third meets the green path but stays below and left of its clip.
  EXPECT_TRUE(PDEElementIsAtRect(ring, ASFixedRect{F(40), F(90), F(60), F(80)}));
  EXPECT_FALSE(PDEElementIsAtRect(ring, ASFixedRect{F(40), F(60), F(60), F(40)}));
  EXPECT_FALSE(PDEElementIsAtRect(clipped, ASFixedRect{F(100), F(140), F(140), F(100)}));
  ASFixedRect box;
  PDEElementGetBBox(line, &box);
  EXPECT_EQ(box.top, F(12.5));  // strokes count their width
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// Writes each page back without an edit and compares the renders. The pages grow from two plain
// paths to states that override each other, so a failure under the shorter names points to the
// cause sooner than one under "rich".
TEST_F(HostEditTest, UnchangedContentWrittenBackRendersTheSame) {
  // In "nested" the scales 0.5 and 2 cancel out, so the square must come back at its own size, 10
  // to 60. Its text depends on the leading of 14: from 150, "T*" goes to 136 and the quote
  // operator to 122, where the spaced, raised and narrowed text goes on.
  const std::pair<const char*, std::string> pages[] = {
      {"rich", kRichContent},
      {"plain", "1 0 0 rg 10 10 100 100 re f 0 0 1 RG 3 w 20 200 m 280 250 l S"},
      {"states", "q 2 w /GS1 gs /GS2 gs 0 0 1 RG 20 20 m 250 250 l S Q q /GS3 gs 30 w 20 250 m 250 20 l S Q"},
      {"nested", "q 0.5 0 0 0.5 0 0 cm q 2 0 0 2 0 0 cm 0 1 0 rg 10 10 50 50 re f Q Q "
                 "BT /Helv 12 Tf 14 TL 10 150 Td (Line one) Tj T* (Line two) ' 2 Tc 3 Tw 2 Ts 80 Tz (a b c) Tj ET"},
  };
  for (const auto& [name, content] : pages) {
    SCOPED_TRACE(name);
    std::string in = WritePage(TempPath(std::string(name) + ".pdf"), content);
    std::string out = RoundTrip(in, TempPath(std::string(name) + "-out.pdf"));
    // An empty render is ruled out first, since two failed renders would compare as equal.
    std::string before = Render(in), after = Render(out);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(SameRender(before, after)) << "renders differ: " << Differences(before, after);
    EXPECT_NE(ReadFileBytes(in), ReadFileBytes(out));  // the content was really rewritten
  }
}

// Files made by Ghostscript and by cairo (through poppler's pdftocairo):
// compressed streams, embedded subset fonts, TJ arrays, images, shadings.
TEST_F(HostEditTest, FilesOfOtherProducersRenderTheSameAfterAWriteBack) {
  WriteFileBytes(TempPath("corpus.ps"), kPostScript);
  // The order matters, as cairo's file is converted from gs.pdf and needs it to exist. The third
  // file comes from the same PostScript with embedding and subsetting of the fonts asked for, so
  // its glyphs come from programs inside the file.
  ASSERT_TRUE(Make("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -sOutputFile='" + TempPath("gs.pdf") + "' '" +
                   TempPath("corpus.ps") + "'"));
  ASSERT_TRUE(Make("pdftocairo -pdf '" + TempPath("gs.pdf") + "' '" + TempPath("cairo.pdf") + "'"));
  ASSERT_TRUE(Make("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -dEmbedAllFonts=true -dSubsetFonts=true "
                   "-sOutputFile='" + TempPath("gs-embedded.pdf") + "' '" + TempPath("corpus.ps") + "'"));
  for (const char* name : {"gs", "cairo", "gs-embedded"}) {
    SCOPED_TRACE(name);
    std::string in = TempPath(std::string(name) + ".pdf");
    std::string out = RoundTrip(in, TempPath(std::string(name) + "-out.pdf"));
    // The PostScript ends two pages with "showpage", hence 2. Both pages are compared, so damage
    // to the second page by rewriting the first, for instance in shared resources, would show.
    std::vector<std::string> before = RenderAll(in, 2), after = RenderAll(out, 2);
    for (size_t p = 0; p < before.size(); ++p) {
      SCOPED_TRACE(p + 1);
      ASSERT_FALSE(before[p].empty());
      EXPECT_TRUE(SameRender(before[p], after[p])) << "renders differ: " << Differences(before[p], after[p]);
    }
  }
}

// Puts one kind of damage beside a readable 50 x 50 rectangle in each case. The reader has to come
// through without an error, keep the rectangle, and produce something on writing back that can be
// read again.
TEST_F(HostEditTest, DamagedContentParsesWhatIsReadableAndKeepsIt) {
  // The cases cover unmatched "Q", "EMC" and "ET", an operator nobody knows, numbers beyond the
  // range of an integer and of a double (1e400), closing tokens with nothing open, 5,000 open
  // arrays that would exhaust a reader recursing without a limit, an image that never ends, and
  // operators without operands. The unfinished image comes after the rectangle, as nothing behind
  // it could be told from its data.
  const std::pair<const char*, std::string> cases[] = {
      {"unbalanced", "Q Q q q 1 0 0 rg 0 0 50 50 re f EMC ET"},
      {"unknown operator", "1 2 3 foo 0 0 50 50 re f"},
      {"huge numbers", "99999999999999999999999 0 m 1e400 5 l n 0 0 50 50 re f"},
      {"bad tokens", ") ] >> 0 0 50 50 re f"},
      {"deep nesting", std::string(5000, '[') + " 0 0 50 50 re f"},
      {"inline image without end", "0 0 50 50 re f BI /W 2 /H 2 /BPC 8 /CS /G ID abc"},
      {"operands missing", "re m l c f 0 0 50 50 re f"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    PDDoc doc = Open(WritePage(TempPath("damaged.pdf"), content));
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEContent c = PDPageAcquirePDEContent(page, gHostBinding.extension);
    bool rect = false;
    std::vector<PDEElement> stack;
    for (ASInt32 i = 0; i < PDEContentGetNumElems(c); ++i) {
      PDEElement e = PDEContentGetElem(c, i);
      // A rectangle is recognised by its size: the operator, x, y, width and height are 5
      // integers, 20 bytes. All elements are searched, since the damage around it may give
      // elements of its own and its index differs between cases.
      if (PDEObjectGetType(e) == kPDEPath && PDEPathGetData(e, nullptr, 0) == 5 * sizeof(ASInt32)) rect = true;
    }
    EXPECT_TRUE(rect) << "the readable rectangle is kept";
    EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
    PDPageReleasePDEContent(page, gHostBinding.extension);
    // Read again from what was written: the rectangle is still there.
    PDEContent again = PDPageAcquirePDEContent(page, gHostBinding.extension);
    // At least one element is asked for and not an exact number, because what remains of the
    // damaged part differs from case to case.
    EXPECT_GE(PDEContentGetNumElems(again), 1);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    PDDocClose(doc);
  }
}

// A content of more than ten million operators is not read, however its
// operators are counted: a large content is counted before it is read, an
// inline image leaves the count to the reading, and a content of exactly
// ten million operators, however large, is read.
TEST_F(HostEditTest, AContentIsReadUpToTenMillionOperators) {
  // Each "n" ends a path without painting and is about the cheapest operator there is: two bytes
  // with its line break. 9,999,998 of them with the "re" and "f" of the rectangle make exactly
  // 10,000,000, and their 19,999,996 bytes fit the space reserved.
  std::string tenMillion;
  tenMillion.reserve(20'000'000);
  for (int i = 0; i < 9'999'998; ++i) tenMillion += "n\n";  // with "re" and "f", ten million
  // A comment of a million bytes makes the content larger but holds no operator. A limit that went
  // by size, or a count that took the x's for operators, would refuse the first case.
  const std::string padding = "%" + std::string(1'000'000, 'x') + "\n";
  const struct {
    const char* name;
    std::string content;
    bool read;
  } cases[] = {
      {"ten million and a comment", "0 0 50 50 re f\n" + tenMillion + padding, true},
      {"one more", "0 0 50 50 re f\n" + tenMillion + "n\n" + padding, false},
      {"one more after an inline image",
       "BI /W 1 /H 1 /BPC 8 /CS /G ID x EI\n0 0 50 50 re f\n" + tenMillion + padding, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDDoc doc = Open(WritePage(TempPath("operators.pdf"), c.content));
    PDPage page = PDDocAcquirePage(doc, 0);
    // Stays null when acquiring raises an error, so the branch for a refused content has nothing
    // to release. The page and the document are released in both cases.
    PDEContent content = nullptr;
    const ASInt32 error = ErrorOf([&] { content = PDPageAcquirePDEContent(page, gHostBinding.extension); });
    if (c.read) {
      ASSERT_EQ(error, 0);
      ASSERT_EQ(PDEContentGetNumElems(content), 1);
      // The millions of "n" have no path to end and leave no elements, so the rectangle with its 5
      // integers is the only one, at index 0.
      EXPECT_EQ(PDEPathGetData(PDEContentGetElem(content, 0), nullptr, 0), 5 * sizeof(ASInt32));
      PDPageReleasePDEContent(page, gHostBinding.extension);
    } else {
      EXPECT_EQ(error, kErrPDContentTooLarge);
    }
    PDPageRelease(page);
    PDDocClose(doc);
  }
}

// Checks that a write-back does not drop what the reader cannot interpret, and that a stream
// broken off in the middle gives its intact beginning.
TEST_F(HostEditTest, UnknownOperatorsAndTruncatedStreamsSurviveAWriteBack) {
  std::string path = WritePage(TempPath("unknown.pdf"), "0 0 50 50 re f /X 1 foo 60 60 20 20 re f");
  PDDoc doc = Open(path);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent c = PDPageAcquirePDEContent(page, gHostBinding.extension);
  // The unknown operator becomes an element of its own between the two rectangles, together with
  // its operands "/X 1". Its place in the order is kept too, so it is written back where it stood.
  ASSERT_EQ(PDEContentGetNumElems(c), 3);
  EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(c, 1)), kPDEUnknown);
  EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
  PDPageReleasePDEContent(page, gHostBinding.extension);
  CosObj contents = CosDictGet(PDPageGetCosObj(page), ASAtomFromString("Contents"));
  // The stream is read decoded, as the search is for the operator's text. The Contents entry is
  // fetched after the write-back, so this is what was written and not what the test put in.
  ASStm stm = CosStreamOpenStm(contents, cosOpenFiltered);
  std::string bytes;
  char buf[256];
  for (ASInt32 n; (n = ASStmRead(buf, 1, sizeof buf, stm)) > 0;) bytes.append(buf, n);
  ASStmClose(stm);
  EXPECT_NE(bytes.find("/X 1 foo"), std::string::npos) << bytes;
  PDPageRelease(page);
  PDDocClose(doc);

  // A Flate stream cut in the middle gives the content decoded before the cut:
  // the first rectangle, then comments that do not compress, then a second.
  std::string noise;
  // A linear congruential generator, wrapping round at 32 bits by the rules of unsigned
  // arithmetic, gives the same 4,000 numbers on each run. They compress badly, so the compressed
  // data is long and its middle falls among the comments, after the first rectangle and before the
  // second.
  for (unsigned v = 1, i = 0; i < 4000; ++i) {
    v = v * 1103515245u + 12345u;
    noise += "% " + std::to_string(v) + "\n";
  }
  WritePage(TempPath("long.pdf"), "0 0 50 50 re f\n" + noise + "60 60 5 5 re f\n");
  QPDF q;
  q.processFile(TempPath("long.pdf").c_str());
  QPDFObjectHandle first = q.getAllPages().at(0);
  QPDFObjectHandle s = first.getKey("/Contents");
  std::shared_ptr<Buffer> raw = s.getRawStreamData();
  std::string cut(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize() / 2);
  // The data handed over is already encoded, so FlateDecode has to stay as its filter; the null
  // stands for no decode parameters.
  s.replaceStreamData(cut, Name("/FlateDecode"), QPDFObjectHandle::newNull());
  QPDFWriter w(q, TempPath("cut.pdf").c_str());
  // Both settings are needed to get the broken stream into the file as it is. A writer left to
  // decode and compress again would work on the truncated data and might repair it or drop it.
  w.setCompressStreams(false);
  w.setDecodeLevel(qpdf_dl_none);
  w.write();
  doc = Open(TempPath("cut.pdf"));
  page = PDDocAcquirePage(doc, 0);
  c = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(c), 1);
  EXPECT_EQ(PDEPathGetData(PDEContentGetElem(c, 0), nullptr, 0), 5 * sizeof(ASInt32));
  EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// Adds, copies, moves and removes elements in one content, writes it and looks at pixels of the
// saved file, so the element order, the matrices and the colours are checked together.
TEST_F(HostEditTest, EditedContentIsWrittenIntoThePage) {
  std::string in = WritePage(TempPath("edit.pdf"), "0 0 1 rg 0 0 100 100 re f BT /Helv 20 Tf 10 250 Td (Gone) Tj ET");
  PDDoc doc = Open(in);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  // A red square made from scratch, a copy of the blue one moved, the text removed.
  PDEPath path = PDEPathCreate();
  // For a rectangle the numbers are x, y, width and height, so the square runs from 150 to 250
  // both ways. The last two numbers belong to curves and stay 0.
  PDEPathAddSegment(path, kPDERect, F(150), F(150), F(100), F(100), 0, 0);
  PDEPathSetPaintOp(path, kPDEFill);
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  gs.fillColorSpec.space = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
  gs.fillColorSpec.value[0] = fixedOne;
  gs.wasSetFlags = 0x3;
  PDEElementSetGState(path, &gs, sizeof gs);
  // The path's state holds the colour space from here on, so the test gives up its own reference.
  // Without this the space would outlive the document's content.
  PDERelease(gs.fillColorSpec.space);
  // The index names the element to add after, and -1 puts the new one in front. From [blue, text],
  // adding after 1 gives [blue, text, red]; the copy added at -1 gives [copy, blue, text, red].
  // The text is then at index 2, which is why 2 is removed below.
  PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, path);
  PDERelease(path);
  PDEElement copy = PDEElementCopy(PDEContentGetElem(content, 0), 0);
  // The copy gets a matrix of its own, moving it up by 150. The blue pixel checked at the old
  // place shows that the original did not move with it.
  PDEElementSetMatrix(copy, ASFixedMatrix{fixedOne, 0, 0, fixedOne, F(0), F(150)});
  PDEContentAddElem(content, -1, copy);
  PDERelease(copy);
  PDEContentRemoveElem(content, 2);  // the text
  ASSERT_EQ(PDEContentGetNumElems(content), 3);
  ASInt32 changed = 0;
  // The callback has to be a plain function pointer, so its lambda can capture nothing. A static
  // variable can be used without capture; it is pointed at the local counter before the callback
  // is registered.
  static ASInt32* counter;
  counter = &changed;
  PDPageContentCallback cb = [](PDPage, void*) { ++*counter; };
  PDPageRegisterForPDEContentChanged(cb, gHostBinding.extension);
  EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
  // Unregistered with the same function and extension before the counter goes out of scope, since
  // a later change would otherwise write through a dangling pointer.
  PDPageUnRegisterForPDEContentChanged(cb, gHostBinding.extension);
  EXPECT_EQ(changed, 1);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  std::string out = TempPath("edit-out.pdf");
  Save(doc, PDSaveFull, out);
  PDDocClose(doc);
  std::string ppm = Render(out);
  // Pixels count from the top and page coordinates from the bottom, one pixel to the point: the
  // pixel row 250 is y = 50 on the page. The copy is looked for at y = 200, inside 150 to 250, and
  // the missing text at y = 255, just above its baseline of 250.
  EXPECT_EQ(Pixel(ppm, 50, 250), (std::array<int, 3>{0, 0, 255}));   // original square, bottom left
  EXPECT_EQ(Pixel(ppm, 50, 100), (std::array<int, 3>{0, 0, 255}));   // its copy, moved up
  EXPECT_EQ(Pixel(ppm, 200, 100), (std::array<int, 3>{255, 0, 0}));  // the new square
  EXPECT_EQ(Pixel(ppm, 20, 45), (std::array<int, 3>{255, 255, 255}));  // no text
}

// Follows one text through a split, the removal of a character, an added run and a removed run.
// The indices in each step count what the steps before left behind.
TEST_F(HostEditTest, TextRunsAreSplitRemovedAndAddedByIndex) {
  PDDoc doc = Open(WritePage(TempPath("text.pdf"), "BT /Helv 10 Tf 10 10 Td (abcdef) Tj ET"));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEText text = PDEContentGetElem(content, 0);
  // The split point is a character index: two characters stay in the first run, and "cdef" becomes
  // a run of its own.
  PDETextSplitRunAt(text, 2);
  ASSERT_EQ(PDETextGetNumRuns(text), 2);
  ASUns8 buf[8];
  EXPECT_EQ(PDETextGetText(text, kPDETextRun, 1, buf), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "cdef");
  ASFixedMatrix tm;
  PDETextGetTextMatrix(text, kPDETextRun, 1, &tm);
  // The new run needs a matrix that continues where the first part ends: "a" and "b" are 556
  // thousandths wide each, so at 10 points it starts at 10 + 11.12 = 21.12.
  EXPECT_NEAR(HostReal(tm.h), 10 + (0.556 + 0.556) * 10, 0.01);
  PDETextRemove(text, kPDETextChar, 0, 1);
  EXPECT_EQ(PDETextGetNumChars(text), 5);
  PDEFont font = PDETextGetFont(text, kPDETextRun, 0);
  PDETextState ts;
  PDETextGetTextState(text, kPDETextRun, 0, &ts, sizeof ts);
  PDEGraphicState gs;
  PDETextGetGState(text, kPDETextRun, 0, &gs, sizeof gs);
  ASFixedMatrix at{fixedOne, 0, 0, fixedOne, F(10), F(100)};
  // Index 2 is one past the last of the two runs, so the new run is appended. Its font, graphics
  // state and text state are read from run 0 just before, and its matrix puts it on a line of its
  // own at y = 100.
  PDETextAdd(text, kPDETextRun, 2, reinterpret_cast<const ASUns8*>("xyz"), 3, font, &gs, sizeof gs, &ts, sizeof ts, &at, &at);
  EXPECT_EQ(PDETextGetNumRuns(text), 3);
  PDETextRemove(text, kPDETextRun, 0, 1);
  EXPECT_EQ(PDETextGetNumRuns(text), 2);
  // Two runs are left, so five runs from index 1 reach past the end. The range has to be refused
  // even though its first index is valid.
  EXPECT_EQ(ErrorOf([&] { PDETextRemove(text, kPDETextRun, 1, 5); }), kErrPDEBadIndex);
  EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// A run split where TJ moved the pen (a word gap) keeps the gap in what is
// written: each part stands where it stood. Split in between, the parts
// keep following each other.
TEST_F(HostEditTest, RunsSplitAtAWordGapKeepTheirPlaces) {
  const std::string in = WritePage(TempPath("gap.pdf"), "BT /Helv 20 Tf 10 100 Td [(ab) -1000 (cdef)] TJ ET");
  const std::string out = RoundTrip(in, TempPath("gap-split.pdf"), [](PDEContent content) {
    // Both split points are character indices into "abcdef", which leaves out the gap. Splitting
    // adds no characters, so index 2 still means the gap after the split at 4. A failed assertion
    // in here leaves just this function, and the round trip goes on.
    PDEText text = PDEContentGetElem(content, 0);
    PDETextSplitRunAt(text, 4);  // between "cd" and "ef"
    PDETextSplitRunAt(text, 2);  // at the gap
    ASSERT_EQ(PDETextGetNumRuns(text), 3);
  });
  // "ab" is 22.24 points wide; the gap adds 20.
  const std::string words = ToolOutput("pdftotext -bbox '" + out + "' - 2>/dev/null");
  // "ab" is 2 * 0.556 * 20 = 22.24 points wide, and -1000 thousandths at 20 points move the pen 20
  // points to the right. The second word so starts at 10 + 22.24 + 20 = 52.24. It is found whole
  // as "cdef", which shows that the split inside it opened no gap.
  EXPECT_NE(words.find("xMin=\"10.000000\""), std::string::npos) << words;
  EXPECT_NE(words.find("xMin=\"52.240000\""), std::string::npos) << words;
  EXPECT_NE(words.find(">cdef</word>"), std::string::npos) << words;
  EXPECT_EQ(Render(out), Render(in));
}

// Runs of two texts copied whole into a new one (as an edit gathers a
// line drawn in several texts) are written where the file placed them, in
// its numbers, with the adjustments between their glyphs; a run read right
// after the one before it is shown on after it when that run was copied
// before it. Rebuilt from their codes and 16.16 matrices they stood a few
// millionths of a point off.
TEST_F(HostEditTest, RunsCopiedWholeKeepTheNumbersTheFilePlacedThemBy) {
  // The coordinates have more decimals than a 16.16 number can hold: in steps of 1/65536 the
  // nearest value to 10.12345678 is about 10.12345886. Finding the original digits in the output
  // proves that they were not rebuilt from a matrix.
  const std::string in = WritePage(TempPath("copied.pdf"),
                                   "BT /Helv 10 Tf 1 0 0 1 10.12345678 100.66999817 Tm [(ab) -300 (cd)] TJ (ef) Tj ET\n"
                                   "BT /Helv 10 Tf 1 0 0 1 10.12345678 80.33000183 Tm (gh) Tj ET\n",
                                   false);
  std::vector<std::pair<std::string, std::string>> written;
  const std::string out = RoundTrip(in, TempPath("copied-out.pdf"), [this](PDEContent content) {
    PDEText first = PDEContentGetElem(content, 0), second = PDEContentGetElem(content, 1);
    // The array shown with TJ is the first run and "(ef) Tj" the second. The second has no
    // position of its own in the file and follows from the end of the first.
    ASSERT_EQ(PDETextGetNumRuns(first), 2);
    PDEText copy = PDETextCreate();
    PDETextAddRunCopy(copy, 0, first, 0);
    PDETextAddRunCopy(copy, 1, first, 1);
    PDETextAddRunCopy(copy, 2, second, 0);
    // The second text has a single run, so run 1 of it does not exist and the copy must fail.
    EXPECT_EQ(ErrorOf([&] { PDETextAddRunCopy(copy, 3, second, 1); }), kErrPDEBadIndex);
    // The later element goes first. Removing index 0 first would move the second text to 0 and
    // leave nothing at 1. The copied runs have to stand on their own from here, as both texts they
    // came from leave the content.
    PDEContentRemoveElem(content, 1);
    PDEContentRemoveElem(content, 0);
    PDEContentAddElem(content, -1, reinterpret_cast<PDEElement>(copy));
    PDERelease(reinterpret_cast<PDEObject>(copy));
  }, &written);
  ASSERT_EQ(written.size(), 1u);
  const std::string& now = written[0].second;
  EXPECT_NE(now.find("10.12345678 100.66999817"), std::string::npos) << now;
  // The run of the other text keeps its own line position, 80.33000183, although it is now written
  // from the same text element as the two runs above it.
  EXPECT_NE(now.find("10.12345678 80.33000183"), std::string::npos) << now;
  // "ef" shown on after "cd", in the show the file had before it.
  EXPECT_NE(now.find("[(ab) -300 (cdef)] TJ"), std::string::npos) << now;
  EXPECT_EQ(ToolOutput("pdftotext -bbox '" + out + "' - 2>/dev/null"), ToolOutput("pdftotext -bbox '" + in + "' - 2>/dev/null"));
  EXPECT_EQ(Render(out), Render(in));
}

// The objects an edit brings into a document (here an ExtGState of another
// document, which the written content copies in) reach the file with the
// revision that refers to them.
TEST_F(HostEditTest, AnIncrementalSaveWritesTheObjectsAnEditBroughtIn) {
  const std::string path = WritePage(TempPath("incremental.pdf"), "0 0 1 rg 10 10 50 50 re f");
  const std::string original = ReadFileBytes(path);
  PDDoc doc = Open(path);
  // Owns the dictionary that the edit uses. It stays open until both saves are done, so what is
  // tested is copying between documents that are both alive.
  PDDoc other = PDDocCreate();
  const CosDoc otherCos = PDDocGetCosDoc(other);
  // Made as an indirect object of the other document. Its number means nothing in the edited
  // document, so a plain reference to it would point to a missing or a different object there.
  CosObj half = CosNewDict(otherCos, true, 1);
  CosDictPut(half, ASAtomFromString("ca"), CosNewFixed(otherCos, false, fixedOne / 2));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEElement square = PDEContentGetElem(content, 0);
  PDEGraphicState gs;
  PDEElementGetGState(square, &gs, sizeof gs);
  PDEExtGState state = PDEExtGStateCreate(half);
  gs.extGState = state;
  gs.wasSetFlags |= kPDEExtGStateWasSet;
  PDEElementSetGState(square, &gs, sizeof gs);
  PDERelease(state);
  EXPECT_TRUE(PDPageSetPDEContent(page, gHostBinding.extension));
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  Save(doc, PDSaveIncremental);
  const std::string saved = ReadFileBytes(path);
  ASSERT_GT(saved.size(), original.size());
  // An incremental save appends to the file and leaves the earlier bytes as they are. The
  // comparison covers just the old length, so it checks that the saved file begins with the
  // original.
  EXPECT_EQ(saved.compare(0, original.size(), original), 0);  // a revision was appended
  const std::string first = TempPath("incremental-first.pdf");
  // Keeps a copy of the first revision under another name, because the next save changes the file
  // at the original path and the page rotated there would put the checked pixel elsewhere.
  std::ofstream(first, std::ios::binary) << saved;
  // The next revision holds only what changed since: what the first wrote
  // stands in the file.
  page = PDDocAcquirePage(doc, 0);
  PDPageSetRotate(page, 90);
  PDPageRelease(page);
  Save(doc, PDSaveIncremental);
  PDDocClose(doc);
  PDDocClose(other);
  const std::string second = ReadFileBytes(path);
  ASSERT_GT(second.size(), saved.size());
  // The search starts at the old length and so looks at the second revision alone. Finding "/ca"
  // there would mean that the state was written again although the rotation did not touch it.
  EXPECT_EQ(second.find("/ca", saved.size()), std::string::npos) << second.substr(saved.size());
  QPDF q;
  q.processFile(path.c_str());
  QPDFObjectHandle firstPage = q.getAllPages().at(0);
  // A reference to an object that a PDF does not hold reads as null. Each entry being a dictionary
  // therefore shows that the copied states really reached the file.
  QPDFObjectHandle states = firstPage.getKey("/Resources").getKey("/ExtGState");
  ASSERT_TRUE(states.isDictionary());
  for (auto& [name, value] : states.ditems())
    EXPECT_TRUE(value.isDictionary()) << name << " refers to an object the file does not hold";
  // Pixel row 265 is y = 35 on the page, in the middle of the square from 10 to 60. Blue (0, 0,
  // 255) at half opacity over white gives 127.5 for red, which may round either way, and leaves
  // blue at 255.
  const std::array<int, 3> blue = Pixel(Render(first), 35, 265);
  EXPECT_NEAR(blue[0], 128, 2);  // half of the blue square over white
  EXPECT_EQ(blue[2], 255);
}

// Calls the host with handles that name nothing, the wrong kind of object or an object already
// gone, and expects an error code each time. It also pins down how references are counted between
// a content and its elements.
TEST_F(HostEditTest, BadHandlesRaiseHostErrors) {
  EXPECT_EQ(ErrorOf([&] { PDEContentGetNumElems(reinterpret_cast<PDEContent>(0x7fffffff)); }), kErrPDEBadObject);
  PDEPath path = PDEPathCreate();
  PDEGraphicState gs;
  // A path made from scratch has no graphics state until one is set, and asking for it is an error
  // of its own and not answered with default values.
  EXPECT_EQ(ErrorOf([&] { PDEElementGetGState(path, &gs, sizeof gs); }), kErrPDENoGState);
  EXPECT_EQ(ErrorOf([&] { PDETextGetNumRuns(path); }), kErrPDEBadObject);
  PDEContent content = PDEContentCreate();
  EXPECT_EQ(ErrorOf([&] { PDEContentGetElem(content, 0); }), kErrPDEBadIndex);
  // The path has one reference from its creation and gets a second from the content. The release
  // below leaves one, so the path lives on; releasing the content takes the last, and the handle
  // is then refused.
  PDEContentAddElem(content, -1, path);
  PDERelease(path);
  EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(content, 0)), kPDEPath);  // the content holds its own reference
  PDERelease(content);
  EXPECT_EQ(ErrorOf([&] { PDEObjectGetType(path); }), kErrPDEBadObject);  // gone with its last holder
}

// Installed fonts come from the stand-in's font folder: Debian's DejaVu
// (TrueType), URW (Type 1 with its metrics, and OpenType CFF).
TEST_F(HostEditTest, SystemFontsOfTheFontFolderMakeDocumentFonts) {
  std::string root = TempPath("root");
  std::filesystem::create_directories(root + "/Windows/Fonts/urw");
  // The font folder is looked for below this root, so it has to be set before the first font call
  // of the test. The fonts found are then those copied here, whatever the machine itself has
  // installed.
  setenv("DV_WIN_ROOT", root.c_str(), 1);
  const std::pair<const char*, const char*> files[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVuSans.ttf"},
      {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "urw/NimbusSans-Regular.t1"},
      {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm", "urw/NimbusSans-Regular.afm"},
      {"/usr/share/fonts/opentype/urw-base35/C059-Roman.otf", "urw/C059-Roman.otf"},
  };
  for (const auto& [from, to] : files) std::filesystem::copy_file(from, root + "/Windows/Fonts/" + to);

  std::vector<std::string> names;
  // The callback gets the list through its data pointer, as it can capture nothing, and returns
  // true to go on to the next font.
  PDEnumSysFonts([](PDSysFont f, void* names) {
    PDSysFontInfo info;
    PDSysFontGetInfo(f, &info, sizeof info);
    static_cast<std::vector<std::string>*>(names)->push_back(ASAtomGetString(info.name) + std::string(":") + ASAtomGetString(info.type));
    return ASBool(true);
  }, &names);
  // Sorted, so that the test does not depend on the order in which the folder is read. Four files
  // give three fonts: the .afm file holds metrics for the .t1 beside it and is no font by itself.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"C059-Roman:Type1", "DejaVuSans:TrueType", "NimbusSans-Regular:Type1"}));

  PDEFontAttrs want;
  want.name = ASAtomFromString("DejaVu Sans");  // a family name finds the font too
  PDSysFont dejavu = PDFindSysFont(&want, sizeof want, 0);
  ASSERT_NE(dejavu, nullptr);
  want.name = ASAtomFromString("Arial");
  // A font that is not in the folder gives null and not a similar font in its place.
  EXPECT_EQ(PDFindSysFont(&want, sizeof want, 0), nullptr);
  want.name = ASAtomFromString("C059-Roman");
  PDEFontAttrs attrs;
  PDSysFontGetAttrs(PDFindSysFont(&want, sizeof want, 0), &attrs, sizeof attrs);
  EXPECT_EQ(attrs.packageType, kPDSysFontPackageOpenTypeCFF);
  EXPECT_EQ(attrs.flags, kPDFontNonsymbolic | kPDFontSerif);  // Century Schoolbook has serifs
  EXPECT_EQ(PDSysFontGetCreateFlags(dejavu, nullptr), 0);

  // A document font from DejaVu, embedded, shows text on a page.
  PDDoc doc = Open(WritePage(TempPath("font.pdf"), "0 0 1 rg 0 0 10 10 re f"));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  // The flag 1 asks for embedding, which the next check confirms. The dictionary is then created
  // in the document the text will be saved in, before text is shown with the font.
  PDEFont font = PDEFontCreateFromSysFont(dejavu, 1);
  EXPECT_EQ(PDEFontGetCreateFlags(font), kPDEFontCreateEmbedded);
  PDEFontCreateCosObj(font, PDDocGetCosDoc(doc));
  EXPECT_EQ(PDFindSysFontForPDEFont(font, 1), dejavu);
  PDEText text = PDETextCreate();
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDETextState ts;
  ts.fontSize = F(60);
  ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, F(20), F(150)}, id{fixedOne, 0, 0, fixedOne, 0, 0};
  PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("HIH"), 3, font, &gs, sizeof gs, &ts, sizeof ts, &tm, &id);
  // The width comes from the installed font's own metrics, in thousandths of the font size: about
  // 45 points for this "H" at size 60.
  EXPECT_EQ(PDETextRunGetWidth(text, 0, 1), 752);  // DejaVu Sans "H"
  // Added after element 0, the blue square that the page came with, so both are on the saved page
  // and both are checked by a pixel below.
  PDEContentAddElem(content, 0, text);
  PDERelease(text);
  PDERelease(font);
  std::string out = WriteContentAndSave(doc, page, "font-out.pdf");
  EXPECT_NE(ReadFileBytes(out).find("/FontFile2"), std::string::npos);
  std::string ppm = Render(out);
  EXPECT_EQ(Pixel(ppm, 29, 300 - 170), (std::array<int, 3>{0, 0, 0}));  // the stem of the first "H"
  EXPECT_EQ(Pixel(ppm, 5, 300 - 5), (std::array<int, 3>{0, 0, 255}));
  // The variable belongs to the process and not to the test, so it is removed to keep this folder
  // from being used by tests that do not set their own.
  unsetenv("DV_WIN_ROOT");
}

// Images made from samples: encoded with the filters asked (Flate with a
// predictor, RunLength, ASCII, DCT), inline or as XObjects, drawn where
// their matrix puts them; a filter the host cannot encode is a host error.
TEST_F(HostEditTest, ImagesAreCreatedFromSamplesWithTheFiltersGiven) {
  PDDoc doc = Open(WritePage(TempPath("img.pdf"), "0 0 1 rg 0 0 10 10 re f"));
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj predictor = CosNewDict(cos, false, 4);
  CosDictPut(predictor, ASAtomFromString("Predictor"), CosNewInteger(cos, false, 2));
  CosDictPut(predictor, ASAtomFromString("Colors"), CosNewInteger(cos, false, 3));
  CosDictPut(predictor, ASAtomFromString("Columns"), CosNewInteger(cos, false, 2));
  struct Case {
    const char* filter;
    bool xobject;
    CosObj parms;
    int tolerance;  // DCT is lossy
  };
  const Case cases[] = {
      {nullptr, false, {}, 0},          {"FlateDecode", true, predictor, 0}, {"RunLengthDecode", false, {}, 0},
      {"ASCIIHexDecode", true, {}, 0},  {"ASCII85Decode", false, {}, 0},     {"DCTDecode", true, {}, 40},
  };
  // 32 x 32 in quadrants of one JPEG block each: red, green / blue, white,
  // rows from the top.
  std::vector<ASUns8> samples;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      static const ASUns8 q[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      // Picks the quadrant by integer division: x = 20, y = 5 gives 0 * 2 + 1, green; x = 3, y =
      // 20 gives 1 * 2 + 0, blue. With 16 pixels to a side, the colour edges fall on JPEG block
      // borders and do not blur into each other.
      const ASUns8* c = q[(y / 16) * 2 + x / 16];
      samples.insert(samples.end(), c, c + 3);
    }
  PDEColorSpace rgb = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  int at = 0;
  for (const Case& c : cases) {
    PDEImageAttrs attrs;
    attrs.flags = c.xobject ? kPDEImageIsXObject : 0;
    attrs.width = 32;
    attrs.height = 32;
    attrs.bitsPerComponent = 8;
    PDEFilterArray filters;
    if (c.filter) {
      filters.numFilters = 1;
      filters.spec[0].name = ASAtomFromString(c.filter);
      filters.spec[0].encodeParms = c.parms;
    }
    // An image fills the unit square, so the matrix scales it to 40 points and places it. The
    // images stand 48 apart, which leaves gaps of 8, and the sixth ends at 10 + 240 + 40 = 290,
    // still on the page of 300.
    ASFixedMatrix m{F(40), 0, 0, F(40), F(10 + 48 * at), F(200)};
    PDEImage img = PDEImageCreate(&attrs, sizeof attrs, &m, 0, rgb, nullptr, c.filter ? &filters : nullptr, nullptr,
                                  samples.data(), static_cast<ASUns32>(samples.size()));
    EXPECT_EQ(PDEImageIsCosObj(img), c.xobject);  // an XObject has its stream from the start
    // The length is 3,072 bytes for all six images: it counts the samples and not the encoded
    // data, which differs from filter to filter.
    EXPECT_EQ(PDEImageGetDataLen(img), 32 * 32 * 3);
    PDEContentAddElem(content, PDEContentGetNumElems(content) - 1, img);
    PDERelease(img);
    ++at;
  }
  PDEImageAttrs attrs;
  attrs.width = attrs.height = 2;
  attrs.bitsPerComponent = 8;
  PDEFilterArray jbig2;
  jbig2.numFilters = 1;
  jbig2.spec[0].name = ASAtomFromString("JBIG2Decode");
  // The size, the colour space and the 12 bytes of data (2 x 2 x 3) fit together, so the filter is
  // the one thing that can be refused here.
  EXPECT_EQ(ErrorOf([&] { PDEImageCreate(&attrs, sizeof attrs, nullptr, 0, rgb, nullptr, &jbig2, nullptr, samples.data(), 12); }),
            kErrCosFilter);
  PDERelease(rgb);
  std::string out = WriteContentAndSave(doc, page, "img-out.pdf");
  std::string ppm = Render(out);
  for (int i = 0; i < at; ++i) {
    SCOPED_TRACE(cases[i].filter ? cases[i].filter : "none");
    int x = 10 + 48 * i, top = 300 - 240;  // the image's top-left corner in the render
    // The points are 10 and 30 pixels into an image 40 pixels wide, the middles of its four
    // quadrants and as far from any edge as possible. A flipped or transposed image would swap at
    // least two of the colours.
    const std::pair<std::array<int, 3>, std::pair<int, int>> expect[] = {
        {{255, 0, 0}, {x + 10, top + 10}}, {{0, 255, 0}, {x + 30, top + 10}},
        {{0, 0, 255}, {x + 10, top + 30}}, {{255, 255, 255}, {x + 30, top + 30}}};
    for (const auto& [rgbValue, p] : expect) {
      std::array<int, 3> got = Pixel(ppm, p.first, p.second);
      // A tolerance of 0 asks for the exact value, which the lossless filters must give; DCT may
      // be off by 40, still far too little to mistake one colour for another.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], rgbValue[k], cases[i].tolerance) << p.first << "," << p.second;
    }
  }
}

// The positions the plug-ins call by number.
static_assert(kPDFEditReadSel_PDEElementGetGState == 7 && kPDFEditReadSel_PDEImageIsCosObj == 27 &&
              kPDFEditReadSel_PDEImageGetCosObj == 33 && kPDFEditReadSel_PDEColorSpaceGetCosObj == 45 &&
              kPDFEditReadSel_PDEAcquire == 51 && kPDFEditReadSel_PDERelease == 52 &&
              kPDFEditReadSel_PDEDefaultGState == 64 && kPDFEditReadSel_PDEShadingGetCosObj == 79);
// These numbers count within the writing table, separate from the reading table above. As they are
// checked while compiling, an entry put in before one of them stops the build instead of making
// plug-ins call the wrong function.
static_assert(kPDFEditWriteSel_PDEElementSetGState == 5 && kPDFEditWriteSel_PDEPathSetPaintOp == 18 &&
              kPDFEditWriteSel_PDEPathCreate == 19 && kPDFEditWriteSel_PDEImageCreateFromCosObj == 23 &&
              kPDFEditWriteSel_PDEColorSpaceCreateFromCosObj == 38 && kPDFEditWriteSel_PDEPathAddSegment == 56 &&
              kPDFEditWriteSel_PDEDeviceNColorsCreate == 59 && kPDFEditWriteSel_PDEShadingCreateFromCosObj == 60);

// On a host of version 6 the plug-in calls "PDFEditWrite" through its own
// copy of the table; every entry below 104 is where it is on version 7.
TEST(HostEditOldHostTest, EditingEntriesWorkThroughThePrivateTableOfOlderHosts) {
  // A plain test without the fixture, as it needs a host of its own whose version is set before it
  // is created. The plug-in is loaded after that, so that it meets the older host.
  HostSettings settings;
  settings.appMajor = 6;
  Host host(settings);
  ASSERT_TRUE(LoadTestPlugin(host).loaded);
  PDEPath path = PDEPathCreate();
  PDEPathAddSegment(path, kPDERect, 0, 0, F(10), F(10), 0, 0);
  PDEPathSetPaintOp(path, kPDEFill | kPDEStroke);
  EXPECT_EQ(PDEObjectGetType(path), kPDEPath);
  EXPECT_EQ(PDEPathGetPaintOp(path), kPDEFill | kPDEStroke);
  EXPECT_EQ(PDEPathGetData(path, nullptr, 0), 5 * sizeof(ASInt32));
  const float white[3] = {0.9505f, 1.0f, 1.089f}, gamma[3] = {2.2f, 2.2f, 2.2f};
  // The structure holds pointers to the two arrays, which have to live until the colour space has
  // been created from them.
  PDEColorSpaceStruct cal;
  cal.whitePoint = white;
  cal.gamma = gamma;
  PDEColorSpace space = PDEColorSpaceCreate(ASAtomFromString("CalRGB"), &cal);
  EXPECT_EQ(PDEColorSpaceGetName(space), ASAtomFromString("CalRGB"));
  EXPECT_EQ(PDEColorSpaceGetNumComps(space), 3);
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  gs.fillColorSpec.space = space;
  gs.wasSetFlags = 0x3;
  // The state takes its own hold on the space, so the test can release the space at once and still
  // read its name back through the path.
  PDEElementSetGState(path, &gs, sizeof gs);
  PDERelease(space);
  PDEGraphicState back;
  PDEElementGetGState(path, &back, sizeof back);
  EXPECT_EQ(PDEColorSpaceGetName(back.fillColorSpec.space), ASAtomFromString("CalRGB"));  // held by the state
  PDERelease(path);
}

// A page's content written as a form into another document: the stream is
// made there with the resources it names copied along, and the form drawn on
// a new page paints what the page painted.
TEST_F(HostEditTest, ContentIsWrittenAsAFormIntoAnotherDocument) {
  std::string in = WritePage(TempPath("src.pdf"), kRichContent);
  PDDoc src = Open(in);
  PDPage page = PDDocAcquirePage(src, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDDoc dst = PDDocCreate();
  CosDoc cos = PDDocGetCosDoc(dst);
  PDEContentAttrs attrs;
  // The box is given as left, top, right, bottom and covers the whole page, so the form clips
  // nothing that the page showed. With the identity matrix its content lands where it was.
  attrs.bbox = ASFixedRect{0, F(300), F(300), 0};
  attrs.matrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, 0, 0};
  PDEFilterArray flate;
  flate.numFilters = 1;
  flate.spec[0].name = ASAtomFromString("FlateDecode");
  CosObj form, resources;
  // The content belongs to the source document while the stream is made in the destination. Both
  // results have to be objects of the destination: the form is checked for that, and the resources
  // are used on a page there.
  PDEContentToCosObj(content, kPDEContentToForm, &attrs, sizeof attrs, cos, &flate, &form, &resources);
  EXPECT_EQ(CosObjGetType(form), CosStream);
  EXPECT_EQ(CosObjGetDoc(form), cos);
  EXPECT_EQ(CosObjGetType(CosDictGet(resources, ASAtomFromString("Font"))), CosDict);
  // The source content and page can go at this point, since the form no longer depends on them.
  // The source document itself stays open until the destination has been saved.
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);

  // A page of the new document that draws the form.
  PDPage target = PDDocCreatePage(dst, -1, ASFixedRect{0, F(300), F(300), 0});
  PDEContent drawn = PDPageAcquirePDEContent(target, gHostBinding.extension);
  ASFixedMatrix id{fixedOne, 0, 0, fixedOne, 0, 0};
  PDEForm f = PDEFormCreateFromCosObj(&form, &resources, &id);
  PDEContentAddElem(drawn, -1, f);
  PDERelease(f);
  EXPECT_TRUE(PDPageSetPDEContent(target, gHostBinding.extension));
  PDPageReleasePDEContent(target, gHostBinding.extension);
  PDPageRelease(target);
  std::string out = TempPath("dst.pdf");
  Save(dst, PDSaveFull, out);
  PDDocClose(dst);
  PDDocClose(src);
  EXPECT_TRUE(SameRender(Render(in), Render(out))) << Differences(Render(in), Render(out));
}

// Everything parsed goes when its last holder lets go; default states hold
// nothing.
TEST_F(HostEditTest, ReleasedContentLeavesNoObjectsBehind) {
  PDDoc doc = Open(WritePage(TempPath("leak.pdf"), kRichContent));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  // Counted after a first default state was made, so anything that call creates once and shares is
  // part of the baseline. The loop must come back to exactly this number.
  size_t before = HostElements::Of().LiveCount();
  for (int i = 0; i < 3; ++i) {
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    // The form's content is parsed here and not released by the test: it has to go along with the
    // page's content. Three rounds make a leak grow, and cover parsing the same page again after
    // it was let go.
    PDEFormGetContent(PDEContentGetElem(content, 6));
    PDEElement copy = PDEElementCopy(PDEContentGetElem(content, 2), kPDEElementCopyClipping);
    PDERelease(copy);
    PDEDefaultGState(&gs, sizeof gs);
    PDPageReleasePDEContent(page, gHostBinding.extension);
  }
  EXPECT_EQ(HostElements::Of().LiveCount(), before);
  PDPageRelease(page);
  PDDocClose(doc);
}

// A page's content written back through a read procedure that filters it: the
// host reads the procedure in the pieces it delivers, encodes the result with
// the old stream's filters, and the page then holds, parses and renders the
// filtered content only.
TEST_F(HostEditTest, PageContentIsWrittenBackThroughAFilteringReadProcedure) {
  // A rendering intent that can be recognised by its name. It occurs twice, so a filter that
  // removed one occurrence would fail, and "/Perceptual ri" shows that other intents are left in.
  const std::string marker = "/KWEL:RI_to_be_removed ri";
  std::string in = WritePage(TempPath("hook.pdf"), "0 0 1 rg " + marker + " 0 0 100 100 re f " + marker +
                                                         "\n1 0 0 rg 150 150 100 100 re f /Perceptual ri");
  PDDoc doc = Open(in);
  PDPage page = PDDocAcquirePage(doc, 0);
  CosObj dict = PDPageGetCosObj(page);
  CosObj old = CosDictGet(dict, ASAtomFromString("Contents"));
  ASSERT_EQ(CosObjGetType(old), CosStream);
  ASSERT_EQ(CosObjGetType(CosDictGet(CosStreamDict(old), ASAtomFromString("Filter"))), CosName);
  // The filter: every marker of the decoded source goes; the rest comes out
  // in pieces of at most seven bytes, whatever the host asks for.
  struct Filter {
    ASStm source;
    std::string marker, pending;
    bool read = false;
    int calls = 0;
  } filter{CosStreamOpenStm(old, cosOpenFiltered), marker, {}, false, 0};
  ASStm proc = ASProcStmRdOpen(
      [](char* buf, ASInt32 n, void* d) -> ASInt32 {
        auto* f = static_cast<Filter*>(d);
        ++f->calls;
        // The first call collects the whole source before it removes anything. The source arrives
        // in chunks of 64 bytes, and a marker lying across two of them would be missed if each
        // chunk were searched alone.
        if (!f->read) {
          char chunk[64];
          for (ASInt32 got; (got = ASStmRead(chunk, 1, sizeof chunk, f->source)) > 0;) f->pending.append(chunk, got);
          for (size_t at; (at = f->pending.find(f->marker)) != std::string::npos;) f->pending.erase(at, f->marker.size());
          f->read = true;
        }
        // Delivers the least of what was asked for, seven bytes and what is left. When nothing is
        // left this is 0, which tells the reader that the data has ended.
        ASInt32 k = std::min<ASInt32>({n, 7, static_cast<ASInt32>(f->pending.size())});
        std::memcpy(buf, f->pending.data(), static_cast<size_t>(k));
        f->pending.erase(0, static_cast<size_t>(k));
        return k;
      },
      &filter);
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj attrs = CosNewDict(cos, false, 2);
  CosDictPut(attrs, ASAtomFromString("Filter"), CosNewName(cos, false, ASAtomFromString("FlateDecode")));
  CosObj fresh = CosNewStream(cos, true, proc, -1, true, attrs, CosNewNull(), -1);
  // The procedure uses a local structure and the old stream, so the new stream has to have read
  // everything by now. The count below confirms that it did: about 72 bytes remain after
  // filtering, and at seven a call they take at least eleven calls.
  ASStmClose(proc);
  ASStmClose(filter.source);
  EXPECT_GT(filter.calls, 5);
  CosDictPut(dict, ASAtomFromString("Contents"), fresh);

  auto bytes = [](CosObj s, ASInt32 mode) {
    std::string out;
    ASStm stm = CosStreamOpenStm(s, mode);
    char chunk[256];
    for (ASInt32 got; (got = ASStmRead(chunk, 1, sizeof chunk, stm)) > 0;) out.append(chunk, got);
    ASStmClose(stm);
    return out;
  };
  std::string decoded = bytes(fresh, cosOpenFiltered);
  EXPECT_EQ(decoded.find("KWEL"), std::string::npos);
  EXPECT_NE(decoded.find("/Perceptual ri"), std::string::npos);  // other intents stay
  // The stream was given plain bytes and a Filter entry, and reading it raw gives something else
  // than reading it decoded. So the data was encoded on the way in and not merely labelled.
  EXPECT_NE(bytes(fresh, cosOpenRaw), decoded);                  // stored compressed
  EXPECT_NE(bytes(old, cosOpenFiltered).find("KWEL"), std::string::npos);  // the old stream is unchanged

  // The editing layer reads the new content: two paths, no marker intent.
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  EXPECT_EQ(PDEContentGetNumElems(content), 2);
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  std::string out = TempPath("hook-out.pdf");
  Save(doc, PDSaveFull, out);
  PDDocClose(doc);
  std::string ppm = Render(out);
  EXPECT_EQ(Pixel(ppm, 50, 250), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(Pixel(ppm, 200, 100), (std::array<int, 3>{255, 0, 0}));
}

// The destination flags: a form XObject (also with the write-back's 18) takes
// the attributes' box and matrix and its resources; a page's or a glyph's
// content is a bare stream; two destinations at once are refused.
TEST_F(HostEditTest, ContentIsWrittenForTheDestinationItsFlagsName) {
  PDEContent content = PDEContentCreate();
  PDEPath path = PDEPathCreate();
  PDEPathAddSegment(path, kPDERect, F(10), F(10), F(20), F(20), 0, 0);
  PDEPathSetPaintOp(path, kPDEFill);
  PDEContentAddElem(content, -1, path);
  PDERelease(path);
  PDDoc doc = PDDocCreate();
  CosDoc cos = PDDocGetCosDoc(doc);
  PDEContentAttrs attrs;
  // Left, top, right and bottom, while a PDF rectangle is written left, bottom, right, top. The
  // top of 40 is therefore looked for at index 3 of the BBox array. In the matrix the horizontal
  // shift of 7 is the fifth number, index 4.
  attrs.bbox = ASFixedRect{F(5), F(40), F(40), F(5)};
  attrs.matrix = ASFixedMatrix{fixedOne, 0, 0, fixedOne, F(7), F(9)};
  struct Case {
    ASUns32 flags;
    bool form;
    ASInt32 error;
  };
  const Case cases[] = {
      {kPDEContentToForm, true, 0},
      {kPDEContentToForm | kPDEContentDoNotResolveForms, true, 0},  // 18
      {kPDEContentToPage, false, 0},
      {kPDEContentToCharProc, false, 0},
      {0, false, 0},
      {kPDEContentToPage | kPDEContentToForm, false, kErrBadParameter},
      {kPDEContentToForm | kPDEContentToCharProc, false, kErrBadParameter},
  };
  auto key = [](CosObj d, const char* k) { return CosDictGet(d, ASAtomFromString(k)); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    CosObj stream, resources;
    // A refused combination gives no stream, so the case ends after the error code and neither
    // result is looked at.
    if (c.error) {
      EXPECT_EQ(ErrorOf([&] { PDEContentToCosObj(content, c.flags, &attrs, sizeof attrs, cos, nullptr, &stream, &resources); }),
                c.error);
      continue;
    }
    PDEContentToCosObj(content, c.flags, &attrs, sizeof attrs, cos, nullptr, &stream, &resources);
    ASSERT_EQ(CosObjGetType(stream), CosStream);
    EXPECT_EQ(CosObjGetType(resources), CosDict);
    CosObj d = CosStreamDict(stream);
    if (c.form) {
      EXPECT_EQ(CosNameValue(key(d, "Subtype")), ASAtomFromString("Form"));
      EXPECT_EQ(CosObjGetType(key(d, "Resources")), CosDict);
      ASSERT_EQ(CosArrayLength(key(d, "BBox")), 4);
      EXPECT_EQ(CosFixedValue(CosArrayGet(key(d, "BBox"), 3)), F(40));
      ASSERT_EQ(CosArrayLength(key(d, "Matrix")), 6);
      EXPECT_EQ(CosFixedValue(CosArrayGet(key(d, "Matrix"), 4)), F(7));
    } else {
      // A missing key reads as a null object. None of the form's keys may appear on a bare stream;
      // its resources are handed back separately, which was checked above for both kinds of
      // destination.
      for (const char* k : {"Type", "Subtype", "BBox", "Matrix", "Resources"})
        EXPECT_EQ(CosObjGetType(key(d, k)), CosNull) << k;
    }
  }
  PDERelease(content);
  PDDocClose(doc);
}

// A document font from an installed font with an encoding of the caller's:
// the differences name other glyphs for their codes, the widths follow them,
// the font program is embedded whole and the page shows the named glyphs.
TEST_F(HostEditTest, SystemFontsWithAnEncodingShowTheGlyphsItNames) {
  std::string root = TempPath("root");
  std::filesystem::create_directories(root + "/Windows/Fonts");
  setenv("DV_WIN_ROOT", root.c_str(), 1);
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::copy_file(ttf, root + "/Windows/Fonts/DejaVuSans.ttf");
  PDEFontAttrs want;
  want.name = ASAtomFromString("DejaVuSans");
  PDSysFont dejavu = PDFindSysFont(&want, sizeof want, 0);
  ASSERT_NE(dejavu, nullptr);

  // One entry for each of the 256 codes. Those left null keep the glyph of the base encoding, so
  // this changes "A" and "B" and nothing else.
  const char* differences[256] = {};
  differences['A'] = "Omega";
  differences['B'] = "Omega";
  PDSysEncoding omega = PDSysEncodingCreateFromBaseName(ASAtomFromString("WinAnsiEncoding"), differences);
  PDSysEncoding plain = PDSysEncodingCreateFromBaseName(ASAtomFromString("WinAnsiEncoding"), nullptr);
  EXPECT_EQ(ErrorOf([&] { PDSysEncodingCreateFromBaseName(ASAtomFromString("NoSuchEncoding"), nullptr); }), kErrBadParameter);
  for (const char* cmap : {"NoSuchCMap-H", "../Adobe-Japan1/90ms-RKSJ-H", ""})
    EXPECT_EQ(ErrorOf([&] { PDSysEncodingCreateFromCMapName(ASAtomFromString(cmap)); }), kErrBadParameter) << cmap;
  // -1 is no valid set of flags; the loop below makes sure that PDSysFontGetCreateFlags did not
  // return it before using the result. Here it has to be refused, as does a missing encoding.
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontAndEncoding(dejavu, plain, ASAtomNull, -1); }), kErrBadParameter);
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontAndEncoding(dejavu, nullptr, ASAtomNull, 0); }), kErrBadParameter);

  // One page per encoding, the same codes shown.
  std::string renders[2];
  ASFixed widthOfA[2];
  for (int i = 0; i < 2; ++i) {
    PDDoc doc = Open(WritePage(TempPath("enc" + std::to_string(i) + ".pdf"), "0 0 1 rg 0 0 10 10 re f"));
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    ASInt32 flags = PDSysFontGetCreateFlags(dejavu, i ? omega : plain);
    ASSERT_NE(flags, -1);
    // The added 1 asks for embedding without subsetting, so the font program in the file must
    // equal the installed file byte for byte and the font keeps its name without a prefix.
    PDEFont font = PDEFontCreateFromSysFontAndEncoding(dejavu, i ? omega : plain, ASAtomFromString("DejaVuSans"), flags | 1);
    EXPECT_EQ(PDEFontGetCreateFlags(font), kPDEFontCreateEmbedded);
    CosDoc cos = PDDocGetCosDoc(doc);
    PDEFontCreateCosObj(font, cos);
    PDEText text = PDETextCreate();
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDETextState ts;
    ts.fontSize = F(60);
    ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, F(20), F(150)}, id{fixedOne, 0, 0, fixedOne, 0, 0};
    PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("AB"), 2, font, &gs, sizeof gs, &ts, sizeof ts, &tm, &id);
    widthOfA[i] = PDETextRunGetWidth(text, 0, 1);
    PDEContentAddElem(content, 0, text);
    PDERelease(text);
    PDERelease(font);
    std::string out = WriteContentAndSave(doc, page, "enc-out" + std::to_string(i) + ".pdf");

    // The saved font: its encoding and its whole program.
    QPDF q;
    q.processFile(out.c_str());
    QPDFObjectHandle dict = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle()
                                .getKey("/Resources").getKey("/Font");
    ASSERT_TRUE(dict.isDictionary());
    QPDFObjectHandle f;
    for (auto& [k, v] : dict.ditems())
      if (v.getKey("/BaseFont").isNameAndEquals("/DejaVuSans")) f = v;
    ASSERT_TRUE(f.isDictionary());
    QPDFObjectHandle enc = f.getKey("/Encoding");
    if (i) {
      EXPECT_EQ(enc.getKey("/BaseEncoding").getName(), "/WinAnsiEncoding");
      // Codes in a row share one starting number: 65 is "A", and the second name then applies to
      // 66, "B".
      EXPECT_EQ(enc.getKey("/Differences").unparse(), "[ 65 /Omega /Omega ]");
    } else {
      EXPECT_EQ(enc.getName(), "/WinAnsiEncoding");
    }
    QPDFObjectHandle file = f.getKey("/FontDescriptor").getKey("/FontFile2");
    ASSERT_TRUE(file.isStream());
    auto program = file.getStreamData(qpdf_dl_all);
    // Compared inside EXPECT_TRUE, so that a failure does not print two whole font files.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(program->getBuffer()), program->getSize()) == ReadFileBytes(ttf));
    renders[i] = Render(out);
    EXPECT_EQ(Pixel(renders[i], 25, 300 - 152), (std::array<int, 3>{0, 0, 0})) << i;  // ink at the baseline
  }
  // The same code was measured with both fonts, so the difference shows that widths are looked up
  // by the glyph the encoding names and not by the code.
  EXPECT_NE(widthOfA[0], widthOfA[1]);  // "A" and "Omega" advance differently
  EXPECT_FALSE(SameRender(renders[0], renders[1]));
}

// Fonts described by their attributes: standard fonts with a base encoding or
// their own (a symbolic one with descriptor flags), widths of the caller's;
// the page shows their text.
TEST_F(HostEditTest, FontsAreMadeFromTheirAttributes) {
  struct Case {
    const char* name;
    const char* encoding;
    ASUns32 flags;
    bool widths;
  };
  // Each case leaves something out: the first has no flags and so must get no descriptor, the
  // second has no encoding and must get no Encoding entry, the third brings its own widths.
  const Case cases[] = {
      {"Times-Roman", "WinAnsiEncoding", 0, false},
      {"ZapfDingbats", nullptr, 36, false},
      {"Helvetica", "WinAnsiEncoding", 34, true},
  };
  PDDoc doc = Open(WritePage(TempPath("attrs.pdf"), "0 0 1 rg 0 0 10 10 re f"));
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  CosDoc cos = PDDocGetCosDoc(doc);
  // One width for each code from 71 to 73, so the code 72 is at index 1 and gets 900. Helvetica's
  // own "H" is 722, which tells the caller's widths from the built-in ones.
  const ASInt16 widths[3] = {500, 900, 500};  // "H" (72) wide
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    PDEFontAttrs attrs;
    attrs.name = ASAtomFromString(c.name);
    attrs.type = ASAtomFromString("Type1");
    attrs.charSet = ASAtomFromString("Roman");
    attrs.flags = c.flags;
    attrs.encoding = c.encoding ? ASAtomFromString(c.encoding) : ASAtomNull;
    PDEFont font = PDEFontCreate(&attrs, sizeof attrs, 71, 73, c.widths ? widths : nullptr, nullptr);
    PDEFontCreateCosObj(font, cos);
    CosObj dict;
    PDEFontGetCosObj(font, &dict);
    EXPECT_EQ(CosNameValue(CosDictGet(dict, ASAtomFromString("BaseFont"))), attrs.name);
    CosObj enc = CosDictGet(dict, ASAtomFromString("Encoding"));
    if (c.encoding) {
      EXPECT_EQ(CosNameValue(enc), attrs.encoding);
    } else {
      EXPECT_EQ(CosObjGetType(enc), CosNull);
    }
    CosObj desc = CosDictGet(dict, ASAtomFromString("FontDescriptor"));
    if (c.flags) {
      EXPECT_EQ(CosIntegerValue(CosDictGet(desc, ASAtomFromString("Flags"))), static_cast<ASInt32>(c.flags));
    } else {
      EXPECT_EQ(CosObjGetType(desc), CosNull);
    }
    if (CosObjGetType(desc) == CosDict) {
      EXPECT_FALSE(CosDictKnown(desc, ASAtomFromString("FontFile")));  // never embedded
    }
    PDEText text = PDETextCreate();
    PDEGraphicState gs;
    PDEDefaultGState(&gs, sizeof gs);
    PDETextState ts;
    ts.fontSize = F(40);
    // One line of text per case, at y = 200, 140 and 80, so that the ink of each can be looked for
    // separately.
    ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, F(20), F(200 - 60 * static_cast<double>(i))}, id{fixedOne, 0, 0, fixedOne, 0, 0};
    PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("HHH"), 3, font, &gs, sizeof gs, &ts, sizeof ts, &tm, &id);
    if (c.widths) {
      EXPECT_EQ(PDETextRunGetWidth(text, 0, 1), 900);
    } else if (i == 0) {
      EXPECT_EQ(PDETextRunGetWidth(text, 0, 1), 722);  // Times-Roman "H"
    }
    PDEContentAddElem(content, -1, text);
    PDERelease(text);
    PDERelease(font);
  }
  PDEFontAttrs bad;
  bad.name = ASAtomFromString("Helvetica");
  bad.type = ASAtomFromString("Type3");
  EXPECT_EQ(ErrorOf([&] { PDEFontCreate(&bad, sizeof bad, 0, 0, nullptr, nullptr); }), kErrBadParameter);
  // Back to a type that is accepted, so the next call fails for its range alone: a first code of
  // 40 and a last one of 30.
  bad.type = ASAtomFromString("Type1");
  EXPECT_EQ(ErrorOf([&] { PDEFontCreate(&bad, sizeof bad, 40, 30, widths, nullptr); }), kErrBadParameter);
  EXPECT_EQ(ErrorOf([&] { PDEFontCreate(nullptr, 0, 0, 0, nullptr, nullptr); }), kErrBadParameter);
  std::string out = WriteContentAndSave(doc, page, "attrs-out.pdf");
  std::string ppm = Render(out);
  for (int i = 0; i < 3; ++i) {
    // Ink on each line, above its baseline.
    bool ink = false;
    // The baselines 200, 140 and 80 are the pixel rows 100, 160 and 220, or 100 + 60 * i. The 35
    // rows above each are searched until a dark pixel turns up; the lines are 60 apart, so one
    // line's ink does not count for another.
    for (int x = 20; x < 160 && !ink; ++x)
      for (int y = 100 + 60 * i - 35; y < 100 + 60 * i && !ink; ++y) ink = Pixel(ppm, x, y)[0] < 100;
    EXPECT_TRUE(ink) << "line " << i;
  }
}

// A font made from an installed TrueType font is embedded when asked and then
// cut to the glyphs of the codes shown with it; the page still shows them.
TEST_F(HostEditTest, FontsAreEmbeddedAndSubsetWhenAsked) {
  std::string root = TempPath("root");
  std::filesystem::create_directories(root + "/Windows/Fonts");
  setenv("DV_WIN_ROOT", root.c_str(), 1);
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::copy_file(ttf, root + "/Windows/Fonts/DejaVuSans.ttf");
  PDEFontAttrs want;
  want.name = ASAtomFromString("DejaVuSans");
  PDSysFont dejavu = PDFindSysFont(&want, sizeof want, 0);
  ASSERT_NE(dejavu, nullptr);

  PDDoc doc = Open(WritePage(TempPath("subset.pdf"), "0 0 1 rg 0 0 10 10 re f"));
  CosDoc cos = PDDocGetCosDoc(doc);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEFont font = PDEFontCreateFromSysFont(dejavu, 0);
  // Embedding writes into the font's dictionary in the document, so the dictionary has to be
  // created first. The same call succeeds further down.
  EXPECT_EQ(ErrorOf([&] { PDEFontEmbedNow(font, cos); }), kErrPDEBadObject);  // no dictionary in the document yet
  PDEText text = PDETextCreate();
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDETextState ts;
  ts.fontSize = F(60);
  ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, F(20), F(150)}, id{fixedOne, 0, 0, fixedOne, 0, 0};
  PDEFontCreateCosObj(font, cos);
  CosObj dict;
  PDEFontGetCosObj(font, &dict);
  CosObj desc = CosDictGet(dict, ASAtomFromString("FontDescriptor"));
  EXPECT_FALSE(CosDictKnown(desc, ASAtomFromString("FontFile2")));  // not asked to embed
  // Four codes but three different characters, as "H" occurs twice; 0xe9 is the accented e in this
  // encoding, a code outside ASCII that has to reach its glyph as well.
  PDETextAdd(text, kPDETextRun, 0, reinterpret_cast<const ASUns8*>("HIH\xe9"), 4, font, &gs, sizeof gs, &ts, sizeof ts, &tm, &id);
  PDEContentAddElem(content, 0, text);
  PDERelease(text);
  // The order counts: the text is added first, since the subset is cut to the codes shown with the
  // font, and the program is embedded before it is cut. The test's hold on the font is given up
  // after that.
  PDEFontEmbedNow(font, cos);
  PDEFontSubsetNow(font, cos);
  PDEFontSubsetNow(font, cos);  // once a subset, it stays that subset
  PDERelease(font);
  std::string out = WriteContentAndSave(doc, page, "subset-out.pdf");

  QPDF q;
  q.processFile(out.c_str());
  QPDFObjectHandle f = FirstPageFont(q, "/TrueType");
  ASSERT_TRUE(f.isDictionary());
  std::string name = f.getKey("/BaseFont").getName();
  // A subset's name has a tag of six capital letters and a plus sign in front: with the slash that
  // is 1 + 7 + 10 = 18 characters. Cutting off the first 7 leaves the plus sign and the font's own
  // name.
  ASSERT_EQ(name.size(), 1 + 7 + std::string("DejaVuSans").size());
  EXPECT_EQ(name.substr(7), "+DejaVuSans");
  EXPECT_TRUE(std::all_of(name.begin() + 1, name.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; }));
  EXPECT_EQ(f.getKey("/FontDescriptor").getKey("/FontName").getName(), name);
  auto program = f.getKey("/FontDescriptor").getKey("/FontFile2").getStreamData(qpdf_dl_all);
  std::string bytes(reinterpret_cast<const char*>(program->getBuffer()), program->getSize());
  EXPECT_LT(bytes.size(), ReadFileBytes(ttf).size() / 10);
  // The subset holds the glyphs shown and no others.
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(face);
  hb_codepoint_t glyph;
  for (char16_t u : {u'H', u'I', u'\u00e9'}) EXPECT_TRUE(hb_font_get_nominal_glyph(hb, u, &glyph)) << int(u);
  EXPECT_FALSE(hb_font_get_nominal_glyph(hb, u'Z', &glyph));
  // Six leaves room for the glyph that stands for missing characters, the three shown, and two
  // parts that an accented letter may be composed of.
  EXPECT_LE(hb_face_get_glyph_count(face), 6u);
  hb_font_destroy(hb);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  std::string ppm = Render(out);
  EXPECT_EQ(Pixel(ppm, 29, 300 - 170), (std::array<int, 3>{0, 0, 0}));  // the stem of the first "H"
}

// A CID font with the identity CMap: codes are glyph ids; the program is
// embedded, subset with the glyph ids kept, and the page shows the glyphs.
TEST_F(HostEditTest, CIDFontsWithIdentityCodesAreEmbeddedAndSubset) {
  std::string root = TempPath("root");
  std::filesystem::create_directories(root + "/Windows/Fonts");
  setenv("DV_WIN_ROOT", root.c_str(), 1);
  const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::filesystem::copy_file(ttf, root + "/Windows/Fonts/DejaVuSans.ttf");
  PDEFontAttrs want;
  want.name = ASAtomFromString("DejaVuSans");
  PDSysFont dejavu = PDFindSysFont(&want, sizeof want, 0);
  ASSERT_NE(dejavu, nullptr);
  // The glyph ids of "H" and of a Greek Omega, from the font itself.
  hb_blob_t* blob = hb_blob_create_from_file(ttf.c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(face);
  hb_codepoint_t gH = 0, gOmega = 0;
  ASSERT_TRUE(hb_font_get_nominal_glyph(hb, u'H', &gH));
  ASSERT_TRUE(hb_font_get_nominal_glyph(hb, u'\u03a9', &gOmega));
  // The font's advance is in its own units, so it is scaled to thousandths of the em and rounded
  // to compare with what the host reports. For this "H" that comes to 752.
  ASFixed advanceH = static_cast<ASFixed>(std::lround(hb_font_get_glyph_h_advance(hb, gH) * 1000.0 / hb_face_get_upem(face)));
  hb_font_destroy(hb);
  hb_face_destroy(face);
  hb_blob_destroy(blob);

  PDSysEncoding identity = PDSysEncodingCreateFromCMapName(ASAtomNull);  // Identity-H
  PDDoc doc = Open(WritePage(TempPath("cid.pdf"), "0 0 1 rg 0 0 10 10 re f"));
  CosDoc cos = PDDocGetCosDoc(doc);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  // 1 and 2 ask for embedding and subsetting, as the next check reads back. With the flags set at
  // creation the program is embedded without a separate call, and the test later asks for the
  // subset alone.
  PDEFont font = PDEFontCreateFromSysFontAndEncoding(dejavu, identity, ASAtomNull, PDSysFontGetCreateFlags(dejavu, identity) | 1 | 2);
  EXPECT_EQ(PDEFontGetCreateFlags(font), kPDEFontCreateEmbedded | kPDEFontCreateSubset);
  PDEFontCreateCosObj(font, cos);
  // Codes are two bytes with the high one first, so a glyph id of 0x012a would be shown as 01 2a.
  // The four bytes make two characters, and a width asked for one character covers the first two
  // bytes.
  const unsigned char codes[] = {static_cast<unsigned char>(gH >> 8), static_cast<unsigned char>(gH & 0xff),
                                 static_cast<unsigned char>(gOmega >> 8), static_cast<unsigned char>(gOmega & 0xff)};
  PDEText text = PDETextCreate();
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);
  PDETextState ts;
  ts.fontSize = F(60);
  ASFixedMatrix tm{fixedOne, 0, 0, fixedOne, F(20), F(150)}, id{fixedOne, 0, 0, fixedOne, 0, 0};
  PDETextAdd(text, kPDETextRun, 0, codes, 4, font, &gs, sizeof gs, &ts, sizeof ts, &tm, &id);
  EXPECT_EQ(PDETextRunGetWidth(text, 0, 1), advanceH);
  PDEContentAddElem(content, 0, text);
  PDERelease(text);
  PDEFontSubsetNow(font, cos);
  PDERelease(font);
  std::string out = WriteContentAndSave(doc, page, "cid-out.pdf");

  QPDF q;
  q.processFile(out.c_str());
  QPDFObjectHandle f = FirstPageFont(q, "/Type0");
  ASSERT_TRUE(f.isDictionary());
  EXPECT_EQ(f.getKey("/Encoding").getName(), "/Identity-H");
  // The Type0 font is just the outer part. The program, the widths and the subset name belong to
  // the single descendant, whose identity map means that a code goes to the glyph with the same
  // number.
  QPDFObjectHandle cid = f.getKey("/DescendantFonts").getArrayItem(0);
  EXPECT_EQ(cid.getKey("/Subtype").getName(), "/CIDFontType2");
  EXPECT_EQ(cid.getKey("/CIDToGIDMap").getName(), "/Identity");
  EXPECT_EQ(cid.getKey("/BaseFont").getName().substr(7), "+DejaVuSans");
  auto program = cid.getKey("/FontDescriptor").getKey("/FontFile2").getStreamData(qpdf_dl_all);
  std::string bytes(reinterpret_cast<const char*>(program->getBuffer()), program->getSize());
  EXPECT_LT(bytes.size(), ReadFileBytes(ttf).size() / 10);
  // The glyphs shown keep their ids; others are empty.
  blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  face = hb_face_create(blob, 0);
  hb = hb_font_create(face);
  hb_glyph_extents_t extents;
  // The ids are those read from the full font. Finding ink under them in the subset shows that the
  // glyphs were not renumbered, which would make the codes already written in the content show
  // other glyphs.
  EXPECT_TRUE(hb_font_get_glyph_extents(hb, gH, &extents) && extents.width > 0);
  EXPECT_TRUE(hb_font_get_glyph_extents(hb, gOmega, &extents) && extents.width > 0);
  hb_codepoint_t gA = 0;
  // Passes when the subset no longer maps "A" to a glyph, and also when it does but the glyph is
  // empty: keeping the ids allows unused places to remain as long as they hold no outline.
  EXPECT_FALSE(hb_font_get_nominal_glyph(hb, u'A', &gA) && hb_font_get_glyph_extents(hb, gA, &extents) && extents.width > 0);
  hb_font_destroy(hb);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  std::string ppm = Render(out);
  EXPECT_EQ(Pixel(ppm, 29, 300 - 170), (std::array<int, 3>{0, 0, 0}));  // the stem of the "H"
}

// A new host in the same process starts the element ids again: a device space
// shared before must not stand for whatever object now has its id.
TEST_F(HostEditTest, ADeviceSpaceAfterTheElementsStartAgainIsOfItsOwnFamily) {
  auto family = [](PDEColorSpace cs) { return std::string(ASAtomGetString(PDEColorSpaceGetName(cs))); };
  HostElements::Reset();
  PDEColorSpace rgb = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
  EXPECT_EQ(family(rgb), "DeviceRGB");
  // Everything made so far is dropped and the ids start again, so the first handle means nothing
  // from here on and is not released.
  HostElements::Reset();
  // Gray comes first on purpose, as it can now receive the id that the RGB space had before. If
  // the shared RGB space were still remembered by that id, the next line would get the gray one
  // and report the wrong family.
  PDEColorSpace gray = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceGray"));
  PDEColorSpace again = PDEColorSpaceCreateFromName(ASAtomFromString("DeviceRGB"));
  EXPECT_EQ(family(gray), "DeviceGray");
  EXPECT_EQ(family(again), "DeviceRGB");
  PDERelease(reinterpret_cast<PDEObject>(again));
  PDERelease(reinterpret_cast<PDEObject>(gray));
}

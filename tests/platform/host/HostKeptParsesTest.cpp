// A form drawn again is made from the parse kept of it: each use gets
// objects of its own, edits of one use reach no other, and a change of the
// document lets go of what was kept.
#include <fstream>
#include <set>

#include "platform/host/HostElements.h"
#include "platform/host/HostKeptParses.h"
#include "tests/platform/host/HostDocTestBase.h"
#include "tests/support/HandWrittenPdf.h"

namespace {
class HostKeptParsesTest : public HostDocTest {
 protected:
  // One page drawing /Fm five times, each under a matrix of its own; /Fm
  // paints a red square and a text in Helvetica, and draws /Im, which its
  // own resources do not name until a test adds it.
  PDDoc OpenFormUses() {
    const std::string form = "1 0 0 rg 0 0 10 10 re f BT /F1 8 Tf 0 12 Td (Use) Tj ET /Im Do";
    const std::string page =
        "q 1 0 0 1 0 0 cm /Fm Do Q q 1 0 0 1 40 0 cm /Fm Do Q q 1 0 0 1 80 0 cm /Fm Do Q "
        "q 1 0 0 1 120 0 cm /Fm Do Q q 1 0 0 1 160 0 cm /Fm Do Q";
    const std::string path = TempPath("uses.pdf");
    std::ofstream(path, std::ios::binary) << HandWrittenPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>",
         "<< /Type /Page /Parent 2 0 R /Resources << /XObject << /Fm 4 0 R >> >> /Contents 5 0 R >>",
         StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 40 40] /Resources << /Font << /F1 6 0 R >> "
                      "/XObject << >> >>",
                      form),
         StreamObject("", page),
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                      "/BitsPerComponent 8",
                      std::string(1, '\x80'))});
    return Open(path);
  }
  static PDEContent Use(PDEContent page, ASInt32 i) { return PDEFormGetContent(PDEContentGetElem(page, i)); }
  static PDEGraphicState GState(PDEElement e) {
    PDEGraphicState gs;
    PDEElementGetGState(e, &gs, sizeof gs);
    return gs;
  }
};
}  // namespace

TEST_F(HostKeptParsesTest, EachUseOfAFormGetsObjectsOfItsOwn) {
  PDDoc doc = OpenFormUses();
  ASSERT_NE(doc, nullptr);
  PDPage pdPage = PDDocAcquirePage(doc, 0);
  PDEContent page = PDPageAcquirePDEContent(pdPage, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(page), 5);
  std::set<PDEObject> elements, spaces, fonts;
  for (ASInt32 i = 0; i < 4; ++i) {
    PDEContent inner = Use(page, i);
    ASSERT_EQ(PDEContentGetNumElems(inner), 3) << "use " << i;
    PDEElement square = PDEContentGetElem(inner, 0);
    PDEElement text = PDEContentGetElem(inner, 1);
    EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(inner, 2)), kPDEUnknown);  // /Im is named nowhere
    ASSERT_EQ(PDEObjectGetType(text), kPDEText);
    for (ASInt32 e = 0; e < 3; ++e) EXPECT_TRUE(elements.insert(PDEContentGetElem(inner, e)).second);
    // Each parse makes its own colour spaces and fonts: so does each use.
    const PDEGraphicState gs = GState(square);
    EXPECT_EQ(gs.fillColorSpec.value[0], fixedOne);
    EXPECT_TRUE(spaces.insert(gs.fillColorSpec.space).second);
    EXPECT_TRUE(fonts.insert(PDETextGetFont(text, kPDETextRun, 0)).second);
    // The form's box and matrix are the use's content's.
    PDEContentAttrs attrs;
    PDEContentGetAttrs(inner, &attrs, sizeof attrs);
    EXPECT_EQ(attrs.bbox.top, 40 * fixedOne);
  }
  // The uses from the third on are made from the kept parse.
  EXPECT_EQ(HostKeptParses::Of().KeptCount(), 1u);
  // An edit of one use stays in it: the second and fourth use are made
  // from the kept parse, the fifth too, after the fourth lost its square.
  PDEContent fourth = Use(page, 3);
  PDEGraphicState green = GState(PDEContentGetElem(fourth, 0));
  green.fillColorSpec.value[0] = 0;
  green.fillColorSpec.value[1] = fixedOne;
  PDEElementSetGState(PDEContentGetElem(fourth, 0), &green, sizeof green);
  PDEContentRemoveElem(fourth, 1);
  EXPECT_EQ(PDEContentGetNumElems(fourth), 2);
  PDEContent fifth = Use(page, 4);
  ASSERT_EQ(PDEContentGetNumElems(fifth), 3);
  EXPECT_EQ(GState(PDEContentGetElem(fifth, 0)).fillColorSpec.value[0], fixedOne);
  EXPECT_EQ(GState(PDEContentGetElem(Use(page, 1), 0)).fillColorSpec.value[1], 0);
  EXPECT_EQ(PDEContentGetNumElems(Use(page, 1)), 3);
  PDPageReleasePDEContent(pdPage, gHostBinding.extension);
  PDPageRelease(pdPage);
  PDDocClose(doc);
}

TEST_F(HostKeptParsesTest, AChangeOfTheDocumentLetsGoOfTheKeptParse) {
  PDDoc doc = OpenFormUses();
  ASSERT_NE(doc, nullptr);
  PDPage pdPage = PDDocAcquirePage(doc, 0);
  PDEContent page = PDPageAcquirePDEContent(pdPage, gHostBinding.extension);
  for (ASInt32 i = 0; i < 3; ++i)
    EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(Use(page, i), 2)), kPDEUnknown);
  // /Im named in the form's own resources: the next use draws the image.
  CosObj form{};
  PDEFormGetCosObj(PDEContentGetElem(page, 3), &form);
  const CosObj xobjects = CosDictGet(CosDictGet(CosStreamDict(form), ASAtomFromString("Resources")),
                                     ASAtomFromString("XObject"));
  CosDictPut(xobjects, ASAtomFromString("Im"), CosDocGetObjByID(PDDocGetCosDoc(doc), 7));
  EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(Use(page, 3), 2)), kPDEImage);
  EXPECT_EQ(PDEObjectGetType(PDEContentGetElem(Use(page, 4), 2)), kPDEImage);
  PDPageReleasePDEContent(pdPage, gHostBinding.extension);
  PDPageRelease(pdPage);
  PDDocClose(doc);
}

// What a kept parse holds lives outside the registry: letting go of every
// use leaves no object behind, and closing the document lets go of it.
TEST_F(HostKeptParsesTest, UsesMadeFromAKeptParseLeaveNoObjectsBehind) {
  PDDoc doc = OpenFormUses();
  ASSERT_NE(doc, nullptr);
  PDPage pdPage = PDDocAcquirePage(doc, 0);
  PDEGraphicState gs;
  PDEDefaultGState(&gs, sizeof gs);  // the registry's default space lives on
  const size_t before = HostElements::Of().LiveCount();
  for (int round = 0; round < 2; ++round) {
    PDEContent page = PDPageAcquirePDEContent(pdPage, gHostBinding.extension);
    for (ASInt32 i = 0; i < 5; ++i) Use(page, i);
    PDPageReleasePDEContent(pdPage, gHostBinding.extension);
  }
  EXPECT_EQ(HostKeptParses::Of().KeptCount(), 1u);
  EXPECT_EQ(HostElements::Of().LiveCount(), before);
  PDPageRelease(pdPage);
  PDDocClose(doc);
  // What was kept of the document's forms goes with it.
  EXPECT_EQ(HostKeptParses::Of().KeptCount(), 0u);
}

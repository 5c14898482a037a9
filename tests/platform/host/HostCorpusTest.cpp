// Real-world documents of other producers (tests/platform/host/corpus, see
// its README): every page parsed into elements and written back renders as
// before.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <filesystem>

#include "tests/platform/host/HostRenderTestBase.h"

namespace {
class HostCorpusTest : public HostRenderTest {};

TEST_F(HostCorpusTest, EveryPageOfTheCorpusRendersTheSameAfterAWriteBack) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(DV_HOST_CORPUS_DIR))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 3u);
  for (const std::string& file : files) {
    std::string name = std::filesystem::path(file).stem().string();
    SCOPED_TRACE(name);
    std::string in = TempPath(name + ".pdf");
    std::filesystem::copy_file(file, in);
    QPDF q;
    q.processFile(in.c_str());
    int pages = static_cast<int>(QPDFPageDocumentHelper(q).getAllPages().size());
    std::string out = RoundTrip(in, TempPath(name + "-out.pdf"));
    // At 150 dpi: a glyph or edge moved by a fraction of a point shows.
    std::vector<std::string> before = RenderAll(in, pages, 150), after = RenderAll(out, pages, 150);
    for (int p = 0; p < pages; ++p) {
      SCOPED_TRACE(p + 1);
      ASSERT_FALSE(before[p].empty());
      EXPECT_TRUE(SameRender(before[p], after[p])) << "renders differ: " << Differences(before[p], after[p]);
    }
  }
}
}  // namespace

namespace {
// Text in a Type 3 font (Ghostscript's, its glyphs filled paths): the font
// says it is one, and characters take their advances and boxes from its
// widths, matrix and bounding box.
TEST_F(HostCorpusTest, Type3TextHasTheGeometryOfItsFontMatrix) {
  // As made, and with a glyph space that points downwards (as bitmap fonts'
  // do): the same boxes on the page.
  std::string flipped = TempPath("type3-flipped.pdf");
  {
    QPDF q;
    q.processFile((std::string(DV_HOST_CORPUS_DIR) + "/gs-type3.pdf").c_str());
    for (QPDFObjectHandle o : q.getAllObjects())
      if (o.isDictionary() && o.getKey("/Subtype").isNameAndEquals("/Type3")) {
        o.replaceKey("/FontMatrix", QPDFObjectHandle::parse("[0.001 0 0 -0.001 0 0]"));
        o.replaceKey("/FontBBox", QPDFObjectHandle::parse("[0 -1000 1000 0]"));
      }
    QPDFWriter w(q, flipped.c_str());
    w.write();
  }
  for (const std::string& file : {std::string(DV_HOST_CORPUS_DIR) + "/gs-type3.pdf", flipped}) {
    SCOPED_TRACE(file);
    PDDoc doc = Open(file);
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    PDEText shapes = nullptr;
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content) && !shapes; ++i) {
      PDEElement e = PDEContentGetElem(content, i);
      if (PDEObjectGetType(e) != kPDEText) continue;
      PDEFontAttrs attrs;
      PDEFontGetAttrs(PDETextGetFont(e, kPDETextRun, 0), &attrs, sizeof attrs);
      if (attrs.type == ASAtomFromString("Type3")) shapes = e;
    }
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(PDETextGetNumChars(shapes), 4);  // "ABAB" at (20, 60), 30 points
    ASFixedRect box;
    PDETextGetBBox(shapes, kPDETextChar, 1, &box);
    const double expect[4] = {50, 60, 80, 90};  // glyph box 0 0 1000 1000 at 0.001
    const ASFixed got[4] = {box.left, box.bottom, box.right, box.top};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k] / 65536.0, expect[k], 0.5) << k;
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    PDDocClose(doc);
  }
}
}  // namespace

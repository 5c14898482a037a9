// Real-world documents of other producers (tests/platform/host/corpus, see
// its README): every page parsed into elements and written back renders as
// before.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "platform/host/HostContentParser.h"

#include "tests/platform/host/HostRenderTestBase.h"
#include "tests/support/HandWrittenPdf.h"

namespace {
class HostCorpusTest : public HostRenderTest {
 protected:
  std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(DV_HOST_CORPUS_DIR))
      if (entry.path().extension() == ".pdf") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }
};

// Each page of every file as read and written back: its operators come back
// byte for byte when nobody changed it, and it renders as before (poppler,
// 150 dpi) both so and when every element was changed and written from its
// state.
TEST_F(HostCorpusTest, EveryPageWrittenBackKeepsItsOperatorsAndRendersTheSame) {
  std::vector<std::string> files = CorpusFiles();
  ASSERT_GE(files.size(), 8u);
  for (const std::string& file : files) {
    std::string name = std::filesystem::path(file).stem().string();
    SCOPED_TRACE(name);
    std::string in = TempPath(name + ".pdf");
    std::filesystem::copy_file(file, in);
    QPDF q;
    q.processFile(in.c_str());
    int pages = static_cast<int>(QPDFPageDocumentHelper(q).getAllPages().size());
    std::vector<std::pair<std::string, std::string>> written;
    std::string asRead = RoundTrip(in, TempPath(name + "-as-read.pdf"), nullptr, &written);
    ASSERT_EQ(written.size(), static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p) EXPECT_EQ(written[p].second, written[p].first) << "page " << p + 1;
    std::string rewritten = RoundTrip(in, TempPath(name + "-rewritten.pdf"), TouchEveryElement);
    // At 150 dpi: a glyph or edge moved by a fraction of a point shows.
    std::vector<std::string> before = RenderAll(in, pages, 150);
    for (const std::string& out : {asRead, rewritten}) {
      SCOPED_TRACE(out);
      std::vector<std::string> after = RenderAll(out, pages, 150);
      for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        ASSERT_FALSE(before[p].empty());
        EXPECT_TRUE(SameRender(before[p], after[p])) << "renders differ: " << Differences(before[p], after[p]);
      }
    }
  }
}
}  // namespace

namespace {
// Text in a Type 3 font (Ghostscript's; its glyph procedures fill a square
// for "A" and a triangle for "B"), with its font matrix as made and changed
// to mirror, scale, skew and shift the glyphs: each character's box is what
// its glyph procedure paints through the whole font matrix, where
// Ghostscript paints it (poppler drops a Type 3 font matrix's translation).
// The glyph procedures are parsed once and kept with the font.
TEST_F(HostCorpusTest, Type3TextIsMeasuredThroughItsGlyphProceduresAndFontMatrix) {
  struct Case {
    const char* name;
    const char* matrix;
    const char* widths;
    bool skewed;
  };
  const Case cases[] = {
      {"as-made", nullptr, nullptr, false},
      {"mirrored", "[0.001 0 0 -0.001 0 0]", nullptr, false},
      {"larger", "[0.0012 0 0 0.0012 0 0]", nullptr, false},
      // Wider advances keep the slanted glyphs apart.
      {"skewed-shifted", "[0.0008 0 0.0002 0.0008 0.05 0.1]", "[1250 1250]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = TempPath(std::string(c.name) + ".pdf");
    {
      QPDF q;
      q.processFile((std::string(DV_HOST_CORPUS_DIR) + "/gs-type3.pdf").c_str());
      for (QPDFObjectHandle o : q.getAllObjects())
        if (o.isDictionary() && o.getKey("/Subtype").isNameAndEquals("/Type3")) {
          if (c.matrix) o.replaceKey("/FontMatrix", QPDFObjectHandle::parse(c.matrix));
          if (c.widths) o.replaceKey("/Widths", QPDFObjectHandle::parse(c.widths));
        }
      QPDFWriter w(q, file.c_str());
      w.write();
    }
    // 144 dpi: two pixels to the point; the red line "ABAB" is at y = 60.
    ASSERT_TRUE(Make("gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=ppmraw -r144 -sOutputFile='" + file + ".ppm' '" + file + "'"));
    std::string ppm = ReadFileBytes(file + ".ppm");
    size_t at = 2;
    std::vector<int> header;
    while (header.size() < 3 && at < ppm.size()) {
      if (ppm[at] == '#') at = ppm.find('\n', at);
      else if (std::isdigit(static_cast<unsigned char>(ppm[at]))) header.push_back(std::atoi(ppm.c_str() + at)), at = ppm.find_first_not_of("0123456789", at);
      else ++at;
    }
    ASSERT_EQ(header.size(), 3u);
    const int w = header[0], h = header[1];
    const size_t data = at + 1;
    auto red = [&](int x, int y) {
      const unsigned char* p = reinterpret_cast<const unsigned char*>(ppm.data()) + data + (static_cast<size_t>(y) * w + x) * 3;
      return p[0] > 150 && p[1] < 110 && p[2] < 110;
    };
    PDDoc doc = Open(file);
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    int checked = 0;
    for (ASInt32 i = 0; i < PDEContentGetNumElems(content); ++i) {
      PDEElement e = PDEContentGetElem(content, i);
      if (PDEObjectGetType(e) != kPDEText) continue;
      for (ASInt32 r = 0; r < PDETextGetNumRuns(e); ++r) {
        PDEFontAttrs attrs;
        PDEFont font = PDETextGetFont(e, kPDETextRun, r);
        PDEFontGetAttrs(font, &attrs, sizeof attrs);
        ASFixedMatrix tm;
        PDETextGetTextMatrix(e, kPDETextRun, r, &tm);
        if (attrs.type != ASAtomFromString("Type3") || tm.v != HostFixed(60)) continue;
        // The glyph procedures, parsed: "A" fills a rectangle, its d1 gives
        // the glyph's width and box.
        PDEId glyph = HostType3GlyphContent(HostElements::IdOf(reinterpret_cast<PDEObject>(font)), 'A');
        ASSERT_NE(HostElements::Of().Find(glyph), nullptr);
        EXPECT_EQ(HostElements::Of().Get(glyph).attrs.cacheDevice, 1);
        EXPECT_EQ(HostElements::Of().Get(glyph).attrs.cacheDevParams[4], HostFixed(1000));
        ASUns8 codes[16];
        ASInt32 first = PDETextRunGetCharOffset(e, r), n = PDETextRunGetNumChars(e, r);
        ASSERT_EQ(PDETextGetText(e, kPDETextRun, r, codes), 4);
        for (ASInt32 k = 0; k < n; ++k) {
          SCOPED_TRACE(k);
          ASFixedRect box;
          PDETextGetBBox(e, kPDETextChar, first + k, &box);
          double l = HostReal(box.left), b = HostReal(box.bottom), rt = HostReal(box.right), t = HostReal(box.top);
          // The red pixels near the box, in points (y up).
          double pl = 1e9, pb = 1e9, pr = -1e9, pt = -1e9;
          for (int y = std::max(0, static_cast<int>((120 - t - 3) * 2)); y < std::min(h, static_cast<int>((120 - b + 3) * 2)); ++y)
            for (int x = std::max(0, static_cast<int>((l - 2) * 2)); x < std::min(w, static_cast<int>((rt + 2) * 2)); ++x)
              if (red(x, y)) {
                pl = std::min(pl, x / 2.0), pr = std::max(pr, (x + 1) / 2.0);
                pt = std::max(pt, 120 - y / 2.0), pb = std::min(pb, 120 - (y + 1) / 2.0);
              }
          ASSERT_LT(pl, pr) << "nothing painted in the box";
          // What is painted lies in the box; a square, and any glyph of an
          // unskewed matrix, fills it to its edges.
          EXPECT_GE(pl, l - 1);
          EXPECT_LE(pr, rt + 1);
          EXPECT_GE(pb, b - 1);
          EXPECT_LE(pt, t + 1);
          if (!c.skewed || codes[k] == 'A') {
            EXPECT_NEAR(pl, l, 1);
            EXPECT_NEAR(pr, rt, 1);
            EXPECT_NEAR(pb, b, 1);
            EXPECT_NEAR(pt, t, 1);
          }
          ++checked;
        }
      }
    }
    EXPECT_EQ(checked, 4);
    PDPageReleasePDEContent(page, gHostBinding.extension);
    PDPageRelease(page);
    PDDocClose(doc);
  }
}

// A Type 3 glyph measured in one content serves its font in every other
// content (each makes its fonts anew) while the document is unchanged: a
// glyph of "a" (500 x 700) on both pages, and once the encoding maps the
// code to "b" (300 x 300), the glyph of "b" on both.
TEST_F(HostCorpusTest, AType3GlyphsBoxServesEveryContentOfItsFontUntilTheDocumentChanges) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /T3 5 0 R "
                           ">> >> /Contents ";
  const std::string file = TempPath("type3-pages.pdf");
  WriteFileBytes(file, HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                       "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", page + "6 0 R >>",
                                       page + "7 0 R >>",
                                       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 "
                                       "0.001 0 0] /CharProcs << /a 8 0 R /b 9 0 R >> /Encoding << /Type /Encoding "
                                       "/Differences [97 /a] >> /FirstChar 97 /LastChar 97 /Widths [1000] >>",
                                       StreamObject("", "BT /T3 100 Tf 10 10 Td (a) Tj ET"),
                                       StreamObject("", "BT /T3 100 Tf 10 20 Td (a) Tj ET"),
                                       StreamObject("", "1000 0 0 0 500 700 d1 0 0 500 700 re f"),
                                       StreamObject("", "1000 0 0 0 300 300 d1 0 0 300 300 re f")}));
  PDDoc doc = Open(file);
  ASSERT_NE(doc, nullptr);
  // The first character's box on a page: left, bottom, right, top.
  const auto box = [&](ASInt32 index, CosObj* font) {
    PDPage p = PDDocAcquirePage(doc, index);
    PDEContent content = PDPageAcquirePDEContent(p, gHostBinding.extension);
    PDEElement text = PDEContentGetElem(content, 0);
    ASFixedRect r{};
    PDETextGetBBox(static_cast<PDEText>(text), kPDETextChar, 0, &r);
    if (font) PDEFontGetCosObj(PDETextGetFont(static_cast<PDEText>(text), kPDETextChar, 0), font);
    PDPageReleasePDEContent(p, gHostBinding.extension);
    PDPageRelease(p);
    return std::vector<double>{HostReal(r.left), HostReal(r.bottom), HostReal(r.right), HostReal(r.top)};
  };
  CosObj font{};
  EXPECT_EQ(box(0, &font), (std::vector<double>{10, 10, 60, 80}));
  EXPECT_EQ(box(1, nullptr), (std::vector<double>{10, 20, 60, 90}));
  ASSERT_EQ(CosObjGetType(font), CosDict);
  CosDoc cos = CosObjGetDoc(font);
  CosObj differences = CosNewArray(cos, false, 2);
  CosArrayPut(differences, 0, CosNewInteger(cos, false, 97));
  CosArrayPut(differences, 1, CosNewName(cos, false, A("b")));
  CosDictPut(CosDictGet(font, A("Encoding")), A("Differences"), differences);
  EXPECT_EQ(box(0, nullptr), (std::vector<double>{10, 10, 40, 40}));
  EXPECT_EQ(box(1, nullptr), (std::vector<double>{10, 20, 40, 50}));
  PDDocClose(doc);
}
}  // namespace

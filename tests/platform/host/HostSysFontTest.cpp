// Document fonts made from installed fonts: named CMaps with ToUnicode,
// OpenType CFF programs and faces of collections subset, and the
// multiple-master creation entry.
#include <hb-ot.h>
#include <hb.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "binding/PDSysFontCalls.h"
#include "tests/platform/host/HostRenderTestBase.h"

namespace {
const char kDroid[] = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const char kNotoCJK[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char kC059[] = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

// A font file's glyph for a Unicode value, its advance in thousandths and
// its PostScript name (of face `face`).
struct FaceFacts {
  hb_codepoint_t glyph = 0;
  long advance = 0;
  std::string psName;
};
FaceFacts Facts(const char* path, unsigned face, char32_t u) {
  FaceFacts out;
  hb_blob_t* blob = hb_blob_create_from_file(path);
  hb_face_t* f = hb_face_create(blob, face);
  hb_font_t* font = hb_font_create(f);
  if (hb_font_get_nominal_glyph(font, u, &out.glyph))
    out.advance = std::lround(hb_font_get_glyph_h_advance(font, out.glyph) * 1000.0 / hb_face_get_upem(f));
  char name[128];
  unsigned len = sizeof name;
  if (hb_ot_name_get_utf8(f, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, name)) out.psName = name;
  hb_font_destroy(font);
  hb_face_destroy(f);
  hb_blob_destroy(blob);
  return out;
}

// A page of 300 x 300 with a small blue square and no resources.
std::string WritePlainPage(const std::string& path) {
  QPDF q;
  q.emptyPDF();
  QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 300 300] /Resources << >> >>"));
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "0 0 1 rg 0 0 10 10 re f"));
  QPDFPageDocumentHelper(q).addPage(page, false);
  QPDFWriter w(q, path.c_str());
  w.write();
  return path;
}

std::string Bytes(QPDFObjectHandle stream) {
  auto data = stream.getStreamData(qpdf_dl_all);
  return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

class HostSysFontTest : public HostRenderTest {
 protected:
  void SetUp() override {
    HostRenderTest::SetUp();
    std::string root = TempPath("root");
    std::filesystem::create_directories(root + "/Windows/Fonts");
    setenv("DV_WIN_ROOT", root.c_str(), 1);
    for (const char* file : {kDroid, kNotoCJK, kC059})
      std::filesystem::create_symlink(file, root + "/Windows/Fonts/" + std::filesystem::path(file).filename().string());
  }
  PDSysFont Find(const std::string& name) {
    PDEFontAttrs want;
    want.name = ASAtomFromString(name.c_str());
    return PDFindSysFont(&want, sizeof want, 0);
  }
  // A page with one text run of `codes` in `font` at 40 points, saved; the
  // saved file's path. `subset` cuts the font first.
  std::string ShowAndSave(const std::string& name, PDEFont font, const std::string& codes, bool subset,
                          ASInt32* chars = nullptr, std::vector<ASInt32>* widths = nullptr) {
    PDDoc doc = Open(WritePlainPage(TempPath(name + ".pdf")));
    CosDoc cos = PDDocGetCosDoc(doc);
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    PDEFontCreateCosObj(font, cos);
    PDEText text = NewTextRun(font, codes);
    if (chars) *chars = PDETextGetNumChars(text);
    for (ASInt32 i = 0; widths && i < PDETextGetNumChars(text); ++i) {
      ASFixedPoint advance;
      PDETextGetAdvance(text, kPDETextChar, i, &advance);
      widths->push_back(static_cast<ASInt32>(std::lround(HostRealOf(advance.h) * 1000 / 40)));
    }
    PDEContentAddElem(content, 0, text);
    PDERelease(text);
    if (subset) PDEFontSubsetNow(font, cos);
    std::string out = WriteContentAndSave(doc, page, name + "-out.pdf");
    return out;
  }
  static double HostRealOf(ASFixed f) { return f / 65536.0; }
  // The first font of the saved page.
  QPDFObjectHandle SavedFont(QPDF& q, const std::string& file) {
    q.processFile(file.c_str());
    QPDFObjectHandle fonts = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/Resources").getKey("/Font");
    for (auto& [k, v] : fonts.ditems()) return v;
    return QPDFObjectHandle::newNull();
  }
  // Whether the render has dark ink in the text's line.
  bool InkInLine(const std::string& ppm) {
    for (int x = 20; x < 200; ++x)
      for (int y = 300 - 130; y < 300 - 100; ++y)
        if (Pixel(ppm, x, y)[0] < 100) return true;
    return false;
  }
  std::string Text(const std::string& pdf) {
    std::string txt = pdf + ".txt";
    EXPECT_TRUE(Make("pdftotext -q '" + pdf + "' '" + txt + "'"));
    std::string s = ReadFileBytes(txt);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\f')) s.pop_back();
    return s;
  }
};

// Text through "90msp-RKSJ-H" (Shift-JIS: one- and two-byte codes) and
// "UniJIS-UCS2-H": widths of the glyphs the CIDs reach through their Unicode
// values, a TrueType program subset with a CIDToGIDMap, and text that reads
// back as it was written.
TEST_F(HostSysFontTest, CIDFontsWithNamedCMapsShowTheirText) {
  PDSysFont droid = Find("DroidSansFallback");
  ASSERT_NE(droid, nullptr);
  // A half-width katakana and the two kanji of "Nihon", in Shift-JIS and in
  // UCS-2.
  struct Case {
    const char* cmap;
    std::string codes;
    const char* toUnicode;
  };
  const Case cases[] = {
      {"90msp-RKSJ-H", "\xb1\x93\xfa\x96\x7b", "3 beginbfchar\n<93FA> <65E5>\n<967B> <672C>\n<B1> <FF71>\n"},
      {"UniJIS-UCS2-H", std::string("\xff\x71\x65\xe5\x67\x2c", 6), "3 beginbfchar\n<65E5> <65E5>\n<672C> <672C>\n<FF71> <FF71>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmap);
    PDSysEncoding encoding = PDSysEncodingCreateFromCMapName(ASAtomFromString(c.cmap));
    PDEFont font = PDEFontCreateFromSysFontAndEncoding(droid, encoding, ASAtomNull, PDSysFontGetCreateFlags(droid, encoding) | 1 | 2);
    EXPECT_TRUE(PDEFontIsMultiByte(font));
    ASInt32 chars = 0;
    std::vector<ASInt32> widths;
    std::string out = ShowAndSave(c.cmap, font, c.codes, true, &chars, &widths);
    PDERelease(font);
    EXPECT_EQ(chars, 3);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0], Facts(kDroid, 0, U'\uff71').advance);
    EXPECT_EQ(widths[1], Facts(kDroid, 0, U'\u65e5').advance);

    QPDF q;
    QPDFObjectHandle f = SavedFont(q, out);
    EXPECT_EQ(f.getKey("/Encoding").getName(), std::string("/") + c.cmap);
    QPDFObjectHandle cid = f.getKey("/DescendantFonts").getArrayItem(0);
    EXPECT_EQ(cid.getKey("/Subtype").getName(), "/CIDFontType2");
    EXPECT_EQ(cid.getKey("/CIDSystemInfo").getKey("/Ordering").getStringValue(), "Japan1");
    ASSERT_TRUE(cid.getKey("/CIDToGIDMap").isStream());
    std::string map = Bytes(cid.getKey("/CIDToGIDMap"));
    const unsigned cidKana = 343;  // the half-width katakana in Adobe-Japan1
    ASSERT_GT(map.size(), 2 * cidKana + 1);
    EXPECT_EQ((static_cast<unsigned char>(map[2 * cidKana]) << 8) | static_cast<unsigned char>(map[2 * cidKana + 1]),
              Facts(kDroid, 0, U'\uff71').glyph);
    // The subset keeps the widths and Unicode values of its characters only.
    ASSERT_TRUE(f.getKey("/ToUnicode").isStream());
    EXPECT_NE(Bytes(f.getKey("/ToUnicode")).find(c.toUnicode), std::string::npos);
    EXPECT_EQ(cid.getKey("/W").getArrayNItems(), 6);
    EXPECT_EQ(cid.getKey("/BaseFont").getName().substr(7), "+DroidSansFallback");
    std::string program = Bytes(cid.getKey("/FontDescriptor").getKey("/FontFile2"));
    EXPECT_LT(program.size(), std::filesystem::file_size(kDroid) / 10);  // glyph ids kept: empty slots remain
    EXPECT_EQ(Text(out), "\uff71\u65e5\u672c");
    std::string ppm = Render(out);
    EXPECT_TRUE(InkInLine(ppm));
    // Parsed and written back: codes of one and two bytes kept as they were.
    std::string back = RoundTrip(out, TempPath(std::string(c.cmap) + "-back.pdf"));
    EXPECT_TRUE(SameRender(ppm, Render(back))) << Differences(ppm, Render(back));
  }
}

// A CID-keyed CFF program with a CMap of another character collection is
// given that collection's CIDs when embedded, whole or subset; a name-keyed
// one has no CIDs to give and is made unembedded only.
TEST_F(HostSysFontTest, CFFFontsWithANamedCMapAreGivenTheCollectionsCIDs) {
  PDSysFont noto = Find("NotoSansCJKjp-Regular");
  ASSERT_NE(noto, nullptr);
  // A CID-keyed program is a composite font; name-keyed CFF and TrueType
  // programs are simple ones.
  const std::pair<const char*, const char*> kinds[] = {
      {"NotoSansCJKjp-Regular", "Type0"}, {"C059-Roman", "Type1"}, {"DroidSansFallback", "TrueType"}};
  for (const auto& [name, type] : kinds) {
    PDSysFontInfo info;
    PDSysFontGetInfo(Find(name), &info, sizeof info);
    EXPECT_STREQ(ASAtomGetString(info.type), type) << name;
  }
  PDSysEncoding sjis = PDSysEncodingCreateFromCMapName(ASAtomFromString("90msp-RKSJ-H"));
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontAndEncoding(Find("C059-Roman"), sjis, ASAtomNull, 1); }), kErrBadParameter);
  PDERelease(PDEFontCreateFromSysFontAndEncoding(Find("C059-Roman"), sjis, ASAtomNull, 0));
  // The same text with identity codes (glyph ids) and the program as it is.
  std::string ids;
  for (char32_t u : {U'\uff71', U'\u65e5', U'\u672c'}) {
    hb_codepoint_t g = Facts(kNotoCJK, 0, u).glyph;
    ids += static_cast<char>(g >> 8);
    ids += static_cast<char>(g & 0xff);
  }
  PDEFont identity = PDEFontCreateFromSysFontAndEncoding(noto, PDSysEncodingCreateFromCMapName(ASAtomNull), ASAtomNull, 1 | 2);
  std::string expected = Render(ShowAndSave("noto-identity", identity, ids, true));
  PDERelease(identity);
  for (bool subset : {true, false}) {
    SCOPED_TRACE(subset);
    PDEFont font = PDEFontCreateFromSysFontAndEncoding(noto, sjis, ASAtomNull, 1 | (subset ? 2 : 0));
    PDEFontAttrs attrs;
    PDEFontGetAttrs(font, &attrs, sizeof attrs);
    EXPECT_STREQ(ASAtomGetString(attrs.cidFontType), "CIDFontType0");
    EXPECT_STREQ(ASAtomGetString(attrs.ordering), "Japan1");
    std::string out = ShowAndSave(subset ? "noto-sjis" : "noto-sjis-whole", font, "\xb1\x93\xfa\x96\x7b", subset);
    PDERelease(font);
    QPDF q;
    QPDFObjectHandle f = SavedFont(q, out);
    QPDFObjectHandle cid = f.getKey("/DescendantFonts").getArrayItem(0);
    EXPECT_FALSE(cid.hasKey("/CIDToGIDMap"));
    QPDFObjectHandle file = cid.getKey("/FontDescriptor").getKey("/FontFile3");
    ASSERT_TRUE(file.isStream());
    EXPECT_EQ(file.getDict().getKey("/Subtype").getName(), "/CIDFontType0C");
    EXPECT_LT(Bytes(file).size(), std::filesystem::file_size(kNotoCJK) / (subset ? 20 : 2));  // ids kept: empty slots remain
    EXPECT_EQ(Text(out), "\uff71\u65e5\u672c");
    // The glyphs shown are those of the font: the render matches the same
    // text in the font made with identity codes.
    std::string ppm = Render(out);
    EXPECT_TRUE(InkInLine(ppm));
    EXPECT_TRUE(SameRender(ppm, expected)) << Differences(ppm, expected);
  }
}

// Composite fonts of documents split their codes by their CMaps' code
// spaces and take widths by CID: a named CMap of the folder, a CMap stream
// that uses one, and a damaged CMap stream.
TEST_F(HostSysFontTest, CompositeFontsOfDocumentsSplitCodesByTheirCMaps) {
  std::string path = TempPath("cmaps.pdf");
  {
    QPDF q;
    q.emptyPDF();
    auto font = [&](QPDFObjectHandle encoding) {
      QPDFObjectHandle f = q.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Font /Subtype /Type0 /BaseFont /Test /DescendantFonts [ << /Type /Font /Subtype /CIDFontType2 "
          "/BaseFont /Test /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /DW 1000 "
          "/W [ 264 [ 600 700 500 ] 2335 [ 400 ] 7000 [ 800 900 ] ] >> ] >>"));
      f.replaceKey("/Encoding", encoding);
      return f;
    };
    // Its own codes 0x41-0x42 name CIDs 7000 and 7001 (264 and 265, half
    // width, in the named CMap); two-byte codes come from "90ms-RKSJ-H" it uses.
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&q,
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Test-H def\n"
        "1 begincodespacerange <00> <7F> endcodespacerange\n1 begincidrange <41> <42> 7000 endcidrange\n"
        "endcmap CMapName currentdict /CMap defineresource pop end end\n");
    stream.getDict().replaceKey("/UseCMap", QPDFObjectHandle::newName("/90ms-RKSJ-H"));
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] >>"));
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font(QPDFObjectHandle::newName("/90ms-RKSJ-H")));
    fonts.replaceKey("/F2", font(stream));
    // A damaged CMap: one good code space range, broken ranges and an
    // unterminated string; what it names is kept, the rest is one byte, CID 0.
    fonts.replaceKey("/F3", font(QPDFObjectHandle::newStream(&q,
        "2 begincodespacerange <00> <7F> <8140 endcodespacerange 3 begincidrange <41> <ZZ> 5 <42> <41> 9 "
        "<0000> <FFFFFFFF> 1 endcidrange 1 beginbfrange <00> <FF> <0041 endbfrange (unterminated")));
    page.replaceKey("/Resources", QPDFObjectHandle::newDictionary({{"/Font", fonts}}));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q,
        "BT /F1 10 Tf 10 100 Td <4142438EF1> Tj ET BT /F2 10 Tf 10 200 Td <4142438EF1> Tj ET "
        "BT /F3 10 Tf 10 250 Td <4142438EF1> Tj ET"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    QPDFWriter w(q, path.c_str());
    w.write();
  }
  PDDoc doc = Open(path);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(content), 3);
  PDEText damaged = PDEContentGetElem(content, 2);
  ASSERT_EQ(PDETextGetNumChars(damaged), 5);
  ASFixedPoint missing;
  PDETextGetAdvance(damaged, kPDETextChar, 0, &missing);
  EXPECT_NEAR(HostRealOf(missing.h), 10, 0.01);  // CID 0: the default width
  for (ASInt32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    PDEText text = PDEContentGetElem(content, i);
    ASSERT_EQ(PDETextGetNumChars(text), 4);  // "A", "B", "C" and a kanji
    // CIDs 264 and 265 (7000 and 7001 through the stream, which leaves
    // "C" its CID 266) and 2335 (code 8EF1), at 10 points.
    const double widths[2][4] = {{6, 7, 5, 4}, {8, 9, 5, 4}};
    for (ASInt32 c = 0; c < 4; ++c) {
      ASFixedPoint advance;
      PDETextGetAdvance(text, kPDETextChar, c, &advance);
      EXPECT_NEAR(HostRealOf(advance.h), widths[i][c], 0.01) << c;
    }
  }
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// OpenType CFF programs are subset to their CFF table: a name-keyed one for a
// simple font as "Type1C", a CID-keyed face of a collection (not its first)
// for a composite font as "CIDFontType0C"; embedding such a face whole
// embeds that face alone.
TEST_F(HostSysFontTest, CFFProgramsAndFacesOfCollectionsAreEmbeddedAndSubset) {
  PDSysFont c059 = Find("C059-Roman");
  ASSERT_NE(c059, nullptr);
  PDEFont simple = PDEFontCreateFromSysFont(c059, 1 | 2);
  std::string out = ShowAndSave("cff", simple, "Quiz", true);
  PDERelease(simple);
  {
    QPDF q;
    QPDFObjectHandle f = SavedFont(q, out);
    QPDFObjectHandle file = f.getKey("/FontDescriptor").getKey("/FontFile3");
    ASSERT_TRUE(file.isStream());
    EXPECT_EQ(file.getDict().getKey("/Subtype").getName(), "/Type1C");
    std::string cff = Bytes(file);
    ASSERT_GT(cff.size(), 4u);
    EXPECT_EQ(cff[0], 1);  // a bare CFF program, version 1
    EXPECT_LT(cff.size(), std::filesystem::file_size(kC059) / 10);
    EXPECT_EQ(f.getKey("/BaseFont").getName().substr(7), "+C059-Roman");
    EXPECT_EQ(Text(out), "Quiz");
    EXPECT_TRUE(InkInLine(Render(out)));
  }

  FaceFacts kr = Facts(kNotoCJK, 1, U'\u4e00');
  ASSERT_EQ(kr.psName, "NotoSansCJKkr-Regular");
  PDSysFont noto = Find(kr.psName);
  ASSERT_NE(noto, nullptr);
  PDSysEncoding identity = PDSysEncodingCreateFromCMapName(ASAtomNull);
  const std::string codes{static_cast<char>(kr.glyph >> 8), static_cast<char>(kr.glyph & 0xff)};
  std::string renders[2];
  for (bool subset : {true, false}) {
    SCOPED_TRACE(subset);
    PDEFont font = PDEFontCreateFromSysFontAndEncoding(noto, identity, ASAtomNull, 1 | (subset ? 2 : 0));
    out = ShowAndSave(subset ? "face" : "face-whole", font, codes, subset);
    PDERelease(font);
    QPDF q;
    QPDFObjectHandle f = SavedFont(q, out);
    QPDFObjectHandle cid = f.getKey("/DescendantFonts").getArrayItem(0);
    EXPECT_EQ(cid.getKey("/Subtype").getName(), "/CIDFontType0");
    QPDFObjectHandle file = cid.getKey("/FontDescriptor").getKey("/FontFile3");
    ASSERT_TRUE(file.isStream());
    std::string program = Bytes(file);
    if (subset) {
      EXPECT_EQ(file.getDict().getKey("/Subtype").getName(), "/CIDFontType0C");
      EXPECT_LT(program.size(), 200000u);
    } else {
      // The face alone: an OpenType font, not the collection.
      EXPECT_EQ(file.getDict().getKey("/Subtype").getName(), "/OpenType");
      ASSERT_GT(program.size(), 4u);
      EXPECT_NE(program.substr(0, 4), "ttcf");
      hb_blob_t* blob = hb_blob_create(program.data(), static_cast<unsigned>(program.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
      EXPECT_EQ(hb_face_count(blob), 1u);
      hb_face_t* face = hb_face_create(blob, 0);
      char name[128];
      unsigned len = sizeof name;
      ASSERT_TRUE(hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, name));
      EXPECT_EQ(std::string(name), kr.psName);
      hb_face_destroy(face);
      hb_blob_destroy(blob);
    }
    EXPECT_EQ(Text(out), "\u4e00");
    renders[subset] = Render(out);
    EXPECT_TRUE(InkInLine(renders[subset]));
  }
  EXPECT_TRUE(SameRender(renders[0], renders[1])) << Differences(renders[0], renders[1]);  // the same glyph
}

// Installed fonts have no design axes: without coordinates the entry makes
// the font under the snapshot name; coordinates are refused.
TEST_F(HostSysFontTest, MultipleMasterCreationRefusesCoordinatesForFontsWithoutAxes) {
  PDSysFont c059 = Find("C059-Roman");
  ASSERT_NE(c059, nullptr);
  PDEFontAttrs attrs;
  PDSysFontGetAttrs(c059, &attrs, sizeof attrs);
  EXPECT_STRNE(ASAtomGetString(attrs.type), "MMType1");
  PDSysEncoding win = PDSysEncodingCreateFromBaseName(ASAtomFromString("WinAnsiEncoding"), nullptr);
  const ASFixed design[2] = {367 << 16, 400 << 16};
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontEx(c059, win, 0, ASAtomFromString("C059-Roman_367_400_"), design, 2); }),
            kErrBadParameter);
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontEx(nullptr, win, 0, ASAtomNull, nullptr, 0); }), kErrPDEBadObject);
  PDEFont font = PDEFontCreateFromSysFontEx(c059, win, 0, ASAtomFromString("C059-Roman_367_400_"), nullptr, 0);
  PDEFontAttrs made;
  PDEFontGetAttrs(font, &made, sizeof made);
  EXPECT_STREQ(ASAtomGetString(made.name), "C059-Roman_367_400_");
  EXPECT_EQ(PDEFontGetCreateFlags(font), 0);
  PDERelease(font);
}

// A font made from an installed font has its dictionary from creation on, in
// a Cos document: widths imposed there go with the font into the document
// it is made in.
TEST_F(HostSysFontTest, FontsFromInstalledFontsTakeImposedWidthsFromCreation) {
  PDSysFont c059 = Find("C059-Roman");
  ASSERT_NE(c059, nullptr);
  PDSysEncoding win = PDSysEncodingCreateFromBaseName(ASAtomFromString("WinAnsiEncoding"), nullptr);
  PDEFont font = PDEFontCreateFromSysFontAndEncoding(c059, win, ASAtomNull, 0);
  PDERelease(reinterpret_cast<PDEObject>(win));
  CosObj dict;
  PDEFontGetCosObj(font, &dict);
  ASSERT_EQ(CosObjGetType(dict), CosDict);
  CosDoc home = CosObjGetDoc(dict);
  ASSERT_NE(home, nullptr);
  CosObj widths = CosNewArray(home, false, 1);
  CosArrayPut(widths, 0, CosNewInteger(home, false, 999));
  CosDictPut(dict, A("FirstChar"), CosNewInteger(home, false, 65));
  CosDictPut(dict, A("LastChar"), CosNewInteger(home, false, 65));
  CosDictPut(dict, A("Widths"), widths);
  ASInt32 chars = 0;
  std::vector<ASInt32> advances;
  std::string out = ShowAndSave("imposed", font, "AA", false, &chars, &advances);
  EXPECT_EQ(advances, (std::vector<ASInt32>{999, 999}));
  QPDF q;
  QPDFObjectHandle saved = SavedFont(q, out);
  EXPECT_EQ(saved.getKey("/FirstChar").getIntValueAsInt(), 65);
  EXPECT_EQ(saved.getKey("/Widths").unparse(), "[ 999 ]");
  EXPECT_EQ(saved.getKey("/BaseFont").getName(), "/C059-Roman");
  PDERelease(font);
  // The older creation entry gives a dictionary as well.
  PDEFont plain = PDEFontCreateFromSysFont(c059, 0);
  PDEFontGetCosObj(plain, &dict);
  EXPECT_EQ(CosObjGetType(dict), CosDict);
  PDERelease(plain);
}

// System encodings are counted objects of their own: releasing one never
// releases an element whose handle it could share, and a released one is
// refused.
TEST_F(HostSysFontTest, SystemEncodingsAreReleasedWithoutTouchingOtherObjects) {
  PDSysFont c059 = Find("C059-Roman");
  ASSERT_NE(c059, nullptr);
  std::vector<PDEPath> paths;
  std::vector<PDSysEncoding> encodings;
  for (int i = 0; i < 4; ++i) {
    paths.push_back(PDEPathCreate());
    encodings.push_back(PDSysEncodingCreateFromBaseName(ASAtomFromString("WinAnsiEncoding"), nullptr));
  }
  encodings.push_back(PDSysEncodingCreateFromCMapName(ASAtomFromString("Identity-H")));
  for (PDSysEncoding e : encodings)
    for (PDEPath p : paths) EXPECT_NE(static_cast<void*>(e), static_cast<void*>(p));
  PDEAcquire(reinterpret_cast<PDEObject>(encodings[0]));
  for (PDSysEncoding e : encodings) PDERelease(reinterpret_cast<PDEObject>(e));
  for (PDEPath p : paths) {
    ASInt32 type = -1;
    EXPECT_EQ(ErrorOf([&] { type = PDEObjectGetType(p); }), 0);
    EXPECT_EQ(type, kPDEPath);
    PDERelease(p);
  }
  // The first one had a second reference; the others are gone.
  PDERelease(PDEFontCreateFromSysFontAndEncoding(c059, encodings[0], ASAtomNull, 0));
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontAndEncoding(c059, encodings[1], ASAtomNull, 0); }), kErrBadParameter);
  PDERelease(reinterpret_cast<PDEObject>(encodings[0]));
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontAndEncoding(c059, encodings[0], ASAtomNull, 0); }), kErrBadParameter);
  // Encodings are not elements: a path handle is no encoding.
  PDEPath path = PDEPathCreate();
  EXPECT_EQ(ErrorOf([&] { PDEFontCreateFromSysFontAndEncoding(c059, reinterpret_cast<PDSysEncoding>(path), ASAtomNull, 0); }),
            kErrBadParameter);
  PDERelease(path);
}

// Text of a vertical CMap advances down the line by the font's vertical
// metrics, within a run and from one shown string to the next: W2 where it gives them, else DW2 (880 and -1000 by default), the
// glyph centred on the line unless W2 places it.
TEST_F(HostSysFontTest, VerticalTextAdvancesDownByItsVerticalMetrics) {
  QPDF q;
  q.emptyPDF();
  auto font = [&](const char* dw2) {
    std::string cid = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Vert /CIDSystemInfo << /Registry (Adobe) "
                      "/Ordering (Identity) /Supplement 0 >> /DW 1000 /W [3 [600]] /W2 [2 [-500 300 700]] " +
                      std::string(dw2) + " >>";
    return q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type0 /BaseFont /Vert /Encoding /Identity-V /DescendantFonts [" + cid + "] >>"));
  };
  QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Page /MediaBox [0 0 300 300] /Resources << /Font << >> >> >>"));
  page.getKey("/Resources").getKey("/Font").replaceKey("/F1", font(""));
  page.getKey("/Resources").getKey("/Font").replaceKey("/F2", font("/DW2 [900 -800]"));
  page.replaceKey("/Contents", QPDFObjectHandle::newStream(
                                   &q, "BT /F1 20 Tf 1 0 0 1 100 200 Tm <00010002> Tj <0003> Tj ET "
                                       "BT /F2 20 Tf 1 0 0 1 200 200 Tm <0001> Tj ET"));
  QPDFPageDocumentHelper(q).addPage(page, false);
  std::string path = TempPath("vertical.pdf");
  QPDFWriter w(q, path.c_str());
  w.write();

  PDDoc doc = Open(path);
  PDPage pdPage = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(pdPage, gHostBinding.extension);
  ASSERT_EQ(PDEContentGetNumElems(content), 2);
  struct Box {
    double left, right, bottom, top;
  };
  auto box = [](PDEText text, ASInt32 i) {
    ASFixedQuad quad;
    PDETextGetQuad(text, kPDETextChar, i, &quad);
    double xs[4] = {HostRealOf(quad.tl.h), HostRealOf(quad.tr.h), HostRealOf(quad.bl.h), HostRealOf(quad.br.h)};
    double ys[4] = {HostRealOf(quad.tl.v), HostRealOf(quad.tr.v), HostRealOf(quad.bl.v), HostRealOf(quad.br.v)};
    return Box{*std::min_element(xs, xs + 4), *std::max_element(xs, xs + 4), *std::min_element(ys, ys + 4),
               *std::max_element(ys, ys + 4)};
  };
  PDEText text = PDEContentGetElem(content, 0);
  ASSERT_EQ(PDETextGetNumChars(text), 3);
  const Box want[] = {
      {90, 110, 180, 200},  // default: centred, 1000 down
      {94, 114, 170, 180},  // W2: vx 300, 500 down
      {94, 106, 150, 170},  // width 600, centred
  };
  for (ASInt32 i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Box got = box(text, i);
    EXPECT_NEAR(got.left, want[i].left, 0.01);
    EXPECT_NEAR(got.right, want[i].right, 0.01);
    EXPECT_NEAR(got.bottom, want[i].bottom, 0.01);
    EXPECT_NEAR(got.top, want[i].top, 0.01);
  }
  ASFixedPoint advance;
  PDETextGetAdvance(text, kPDETextRun, 0, &advance);
  EXPECT_EQ(advance.h, 0);
  EXPECT_NEAR(HostRealOf(advance.v), -30, 0.01);
  // DW2 [900 -800]: 16 down.
  Box other = box(PDEContentGetElem(content, 1), 0);
  EXPECT_NEAR(other.bottom, 184, 0.01);
  EXPECT_NEAR(other.top, 200, 0.01);
  // A run split in the middle starts where its character stood.
  PDETextSplitRunAt(text, 1);
  ASSERT_EQ(PDETextGetNumRuns(text), 3);
  Box split = box(text, 1);
  EXPECT_NEAR(split.bottom, 170, 0.01);
  EXPECT_NEAR(split.top, 180, 0.01);
  PDPageReleasePDEContent(pdPage, gHostBinding.extension);
  PDPageRelease(pdPage);
  PDDocClose(doc);
}
}  // namespace

// What the host knows of fonts, read from their programs and metrics: the
// standard 14 fonts' widths without any font installed, installed fonts'
// descriptor values, Type 1 fonts embedded and subset, the codes a font
// change brings into a subset, and the system-font look-ups.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <filesystem>
#include <regex>

#include "platform/host/HostType1Font.h"
#include "binding/PDSysFontCalls.h"
#include "tests/platform/host/HostRenderTestBase.h"

namespace {
const std::string kURW = "/usr/share/fonts/type1/urw-base35/";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

class HostFontFactsTest : public HostRenderTest {
 protected:
  // A font folder of the stand-in with the files given (empty: none).
  void InstallFonts(const std::vector<std::string>& files) {
    std::string root = TempPath("root");
    std::filesystem::create_directories(root + "/Windows/Fonts");
    setenv("DV_WIN_ROOT", root.c_str(), 1);
    for (const std::string& f : files)
      std::filesystem::create_symlink(f, root + "/Windows/Fonts/" + std::filesystem::path(f).filename().string());
  }
  void TearDown() override {
    unsetenv("DV_WIN_ROOT");
    HostRenderTest::TearDown();
  }
  PDSysFont Find(const char* name, const char* encoding = nullptr, const char* type = nullptr, ASUns32 flags = 0) {
    PDEFontAttrs want;
    want.name = ASAtomFromString(name);
    if (encoding) want.encoding = ASAtomFromString(encoding);
    if (type) want.type = ASAtomFromString(type);
    want.flags = flags;
    return PDFindSysFont(&want, sizeof want, 0);
  }
  // One run of `codes` in `font` at 40 points on a 300 x 300 page, saved
  // whole; `change` (when given) is set as the run's font before saving,
  // and the font saved is then that one; `subset` cuts it first.
  std::string Show(const std::string& name, PDEFont font, const std::string& codes, bool subset, PDEFont change = nullptr) {
    std::string in = TempPath(name + ".pdf");
    {
      QPDF q;
      q.emptyPDF();
      QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 300] /Resources << >> >>"));
      page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, ""));
      QPDFPageDocumentHelper(q).addPage(page, false);
      QPDFWriter w(q, in.c_str());
      w.write();
    }
    PDDoc doc = Open(in);
    CosDoc cos = PDDocGetCosDoc(doc);
    PDPage page = PDDocAcquirePage(doc, 0);
    PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
    PDEText text = NewTextRun(font, codes);
    if (change) PDETextRunSetFont(text, 0, change);
    PDEFont shown = change ? change : font;
    PDEFontCreateCosObj(shown, cos);
    PDEContentAddElem(content, 0, text);
    PDERelease(text);
    if (subset) PDEFontSubsetNow(shown, cos);
    std::string out = WriteContentAndSave(doc, page, name + "-out.pdf");
    return out;
  }
  // Whether the render has ink in the text's line.
  bool Ink(const std::string& ppm) {
    for (int x = 20; x < 200; ++x)
      for (int y = 300 - 135; y < 300 - 100; ++y)
        if (Pixel(ppm, x, y)[0] < 100) return true;
    return false;
  }
  std::string Tool(const std::string& cmd) {
    std::string out = TempPath("tool.txt");
    EXPECT_EQ(std::system((cmd + " > '" + out + "' 2>/dev/null").c_str()), 0) << cmd;
    return ReadFileBytes(out);
  }
  QPDFObjectHandle SavedFont(QPDF& q, const std::string& file) {
    q.processFile(file.c_str());
    QPDFObjectHandle fonts = QPDFPageDocumentHelper(q).getAllPages()[0].getObjectHandle().getKey("/Resources").getKey("/Font");
    for (auto& [k, v] : fonts.ditems()) return v;
    return QPDFObjectHandle::newNull();
  }
};

// Widths of the standard fonts come from the host's own table: with no font
// installed at all, text in Helvetica and Symbol advances as poppler, which
// carries its own standard widths, places the characters.
TEST_F(HostFontFactsTest, StandardFontWidthsNeedNoInstalledFont) {
  InstallFonts({});
  std::string path = TempPath("std14.pdf");
  {
    QPDF q;
    q.emptyPDF();
    QPDFObjectHandle page = q.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Page /MediaBox [0 0 400 200] /Resources << /Font << "
        "/F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >> "
        "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Symbol >> >> >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&q, "BT /F1 20 Tf 10 100 Td (AWfi\xe9!) Tj /F2 20 Tf (abg) Tj ET"));
    QPDFPageDocumentHelper(q).addPage(page, false);
    QPDFWriter w(q, path.c_str());
    w.write();
  }
  // poppler's character boxes: xMin of each word's characters.
  std::string bbox = Tool("pdftotext -bbox-layout -q '" + path + "' -");
  std::vector<double> poppler;
  std::regex glyph("<word xMin=\"([0-9.]+)\"[^>]*xMax=\"([0-9.]+)\"");
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), glyph); it != std::sregex_iterator(); ++it)
    poppler.push_back(std::stod((*it)[2]));
  ASSERT_FALSE(poppler.empty()) << bbox;

  PDDoc doc = Open(path);
  PDPage page = PDDocAcquirePage(doc, 0);
  PDEContent content = PDPageAcquirePDEContent(page, gHostBinding.extension);
  PDEText text = PDEContentGetElem(content, 0);
  ASSERT_EQ(PDEObjectGetType(text), kPDEText);
  // Helvetica-Bold: A 722, W 944, f 333, i 278, eacute 556, exclam 333.
  const int widths[] = {722, 944, 333, 278, 556, 333};
  for (int i = 0; i < 6; ++i) {
    ASFixedPoint advance;
    PDETextGetAdvance(text, kPDETextChar, i, &advance);
    EXPECT_NEAR(advance.h / 65536.0, widths[i] * 0.02, 0.01) << i;
  }
  // Symbol: alpha 631, beta 549, gamma 411 through its own encoding.
  ASFixedQuad last;
  PDETextGetQuad(text, kPDETextChar, PDETextGetNumChars(text) - 1, &last);
  EXPECT_NEAR(last.tr.h / 65536.0, 10 + 0.02 * (722 + 944 + 333 + 278 + 556 + 333 + 631 + 549 + 411), 0.05);
  // The end of the line where poppler ends it.
  EXPECT_NEAR(last.tr.h / 65536.0, poppler.back(), 0.5) << bbox;
  PDPageReleasePDEContent(page, gHostBinding.extension);
  PDPageRelease(page);
  PDDocClose(doc);
}

// Descriptor values of installed fonts, read from their programs: a Type 1
// program's flags, angle and StdVW with its metrics file's heights; a
// TrueType or OpenType font's from OS/2 and post.
TEST_F(HostFontFactsTest, InstalledFontsGiveDescriptorsOfTheirOwn) {
  InstallFonts({kURW + "NimbusSans-Regular.t1", kURW + "NimbusSans-Regular.afm", kURW + "NimbusSans-Italic.t1",
                kURW + "NimbusSans-Italic.afm", kURW + "NimbusRoman-Regular.t1", kURW + "NimbusRoman-Regular.afm",
                kURW + "NimbusMonoPS-Regular.t1", kURW + "NimbusMonoPS-Regular.afm", kURW + "StandardSymbolsPS.t1",
                kURW + "StandardSymbolsPS.afm", kDejaVu + "DejaVuSans.ttf", kDejaVu + "DejaVuSansMono-Bold.ttf",
                "/usr/share/fonts/opentype/urw-base35/C059-Italic.otf"});
  const struct {
    const char* name;
    ASUns32 flags;
    int italicAngle, stemV, ascent, descent, capHeight;
  } cases[] = {
      {"NimbusSans-Regular", kPDFontNonsymbolic, 0, 93, 729, -218, 729},
      {"NimbusSans-Italic", kPDFontNonsymbolic | kPDFontItalic, -12, 0, 729, -218, 729},
      {"NimbusRoman-Regular", kPDFontNonsymbolic | kPDFontSerif, 0, 0, 683, -218, 662},
      {"NimbusMonoPS-Regular", kPDFontNonsymbolic | kPDFontFixedPitch | kPDFontSerif, 0, 0, 603, -187, 563},
      {"StandardSymbolsPS", kPDFontSymbolic, 0, 0, 0, 0, 673},
      {"DejaVuSans", kPDFontNonsymbolic, 0, 88, 0, 0, 729},
      {"DejaVuSansMono-Bold", kPDFontNonsymbolic | kPDFontFixedPitch, 0, 166, 0, 0, 729},
      {"C059-Italic", kPDFontNonsymbolic | kPDFontSerif | kPDFontItalic, -15, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PDSysFont f = Find(c.name);
    ASSERT_NE(f, nullptr);
    PDEFontAttrs a;
    PDSysFontGetAttrs(f, &a, sizeof a);
    EXPECT_EQ(a.flags, c.flags);
    EXPECT_EQ(a.italicAngle, c.italicAngle);
    if (c.stemV) {
      EXPECT_EQ(a.stemV, c.stemV);
    } else {
      EXPECT_GT(a.stemV, 30);
    }
    if (c.ascent) {
      EXPECT_EQ(a.ascent, c.ascent);
    } else {
      EXPECT_GT(a.ascent, 600);
    }
    if (c.descent) {
      EXPECT_EQ(a.descent, c.descent);
    }
    if (c.capHeight) {
      EXPECT_EQ(a.capHeight, c.capHeight);
    } else {
      EXPECT_GT(a.capHeight, 500);
    }
  }
}

// A Type 1 installed font is embedded as a FontFile program and subset to
// the glyphs its codes show: poppler finds it embedded and subset, draws its
// glyphs, and qpdf finds the file sound.
TEST_F(HostFontFactsTest, Type1FontsAreEmbeddedAndSubset) {
  InstallFonts({kURW + "NimbusSans-Regular.t1", kURW + "NimbusSans-Regular.afm"});
  for (bool subset : {false, true}) {
    SCOPED_TRACE(subset ? "subset" : "embedded");
    PDSysFont sys = Find("NimbusSans-Regular");
    ASSERT_NE(sys, nullptr);
    PDEFont font = PDEFontCreateFromSysFont(sys, subset ? 3 : 1);
    std::string out = Show(subset ? "t1-subset" : "t1-embedded", font, "Hx\xe9", subset);
    PDERelease(font);
    std::string fonts = Tool("pdffonts '" + out + "'");
    EXPECT_NE(fonts.find("Type 1"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find(subset ? "yes yes" : "yes no "), std::string::npos) << fonts;
    EXPECT_TRUE(Ink(Render(out)));
    EXPECT_TRUE(Make("qpdf --check '" + out + "'"));
    QPDF q;
    QPDFObjectHandle f = SavedFont(q, out);
    QPDFObjectHandle file = f.getKey("/FontDescriptor").getKey("/FontFile");
    ASSERT_TRUE(file.isStream());
    for (const char* key : {"/Length1", "/Length2", "/Length3"}) EXPECT_TRUE(file.getDict().getKey(key).isInteger()) << key;
    EXPECT_EQ(f.getKey("/FontDescriptor").getKey("/StemV").getIntValue(), 93);
    auto data = file.getStreamData(qpdf_dl_all);
    auto program = HostType1Font::Parse(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    ASSERT_NE(program, nullptr);
    for (const char* g : {"H", "x", "eacute"}) EXPECT_TRUE(program->HasGlyph(g)) << g;
    EXPECT_EQ(program->HasGlyph("Q"), !subset);
  }
}

// A font set on a run after it was added shows that run's codes: a subset
// made afterwards holds their glyphs, not only ".notdef".
TEST_F(HostFontFactsTest, ASubsetAfterAFontChangeHoldsTheCodesShown) {
  InstallFonts({kDejaVu + "DejaVuSans.ttf", kURW + "NimbusSans-Regular.t1", kURW + "NimbusSans-Regular.afm"});
  PDEFont first = PDEFontCreateFromSysFont(Find("NimbusSans-Regular"), 0);
  PDEFont second = PDEFontCreateFromSysFont(Find("DejaVuSans"), 3);
  std::string out = Show("changed", first, "HIH", true, second);
  PDERelease(first);
  PDERelease(second);
  EXPECT_TRUE(Ink(Render(out)));
  std::string text = Tool("pdftotext -q '" + out + "' -");
  EXPECT_EQ(text.substr(0, 3), "HIH");
  QPDF q;
  QPDFObjectHandle f = SavedFont(q, out);
  EXPECT_NE(f.getKey("/BaseFont").getName().find("+DejaVuSans"), std::string::npos);
  auto data = f.getKey("/FontDescriptor").getKey("/FontFile2").getStreamData(qpdf_dl_all);
  // ".notdef", "H" and "I" at least: more than the 1 glyph of an empty subset.
  EXPECT_GT(data->getSize(), 400u);
}

// The system-font look-ups weigh what the request gives besides the name;
// the creation flags answer for the font and encoding together.
TEST_F(HostFontFactsTest, SystemFontLookUpsTakeTheirEncodingsAttributesAndOptions) {
  InstallFonts({kDejaVu + "DejaVuSans.ttf", kURW + "NimbusSans-Regular.t1", kURW + "NimbusSans-Regular.afm",
                "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
  PDSysFont dejavu = Find("DejaVuSans"), nimbus = Find("NimbusSans-Regular"), droid = Find("DroidSansFallback");
  ASSERT_NE(dejavu, nullptr);
  ASSERT_NE(nimbus, nullptr);
  ASSERT_NE(droid, nullptr);
  // A CMap's collection needs a font that shows it.
  EXPECT_EQ(Find("DroidSansFallback", "90msp-RKSJ-H"), droid);
  EXPECT_EQ(Find("DejaVuSans", "90msp-RKSJ-H"), nullptr);
  EXPECT_EQ(Find("NimbusSans-Regular", "Identity-H"), nullptr);  // no Type 1 composite fonts
  EXPECT_EQ(Find("DejaVuSans", "WinAnsiEncoding"), dejavu);
  EXPECT_EQ(Find("DejaVuSans", "NoSuchCMap-H"), nullptr);
  EXPECT_EQ(Find("DejaVuSans", nullptr, "Type1"), nullptr);
  EXPECT_EQ(Find("DejaVuSans", nullptr, "TrueType"), dejavu);

  PDSysEncoding winAnsi = PDSysEncodingCreateFromBaseName(ASAtomFromString("WinAnsiEncoding"), nullptr);
  PDSysEncoding identity = PDSysEncodingCreateFromCMapName(ASAtomFromString("Identity-H"));
  PDSysEncoding japanese = PDSysEncodingCreateFromCMapName(ASAtomFromString("90msp-RKSJ-H"));
  const struct {
    PDSysFont font;
    PDSysEncoding encoding;
    ASInt32 flags;
  } pairs[] = {
      {dejavu, winAnsi, 0},      {nimbus, winAnsi, 0},  {dejavu, identity, kPDEFontCreateEmbedded},
      {nimbus, identity, -1},    {droid, japanese, 0},  {dejavu, japanese, -1},
  };
  for (const auto& p : pairs) EXPECT_EQ(PDSysFontGetCreateFlags(p.font, p.encoding), p.flags);
  for (PDSysEncoding e : {winAnsi, identity, japanese}) PDERelease(reinterpret_cast<PDEObject>(e));

  // A document font of a name the installed Type 1 font has, but symbolic:
  // found by name alone, not when the kind must match too.
  PDDoc doc = Open(Show("lookup", PDEFontCreateFromSysFont(nimbus, 0), "A", false));
  CosDoc cos = PDDocGetCosDoc(doc);
  CosObj dict = CosNewDict(cos, true, 4);
  CosDictPut(dict, ASAtomFromString("Type"), CosNewName(cos, false, ASAtomFromString("Font")));
  CosDictPut(dict, ASAtomFromString("Subtype"), CosNewName(cos, false, ASAtomFromString("Type1")));
  CosDictPut(dict, ASAtomFromString("BaseFont"), CosNewName(cos, false, ASAtomFromString("NimbusSans-Regular")));
  CosObj desc = CosNewDict(cos, true, 2);
  CosDictPut(desc, ASAtomFromString("Flags"), CosNewInteger(cos, false, kPDFontSymbolic));
  CosDictPut(dict, ASAtomFromString("FontDescriptor"), desc);
  PDEFont symbolic = PDEFontCreateFromCosObj(&dict);
  EXPECT_EQ(PDFindSysFontForPDEFont(symbolic, 0), nimbus);
  EXPECT_EQ(PDFindSysFontForPDEFont(symbolic, kPDFindSysFontMatchKind), nullptr);
  CosDictPut(desc, ASAtomFromString("Flags"), CosNewInteger(cos, false, kPDFontNonsymbolic));
  EXPECT_EQ(PDFindSysFontForPDEFont(symbolic, kPDFindSysFontMatchKind), nimbus);
  PDERelease(symbolic);
  PDDocClose(doc);
}
}  // namespace

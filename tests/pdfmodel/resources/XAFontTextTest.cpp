// Text through CID fonts without ToUnicode CMaps: Japanese fonts through
// Shift-JIS and the host CMap, other collections through their encoding CMap
// and character collection, codes carried between fonts by CIDs; and points
// of a page mapped to a page view's device space.
#include <stdlib.h>

#include <filesystem>

#include "fonts/GFCMap.h"
#include "fonts/GFCMapEncoding.h"
#include "fonts/GFFontSystem.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/cos/HostVersion.h"
#include "pdfmodel/resources/XAFont.h"
#include "pdfmodel/resources/XAFontModule.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

namespace fs = std::filesystem;

class FontTextTest : public CosTest {
 protected:
  // The plug-in's CMap folder with the CMaps named, copied from poppler-data.
  void CMapFolder(std::initializer_list<const char*> names) {
    const fs::path folder = root.Path() / "CMap";
    fs::create_directories(folder);
    for (const char* name : names) {
      bool copied = false;
      for (const char* collection : {"Adobe-Japan1", "Adobe-GB1", ""}) {
        const fs::path from = fs::path("/usr/share/poppler/cMap") / collection / name;
        if (fs::exists(from)) fs::copy_file(from, folder / name), copied = true;
      }
      ASSERT_TRUE(copied) << name << ": poppler-data is missing";
    }
    // Started once for the rest of the program: its last stop would free the
    // foundation that the test environment set up for every test.
    static const bool started = GFFontSystemStart();
    ASSERT_TRUE(started);
    GFile handle;
    handle.SetNativePath(GText((folder.string() + "/").c_str(), ASCIIEncoding::Instance()));
    SetFolder(kCMapFolderKind, handle);
    XAFontModule::Instance().Init();
  }
  void TearDown() override {
    XAFontModule::Instance().Exit();
    FreeFolderTable();
    CosTest::TearDown();
  }
  // A Type0 font over a CID font of the collection; with a ToUnicode stream
  // when one is given.
  PDEFont Type0(const char* encoding, const char* ordering, const char* toUnicode = nullptr) {
    CosObj d = Dict(true), desc = Dict(true), info = Dict(), list = Array();
    Put(info, "Registry", Str("Adobe")), Put(info, "Ordering", Str(ordering)), Put(info, "Supplement", Int(2));
    Put(desc, "Type", Name("Font")), Put(desc, "Subtype", Name("CIDFontType0")), Put(desc, "BaseFont", Name("C"));
    Put(desc, "CIDSystemInfo", info);
    CosArrayPut(list, 0, desc);
    Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type0")), Put(d, "BaseFont", Name("C"));
    Put(d, "Encoding", Name(encoding)), Put(d, "DescendantFonts", list);
    if (toUnicode != nullptr) Put(d, "ToUnicode", Stream(toUnicode, Dict()));
    return PDEFontCreateFromCosObj(&d);
  }
  static GBytes B(const char* bytes) { return GBytes(bytes, static_cast<int32_t>(strlen(bytes))); }
};

TEST_F(FontTextTest, JapaneseFontsEncodeThroughShiftJISAndTheHostCMap) {
  // No Unicode CMap of the collection: only the host CMap route can encode.
  CMapFolder({"90ms-RKSJ-H", "90msp-RKSJ-H", "EUC-H"});
  PDEFont sjis = Type0("90ms-RKSJ-H", "Japan1");
  PDEFont euc = Type0("EUC-H", "Japan1");
  GBytes codes;
  EXPECT_TRUE(XAFont::EncodeText(sjis, GText(u"\u3042\u3044"), codes));
  EXPECT_EQ(codes, B("\x82\xa0\x82\xa2"));
  EXPECT_TRUE(XAFont::EncodeText(euc, GText(u"\u3042"), codes));
  EXPECT_EQ(codes, B("\xa4\xa2"));
  // A character Shift-JIS cannot write is left out, and the loss reported.
  EXPECT_FALSE(XAFont::EncodeText(sjis, GText(u"\u3042\U0001F600"), codes));
  EXPECT_EQ(codes, B("\x82\xa0"));

  GBytes registry, ordering;
  int32_t supplement = 0;
  ASSERT_TRUE(GetCIDSystemInfo(sjis, registry, ordering, supplement));
  EXPECT_EQ(registry, B("Adobe"));
  EXPECT_EQ(ordering, B("Japan1"));
  EXPECT_EQ(supplement, 2);
  GFCMap* cmap = GetEncodingCMap(sjis);
  ASSERT_NE(cmap, nullptr);
  EXPECT_EQ(cmap->GetKind(), GFCMap::kCIDKeyed);
  cmap->Release();
  EXPECT_EQ(GetToUnicodeEncoding(sjis), nullptr);

  // Between two fonts of one collection: code -> CID -> code.
  XAFont from(sjis), to(euc);
  GBytes out;
  EXPECT_TRUE(TranscodeText(B("\x82\xa0\x82\xa2"), from, to, out));
  EXPECT_EQ(out, B("\xa4\xa2\xa4\xa4"));
  EXPECT_FALSE(TranscodeText(B("\x82"), from, to, out));  // a code cut short
  // With a ToUnicode CMap on one side the route is Unicode, which the target
  // can encode here only through the host CMap.
  const char* cmapText =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /T-UCS2 def /CMapType 2 def\n"
      "1 begincodespacerange <00> <FF> endcodespacerange\n"
      "1 beginbfchar <41> <3042> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  PDEFont mapped = Type0("90ms-RKSJ-H", "Japan1", cmapText);
  XAFont withToUnicode(mapped);
  EXPECT_TRUE(TranscodeText(B("A"), withToUnicode, to, out));
  EXPECT_EQ(out, B("\xa4\xa2"));
  for (PDEFont f : {sjis, euc, mapped}) PDERelease(f);
}

TEST_F(FontTextTest, IdentityCIDsAreCarriedOnlyWithinOneFont) {
  // Identity CIDs are the glyphs of one font program: carried into another
  // font they would show other glyphs, so only the Unicode route may run,
  // which fails here for want of a ToUnicode CMap; within one font the
  // codes stay.
  CMapFolder({"Identity-H"});
  PDEFont first = Type0("Identity-H", "Identity");
  PDEFont second = Type0("Identity-H", "Identity");
  XAFont a(first), b(second);
  const GBytes codes("\x00\x22\x00\x23", 4);
  GBytes out;
  EXPECT_FALSE(TranscodeText(codes, a, b, out));
  EXPECT_TRUE(TranscodeText(codes, a, a, out));
  EXPECT_EQ(out, codes);
  for (PDEFont f : {first, second}) PDERelease(f);
}

TEST_F(FontTextTest, OtherCollectionsGoThroughTheirEncodingCMap) {
  CMapFolder({"GBK-EUC-H", "Adobe-GB1-UCS2", "90msp-RKSJ-H"});
  PDEFont gb = Type0("GBK-EUC-H", "GB1");
  GBytes codes;
  EXPECT_TRUE(XAFont::EncodeText(gb, GText(u"\u4E2D"), codes));
  EXPECT_EQ(codes, B("\xd6\xd0"));
  GText text;
  EXPECT_TRUE(XAFont::DecodeText(gb, codes, text));
  EXPECT_EQ(text, GText(u"\u4E2D"));
  GFCMapEncoding* encoding = GetCMapEncoding(gb);
  ASSERT_NE(encoding, nullptr);
  encoding->Release();
  // A CMap the folder lacks: no encoding, no text.
  PDEFont missing = Type0("UniGB-UCS2-H", "GB1");
  EXPECT_EQ(GetEncodingCMap(missing), nullptr);
  EXPECT_EQ(GetCMapEncoding(missing), nullptr);
  EXPECT_FALSE(XAFont::EncodeText(missing, GText(u"\u4E2D"), codes));
  EXPECT_FALSE(XAFont::DecodeText(missing, B("\xd6\xd0"), text));
  // A simple font has no character collection.
  CosObj d = Dict(true);
  Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type1")), Put(d, "BaseFont", Name("Helvetica"));
  PDEFont simple = PDEFontCreateFromCosObj(&d);
  GBytes registry, ordering;
  int32_t supplement = -1;
  EXPECT_FALSE(GetCIDSystemInfo(simple, registry, ordering, supplement));
  for (PDEFont f : {gb, missing, simple}) PDERelease(f);
}

TEST_F(FontTextTest, PointsExtendDeviceBounds) {
  ASFixedRect media;
  media.right = 612 << 16, media.top = 792 << 16;
  PDPageRelease(PDDocCreatePage(doc, -1, media));
  AVDoc av = AVDocOpenFromPDDoc(doc, "test");
  ASSERT_NE(av, nullptr);
  AVPageView view = AVDocGetPageView(av);
  const ASFixedMatrix identity{1 << 16, 0, 0, 1 << 16, 0, 0}, shift{1 << 16, 0, 0, 1 << 16, 5 << 16, 0};
  ASFixedRect rect;
  int32_t x = -1, y = -1;
  bool first = true;
  ExtendDeviceBounds(rect, x, y, ASFixedPoint{10 << 16, 20 << 16}, identity, view, first);
  EXPECT_FALSE(first);
  EXPECT_EQ(rect.left, 10 << 16);
  EXPECT_EQ(rect.right, 10 << 16);
  EXPECT_EQ(rect.top, 20 << 16);
  EXPECT_EQ(rect.bottom, 20 << 16);
  int32_t px = 0, py = 0;
  PagePointToDevice(px, py, ASFixedPoint{10 << 16, 20 << 16}, identity, view);
  EXPECT_EQ(x, px);
  EXPECT_EQ(y, py);
  int32_t qx = 0, qy = 0;
  PagePointToDevice(qx, qy, ASFixedPoint{10 << 16, 120 << 16}, identity, view);
  EXPECT_NE(qy, py);  // a point higher on the page is elsewhere on screen

  // Points stored in data: x then y, the offset moving on by 8.
  const ASFixed data[] = {1 << 16, 30 << 16, 40 << 16, 5 << 16};
  int32_t offset = 0;
  ExtendDeviceBoundsAt(rect, x, y, reinterpret_cast<const uint8_t*>(data), offset, shift, view, first);
  ExtendDeviceBoundsAt(rect, x, y, reinterpret_cast<const uint8_t*>(data), offset, shift, view, first);
  EXPECT_EQ(offset, 16);
  EXPECT_EQ(rect.left, 6 << 16);
  EXPECT_EQ(rect.right, 45 << 16);
  EXPECT_EQ(rect.top, 30 << 16);
  EXPECT_EQ(rect.bottom, 5 << 16);
}

}  // namespace

namespace {

// Codes that show the same character: the lowest wins, but a space is code
// 32 whenever code 32 shows one.
TEST_F(FontTextTest, SimpleFontsEncodeWithTheLowestCodeOfACharacter) {
  CosObj d = Dict(true), enc = Dict(), diffs = Array();
  CosArrayPut(diffs, 0, Int(0));
  CosArrayPut(diffs, 1, Name("space"));
  CosArrayPut(diffs, 2, Int(97));
  CosArrayPut(diffs, 3, Name("A"));
  Put(enc, "Type", Name("Encoding")), Put(enc, "BaseEncoding", Name("WinAnsiEncoding")), Put(enc, "Differences", diffs);
  Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type1")), Put(d, "BaseFont", Name("Helvetica"));
  Put(d, "Encoding", enc);
  PDEFont font = PDEFontCreateFromCosObj(&d);
  GBytes codes;
  EXPECT_TRUE(XAFont::EncodeText(font, GText(u"A "), codes));
  EXPECT_EQ(codes, GBytes("A ", 2));  // 65 before 97, 32 before 0
  EXPECT_FALSE(XAFont::EncodeText(font, GText(u"A a"), codes));
  EXPECT_EQ(codes, GBytes("A  ", 3));  // 'a' is shown by no code: a space stands in
  PDERelease(font);
}

}  // namespace

/*
 * Checks what a font handle owns and how it compares, and how text turns into character codes and
 * back for simple fonts, for fonts with a ToUnicode CMap and for CID fonts that need CMap files.
 * Fonts are built from dictionaries in the test document; creation gives the test a reference to
 * release, while handles hold their own. The last test also sets up shared state in order, the
 * font system, the CMap folder and the font module, and undoes the latter two at its end.
 */
#include "pdfmodel/resources/XAFont.h"

#include <stdlib.h>

#include <filesystem>

#include "fonts/GFFontSystem.h"
#include "foundation/system/GFile.h"
#include "foundation/system/GFolderTable.h"
#include "pdfmodel/resources/XAFontModule.h"
#include "tests/pdfmodel/cos/CosTestFixture.h"

namespace {

class FontTest : public CosTest {
 protected:
  // The caller owns the returned reference and must release it, even after a handle has been made
  // from the font.
  PDEFont Helvetica() {
    CosObj d = Dict(true);
    Put(d, "Type", Name("Font"));
    Put(d, "Subtype", Name("Type1"));
    Put(d, "BaseFont", Name("Helvetica"));
    Put(d, "Encoding", Name("WinAnsiEncoding"));
    return PDEFontCreateFromCosObj(&d);
  }
};

TEST_F(FontTest, HandlesHoldReferencesAndCompareByObject) {
  PDEFont font = Helvetica();
  ASSERT_NE(font, nullptr);
  XAFont empty1, empty2;
  // Two empty handles are not equal, so comparing with an empty handle cannot tell whether a font
  // is set; IsSet() does that.
  EXPECT_FALSE(empty1 == empty2);
  XAFont copy(empty1);
  EXPECT_FALSE(copy.IsSet());
  XAFont a(font);
  {
    XAFont b(a);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Hash(), b.Hash());
    b = a;  // same font: nothing changes
    // Self-assignment has to leave the reference in place. Releasing first and adding afterwards
    // could free the font in between if this were the last holder.
    b = b;
  }
  // The cast only makes a handle of the other kind with the same pointer value; no system font is
  // behind it. Equality and hash must therefore take the kind into account, and the assignment
  // below must replace the kind along with the pointer.
  XAFont system(reinterpret_cast<PDSysFont>(font));
  EXPECT_FALSE(system == a);  // same value, other kind
  EXPECT_NE(system.Hash(), a.Hash());
  EXPECT_TRUE(system.IsSystemFont());
  system = a;
  EXPECT_FALSE(system.IsSystemFont());
  a.Clear();
  EXPECT_FALSE(a.IsSet());
  // The font is still alive after Clear() because the creation's reference is held until the end
  // of the test.
  a.Attach(font);
  EXPECT_EQ(a.GetPDEFont(), font);
  PDERelease(font);  // the creation's reference; the handles keep theirs
}

TEST_F(FontTest, StandardNamesAndCreationRecords) {
  EXPECT_TRUE(IsStandardFontName("ZapfDingbats"));
  EXPECT_FALSE(IsStandardFontName("Arial"));
  FontCreateArgs a, b;
  a.SetEncodingName(GBytes("WinAnsiEncoding"));
  b.SetEncodingName(GBytes("WinAnsiEncoding"));
  // The tables have one entry for each of the 256 codes, and the two records differ in nothing but
  // entry 65.
  std::vector<GBytes> diffs(256), other(256);
  other[65] = GBytes("Aring");
  a.SetDifferences(diffs);
  b.SetDifferences(other);
  RefHolder none;
  FontRequest ra(nullptr, true, false, a, none), rb(nullptr, true, false, b, none);
  EXPECT_EQ(ra.Hash(), rb.Hash());  // differences do not enter the hash
  // Equal hashes do not mean equal requests, so a lookup by hash still has to compare with ==.
  EXPECT_FALSE(ra == rb);
  // Only the second argument differs from ra, so the inequality below shows that this flag enters
  // the hash.
  FontRequest rc(nullptr, false, false, a, none);
  EXPECT_NE(ra.Hash(), rc.Hash());
}

TEST_F(FontTest, SimpleFontsEncodeAndDecodeAndReportLostCharacters) {
  PDEFont font = Helvetica();
  const struct {
    std::u16string text;
    bool complete;
    std::string codes;
  } cases[] = {
      {u"Hello", true, "Hello"},
      {u"caf\u00E9", true, "caf\xE9"},
      {u"a\u4E2Db", false, "a b"},  // no code: a space stands in, and the answer says so
      {u"", true, ""},
  };
  for (const auto& c : cases) {
    GBytes codes;
    // The codes are filled in even when the answer is false, so the bytes are compared in every
    // case. Empty text loses nothing and counts as complete.
    EXPECT_EQ(XAFont::EncodeText(font, GText(c.text.c_str()), codes), c.complete);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(codes.Data()), codes.Length()), c.codes);
  }
  GText text;
  EXPECT_TRUE(XAFont::DecodeText(font, GBytes("Hi"), text));
  EXPECT_EQ(text, GText(u"Hi"));
  XAFont from(font), to(Helvetica());
  // No variable keeps the result of Helvetica(), so its creation reference is dropped through the
  // handle.
  PDERelease(to.GetPDEFont());  // the handle keeps its own reference
  GBytes out;
  // Both fonts use WinAnsiEncoding, so the codes must come out as they went in, E9 included.
  EXPECT_TRUE(TranscodeText(GBytes("caf\xE9", 4), from, to, out));
  EXPECT_EQ(out, GBytes("caf\xE9", 4));
  PDERelease(font);
}

TEST_F(FontTest, SpaceCodesAreTheRealSpaceCharacters) {
  PDEFont font = Helvetica();
  const struct {
    std::string code;
    // WinAnsiEncoding shows a space at A0 as well as at 20. Two space bytes are two codes in a
    // simple font, not one space code, so the last case is false.
    bool space;
  } cases[] = {{" ", true}, {"\xA0", true}, {"A", false}, {"\x14", false}, {"  ", false}};
  // The failing code is printed by way of unsigned char, so that A0 shows as 160 and not as a
  // negative number where char is signed.
  for (const auto& c : cases)
    EXPECT_EQ(XAFont::IsSpaceCode(GBytes(c.code.data(), static_cast<int32_t>(c.code.size())), font), c.space)
        << static_cast<int>(static_cast<unsigned char>(c.code[0]));
  PDERelease(font);
}

TEST_F(FontTest, MultiByteFontsGoThroughTheirToUnicodeCMap) {
  const char* cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CMapName /Test-UCS2 def /CMapType 2 def\n"
      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
      "2 beginbfchar <0001> <4E2D> <0003> <0020> endbfchar\n"
      "endcmap CMapName currentdict /CMap defineresource pop end end\n";
  CosObj d = Dict(true), desc = Dict(true), list = Array();
  Put(desc, "Type", Name("Font")), Put(desc, "Subtype", Name("CIDFontType2")), Put(desc, "BaseFont", Name("Test"));
  CosArrayPut(list, 0, desc);
  Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type0")), Put(d, "BaseFont", Name("Test"));
  Put(d, "Encoding", Name("Identity-H")), Put(d, "DescendantFonts", list);
  // With Identity-H a code only names a CID, so this stream is what links the codes to characters.
  Put(d, "ToUnicode", Stream(cmap, Dict()));
  PDEFont font = PDEFontCreateFromCosObj(&d);
  ASSERT_TRUE(PDEFontIsMultiByte(font));
  GBytes codes;
  EXPECT_TRUE(XAFont::EncodeText(font, GText(u"\u4E2D"), codes));
  // Encoding runs the CMap backwards, from 4E2D to 0001. The length is passed because the code
  // begins with a zero byte, which would end a C string.
  EXPECT_EQ(codes, GBytes("\x00\x01", 2));
  GText text;
  EXPECT_TRUE(XAFont::DecodeText(font, GBytes("\x00\x01\x00\x03", 4), text));
  EXPECT_EQ(text, GText(u"\u4E2D "));
  // The character decides, not the byte value: code 0003 is a space because the CMap maps it to
  // 0020.
  EXPECT_TRUE(XAFont::IsSpaceCode(GBytes("\x00\x03", 2), font));
  EXPECT_FALSE(XAFont::EncodeText(font, GText(u"Q"), codes));  // no code for Q
  PDERelease(font);
}

// Without a ToUnicode CMap, a Type0 font's codes reach Unicode through its
// named CID-keyed CMap and the Unicode CMap of its character collection,
// both from the CMap folder.
TEST_F(FontTest, CIDFontsGoThroughTheirNamedCMapAndCharacterCollection) {
  namespace fs = std::filesystem;
  const fs::path poppler = "/usr/share/poppler/cMap/Adobe-Japan1";
  ASSERT_TRUE(fs::exists(poppler / "90ms-RKSJ-H")) << "poppler-data is missing";
  // mkdtemp replaces the X characters in place, so from here on pattern is the real folder name,
  // used both for the copies and for the removal at the end.
  std::string pattern = (fs::temp_directory_path() / "dvcid-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = fs::path(pattern) / "CMap";
  fs::create_directories(folder);
  // Just these two CMaps are copied; the failing cases at the end of the test rely on the others
  // being absent.
  for (const char* name : {"90ms-RKSJ-H", "Adobe-Japan1-UCS2"}) fs::copy_file(poppler / name, folder / name);
  // Started once for the rest of the program: its last stop would free the
  // foundation that the test environment set up for every test.
  static const bool started = GFFontSystemStart();
  ASSERT_TRUE(started);
  GFile handle;
  handle.SetNativePath(GText((folder.string() + "/").c_str(), ASCIIEncoding::Instance()));
  SetFolder(kCMapFolderKind, handle);
  XAFontModule::Instance().Init();

  // Registry and ordering pick the Unicode CMap: Adobe and Japan1 lead to Adobe-Japan1-UCS2, which
  // was copied, while GB1 would need Adobe-GB1-UCS2, which was not.
  auto type0 = [&](const char* encoding, const char* ordering) {
    CosObj d = Dict(true), desc = Dict(true), info = Dict(), list = Array();
    Put(info, "Registry", Str("Adobe")), Put(info, "Ordering", Str(ordering)), Put(info, "Supplement", Int(2));
    Put(desc, "Type", Name("Font")), Put(desc, "Subtype", Name("CIDFontType0")), Put(desc, "BaseFont", Name("J"));
    Put(desc, "CIDSystemInfo", info);
    CosArrayPut(list, 0, desc);
    Put(d, "Type", Name("Font")), Put(d, "Subtype", Name("Type0")), Put(d, "BaseFont", Name("J"));
    Put(d, "Encoding", Name(encoding)), Put(d, "DescendantFonts", list);
    return PDEFontCreateFromCosObj(&d);
  };
  PDEFont font = type0("90ms-RKSJ-H", "Japan1");
  ASSERT_TRUE(PDEFontIsMultiByte(font));
  GText text;
  // The named CMap also decides how long each code is: 41 stands alone, 82 A0 is one code for
  // U+3042.
  EXPECT_TRUE(XAFont::DecodeText(font, GBytes("A\x82\xa0", 3), text));  // one byte, then two
  EXPECT_EQ(text, GText(u"A\u3042"));
  GBytes codes;
  EXPECT_TRUE(XAFont::EncodeText(font, GText(u"\u3042"), codes));
  EXPECT_EQ(codes, GBytes("\x82\xa0", 2));
  PDERelease(font);
  // A CMap the folder lacks, or a collection without its Unicode CMap, gives no text.
  for (const auto& [encoding, ordering] : {std::pair{"83pv-RKSJ-H", "Japan1"}, std::pair{"90ms-RKSJ-H", "GB1"}}) {
    PDEFont other = type0(encoding, ordering);
    EXPECT_FALSE(XAFont::DecodeText(other, GBytes("A", 1), text)) << encoding << " " << ordering;
    PDERelease(other);
  }

  // The module and the folder table go before the files they were pointed at. The font system
  // stays up for later tests.
  XAFontModule::Instance().Exit();
  FreeFolderTable();
  // With an error code, remove_all reports a failed removal without throwing, so a leftover folder
  // cannot fail the test.
  std::error_code ec;
  fs::remove_all(pattern, ec);
}

}  // namespace

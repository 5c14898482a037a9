/*
 * Checks what can be learned from font files without installing them: Type 1 names, AFM metrics,
 * sfnt names and licence rights, CFF font names and the members of a collection. Small hand-built
 * inputs with known answers, many of them cut short or malformed, stand beside real fonts
 * installed on the machine. The readers mostly answer damaged input with empty results, while the
 * CID check throws.
 */
#include "fonts/GFFontFileProbe.h"

#include <filesystem>

#include "fonts/GFAFMReader.h"
#include "fonts/GFCFFFont.h"
#include "fonts/GFException.h"
#include "fonts/GFFontMetrics.h"
#include "fonts/GFFontRecord.h"
#include "fonts/GFSfnt.h"
#include "tests/fonts/FontTestSupport.h"
#include "tests/fonts/SfntBuilder.h"

namespace {
const char* const kURW = "/usr/share/fonts/type1/urw-base35/";
const char* const kURWOpenType = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kNotoCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

class GFFontFileProbeTest : public FontFileTest {
 protected:
  // ADD_FAILURE marks the test as failed but lets it run on, since the fatal assertions cannot be
  // used in a function that returns a value. The empty stream spares callers a null check.
  std::unique_ptr<GStream> FileStream(const std::string& path) {
    if (!std::filesystem::exists(path)) {
      ADD_FAILURE() << path << " is missing (scripts/setup installs it)";
      return Mem("");
    }
    return Mem(Read(path));
  }
  GFWinSfntFontRecord Record() { return GFWinSfntFontRecord(GForkSpec(), false); }
};

std::string Type1Name(const std::string& data) {
  auto stream = Mem(data);
  GText name;
  GFReadType1FontName(*stream, name);
  return Ascii(name);
}

}  // namespace

TEST_F(GFFontFileProbeTest, Type1FontNames) {
  // A bare name ends at a delimiter such as %. In a parenthesised name the inner pair is kept and
  // \) adds a bracket without closing, so (A(b)c\)d) gives A(b)c)d; a missing end bracket takes
  // the rest. A name that starts after 9000 bytes is not found.
  const struct {
    std::string data;
    const char* name;
  } cases[] = {
      {"%!PS-AdobeFont-1.0\n/FontName /Foo-Bold def", "Foo-Bold"},
      {"/FontName\n\t/Foo%comment", "Foo"},
      {"/FontName (A(b)c\\)d) def", "A(b)c)d"},
      {"/FontName (unterminated", "unterminated"},
      {"%!FontType1 without a name at all", ""},
      {std::string(9000, ' ') + "/FontName /Late", ""},
      {"/FontName", ""},
  };
  // The message is cut to 40 characters because one case is over 9000 bytes long.
  for (const auto& c : cases) EXPECT_EQ(Type1Name(c.data), c.name) << c.data.substr(0, 40);
  EXPECT_EQ(Type1Name(Read(std::string(kURW) + "C059-Roman.t1")), "C059-Roman");
}

TEST_F(GFFontFileProbeTest, AFMFilesLineByLine) {
  // Keywords count only at the start of a line, so the Comment line must not supply a weight or a
  // font name.
  std::unique_ptr<GFFontMetrics> m(GFReadAFM(Mem(
      "StartFontMetrics 4.1\nComment Weight Heavy FontName Bogus\nFontName Foo-Bold\nFamilyName Foo Sans Pro\n"
      "Weight Bold\nIsFixedPitch True\nUnderlineThickness 50\nCapHeight 700\nFontBBox -10 -20 30 40\n"
      "StartCharMetrics 3\nC 32 ; WX 250 ; N space ; B 0 0 0 0 ;\nWX 300 ; N nocode ;\n"
      "C 65 ; WX 600 ; N A ; B 10 20 500 700 ;\nC 65 ; WX 1 ; N Aalt ;\nEndCharMetrics\nEndFontMetrics\n")
                                          .get()));
  EXPECT_EQ(Ascii(m->fFontName), "Foo-Bold");
  EXPECT_EQ(Ascii(m->fFamilyName), "Foo Sans Pro");
  EXPECT_EQ(Ascii(m->fWeight), "Bold");
  // True with a capital T leaves the lowest flag bit clear.
  EXPECT_EQ(m->fFlags & 1, 0u);
  EXPECT_EQ(m->fUnderlineThickness, 50);
  EXPECT_EQ(m->fCapHeight, 700);
  // The count comes from the four metric lines, not from the 3 that StartCharMetrics declares.
  EXPECT_EQ(m->CharCount(), 4);
  EXPECT_EQ(m->FindCode(32)->fWX, 250);
  EXPECT_EQ(Ascii(m->FindCode(65)->fName), "Aalt");  // the last of a code wins
  // The earlier glyph of code 65 loses the code lookup to Aalt but can still be found by its name.
  EXPECT_EQ(m->FindName(GText("A"))->fWX, 600);
  // A metric line without a C entry gets code -1.
  EXPECT_EQ(m->FindName(GText("nocode"))->fCode, -1);
  // The font box grows to cover the glyph boxes: the right edge goes from 30 to the 500 of glyph
  // A, while the left edge stays at -10 because no glyph reaches further.
  EXPECT_EQ(m->fBBox[2], 500);
  EXPECT_EQ(m->fBBox[0], -10);

  std::unique_ptr<GFFontMetrics> real(GFReadAFM(FileStream(std::string(kURW) + "C059-Roman.afm").get()));
  EXPECT_EQ(Ascii(real->fFontName), "C059-Roman");
  EXPECT_EQ(real->fUnderlineThickness, 61);
  EXPECT_EQ(real->fCapHeight, 722);
  EXPECT_GT(real->CharCount(), 800);

  // Lines with missing or unusable values still make glyphs, and the input may end without the End
  // lines.
  std::unique_ptr<GFFontMetrics> broken(
      GFReadAFM(Mem("FontName\nStartCharMetrics\nC ; B 1\nC nan ; WX inf\nC 2e61 ; N huge").get()));
  EXPECT_TRUE(broken->fFontName.IsEmpty());
  ASSERT_EQ(broken->CharCount(), 3);
  EXPECT_EQ(broken->CharAt(2)->fCode, -1);  // a code out of range is no code
}

TEST_F(GFFontFileProbeTest, SfntNamesAndRights) {
  GFWinSfntFontRecord record = Record();
  auto dejavu = FileStream(kDejaVu);
  GFReadSfntNames(*dejavu, record, 0);
  EXPECT_EQ(Ascii(record.PostScriptName()), "DejaVuSans");
  EXPECT_EQ(Ascii(record.TrueTypeName()), "DejaVu Sans");

  // The rights are the big-endian 16-bit value at offset 8, here 0x000c. The explicit length 2 is
  // needed because the literal starts with a zero byte. Of the two bits set, only 0x0008 is
  // reported below.
  const std::string os2 = std::string(8, '\0') + std::string("\x00\x0c", 2) + std::string(86, '\0');
  // Name id 4 fills the full name and id 6 the PostScript name; of two records with one id the
  // first wins. The last case announces 0x20 = 32 tables but ends after 6 bytes.
  const struct {
    std::string font;
    const char* ps;
    const char* full;
    uint16_t rights;
  } cases[] = {
      {Sfnt({{"name", NameTable({{4, "Full"}, {6, "PS"}})}, {"OS/2", os2}}), "PS", "Full", 0x0008},
      {Sfnt({{"name", NameTable({{4, "First"}, {4, "Second"}})}}), "", "First", 0},
      {Sfnt({{"name", NameTable({{4, "Full"}}, 500)}}), "", "Full", 0},  // more records than the table holds
      {Sfnt({{"name", NameTable({{6, "A"}}).substr(0, 14)}}), "", "", 0},  // strings cut off
      {Sfnt({{"name", "\x00"}}), "", "", 0},
      {std::string("\0\1\0\0\0\x20", 6), "", "", 0},  // a directory longer than the file
  };
  for (const auto& c : cases) {
    // A new record for each case keeps names of the previous font from showing through.
    GFWinSfntFontRecord r = Record();
    auto stream = Mem(c.font);
    GFReadSfntNames(*stream, r, 0);
    EXPECT_EQ(Ascii(r.PostScriptName()), c.ps);
    EXPECT_EQ(Ascii(r.TrueTypeName()), c.full);
    EXPECT_EQ(r.GetLicenseRights(), c.rights);
  }
}

TEST_F(GFFontFileProbeTest, OpenTypeCFFNamesAndCollections) {
  auto otf = FileStream(kURWOpenType);
  GPtrArray names;
  GFReadCFFFontNames(*otf, names);
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(Ascii(*static_cast<GText*>(names[0])), "C059-Roman");
  // The array holds plain pointers, so the caller deletes the names it was given.
  delete static_cast<GText*>(names[0]);
  EXPECT_FALSE(GFIsCIDKeyedCFF(*otf, GText("C059-Roman")));
  // An unknown font name throws, so false always means a font that was found.
  EXPECT_THROW(GFIsCIDKeyedCFF(*otf, GText("Nothing")), GFCFFFontNameNotFound);

  // After the 4-byte header the Name INDEX claims 5 entries with 1-byte offsets, and then the data
  // ends.
  auto broken = Mem(Sfnt({{"CFF ", std::string("\x01\x00\x04\x01\x00\x05\x01", 7)}}, "OTTO"));
  GPtrArray none;
  GFReadCFFFontNames(*broken, none);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_THROW(GFIsCIDKeyedCFF(*broken, GText("")), GFInvalidCompactFont);

  auto ttc = FileStream(kNotoCJK);
  GFFontFileProbe probe;
  probe.OpenCollection(*ttc);
  GFWinSfntFontRecord r = Record();
  int32_t offset, kind, members = 0;
  std::string first;
  while (probe.NextCollectionFont(r, offset, kind)) {
    // Only the first member is opened and loaded; the others are just counted.
    if (members++ == 0) {
      first = Ascii(r.PostScriptName());
      EXPECT_EQ(kind, GFInfoType::WinFontFileOpenTypeCFF);
      // Table offsets of collection members count from the start of the file.
      std::unique_ptr<GStream> member(GStreamWindow::OverClone(*ttc, offset, -1));
      GFSfntHeader header;
      GFTableRecord table;
      ASSERT_TRUE(GFReadSfntHeader(*member, header));
      ASSERT_TRUE(GFFindSfntTable(GFTag("CFF "), table, *member, header));
      // The window lies over the whole file, not over member, or the member's offset would be
      // added twice.
      std::unique_ptr<GStream> cff(GStreamWindow::OverClone(*ttc, table.offset, table.length));
      GFCFFFont font;
      font.Load(cff.get(), GBytes());
      EXPECT_TRUE(font.IsCIDKeyed());
      EXPECT_GT(font.FontDictCount(), 1);
    }
  }
  EXPECT_GE(members, 2);
  EXPECT_EQ(first.rfind("NotoSansCJK", 0), 0u) << first;

  // A collection header that claims more members than it lists.
  auto shortTTC = Mem(std::string("ttcf\0\1\0\0\0\0\0\x09\0\0\0\x10", 16));
  // The 16 bytes claim 9 members but have room for a single offset, so the loop must stop after
  // one. Using the same probe again shows that opening a collection starts the walk afresh.
  probe.OpenCollection(*shortTTC);
  int32_t seen = 0;
  while (probe.NextCollectionFont(r, offset, kind)) ++seen;
  EXPECT_EQ(seen, 1);
}

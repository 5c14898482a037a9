// Unembed Font and Substitute Font on text runs of documents written for
// them, with installed fonts from Debian's font packages: the fonts of the
// saved file as pdffonts lists them, undo back to the saved pages and redo,
// one report line per font, substitutes that cannot be had reported as
// errors, and the substitution table copied with the fix.
#include <fstream>
#include <iterator>

#include "operations/fixes/XAVSubstituteFont.h"
#include "operations/framework/XAVPropertyDictionary.h"
#include "operations/fixes/XAVUnembedFont.h"
#include "tests/operations/actions/FontActionFixture.h"

namespace action_test {
namespace {

// Runs the two font fixes on a one-page document and compares page dumps, listed fonts and report
// records before and after, then through undo and redo. The content sets the font once and shows
// three strings, which is what separates counts per text run (3) from counts per font (1). Report
// lines are written by a fresh fix object, so their wording can come only from records_. The last
// tests leave pages aside and check how the substitution table is read and copied.
const std::string kThreeRuns = "BT /F1 24 Tf 10 150 Td (Hello) Tj 0 -40 Td (World) Tj 0 -40 Td (Again) Tj ET\n";
// /F1 refers to object 5, so the font must be the first of the extra objects handed to OnePage.
const std::string kOneFont = "/Font << /F1 5 0 R >>";

// There is no FontDescriptor and so no font program: this is the font that is not embedded.
std::string SimpleFont(const std::string& name) {
  return "<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /Encoding /WinAnsiEncoding >>";
}

// DejaVu Sans embedded whole under a subset name (objects 5 to 7).
std::vector<std::string> EmbeddedDejaVu() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. The iterators copy raw bytes without skipping whitespace; a file that cannot be
  // opened gives an empty program.
  const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Six capitals and a plus sign mark a subset by PDF convention, although the whole font is
  // stored. BaseFont and FontName must carry the same name. Length1 is the unfiltered length of
  // the program, which equals the stream size here because no filter is applied.
  return {"<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /Encoding /WinAnsiEncoding "
          "/FontDescriptor 6 0 R >>",
          "<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
          "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV 80 /FontFile2 7 0 R >>",
          Stream("/Length1 " + std::to_string(program.size()), program)};
}

class FontFixTest : public FontActionTest {
 protected:
  // Opens the record filed under the fix's type code and lets the fix write its summary, then
  // gathers the fixed, general and caution lines in that order. A test can thus count lines
  // without knowing their kind. Unlike Instances it does not check records_, so call it after a
  // run.
  std::vector<std::string> Lines(XAVOperation& fix) {
    ReportWriter writer;
    XACosDict record = XACosDict::OpenChildAt(records_.get(), fix.GetTypeCode(), 0);
    EXPECT_TRUE(fix.Report(record, writer));
    std::vector<std::string> out;
    for (const GTextArray* list : {&writer.GetFixedLines(), &writer.GetGeneralLines(), &writer.GetCautionLines()})
      for (int32_t i = 0; i < list->Count(); ++i) out.push_back(S((*list)[i]));
    return out;
  }
  // Counts the records grouped under a code, one per font, whereas Reported counts the entries
  // inside them: three runs of one font give 1 here and 3 there. Without any records the answer is
  // 0.
  int32_t Instances(int32_t code) {
    return records_ ? XACosDict::OpenChildAt(records_.get(), code, 0).CountChildren(code) : 0;
  }
};

TEST_F(FontFixTest, UnembedFontDropsTheProgramAndThePrefixAndUndoPutsThemBack) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, EmbeddedDejaVu()));
  const std::vector<std::string> before = AllPages();
  {
    // Establishes the starting point, so that the later checks for a missing program and prefix
    // cannot pass by accident.
    const std::vector<ListedFont> fonts = ListFonts();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(fonts[0].embedded);
    EXPECT_EQ(fonts[0].name, "ABCDEF+DejaVuSans");
  }
  // The code given to the constructor selects the variant and is also the key its records are
  // filed under; 1037 is the other variant used below.
  Run(Logged(new XAVUnembedFont(1035)));
  const std::vector<std::string> after = AllPages();
  {
    // The old font, used by nothing now, leaves the page's resources.
    const std::vector<ListedFont> fonts = ListFonts();
    ASSERT_EQ(fonts.size(), 1u);
    // Points into fonts, so it is valid only inside this block.
    const ListedFont* used = nullptr;
    for (const ListedFont& font : fonts)
      if (font.name == "DejaVuSans") used = &font;
    ASSERT_NE(used, nullptr);
    EXPECT_FALSE(used->embedded);
    // Operands gives one entry per operator, so a size of 1 means the three runs still share a
    // single Tf.
    EXPECT_EQ(Operands(PageContent(), "Tf").size(), 1u);
    // The trailing space limits the match to the name F1 itself, so a new resource called /F10
    // would not count.
    EXPECT_EQ(PageContent().find("/F1 "), std::string::npos) << PageContent();
  }
  // Three runs of one font: one record with three entries, one line.
  EXPECT_EQ(Reported(1035), 3);
  EXPECT_EQ(Instances(1035), 1);
  XAVUnembedFont summary(1035);
  const std::vector<std::string> lines = Lines(summary);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Font DejaVuSans has been unembedded"), std::string::npos) << lines[0];

  History().Undo();
  // Undo must restore the dump exactly, object numbers included.
  EXPECT_EQ(AllPages(), before);
  {
    const std::vector<ListedFont> fonts = ListFonts();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(fonts[0].embedded);
  }
  History().Redo();
  // Redo may number the new objects differently, so only the rest of the dump has to match.
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(FontFixTest, TheEmulatedVariantHasItsOwnLineAndIsNotListed) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, EmbeddedDejaVu()));
  Run(Logged(new XAVUnembedFont(1037)));
  XAVUnembedFont summary(1037);
  const std::vector<std::string> lines = Lines(summary);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Font DejaVuSans that can be emulated for viewing has been unembedded"), std::string::npos)
      << lines[0];
  EXPECT_EQ(summary.GetListCategory(), 1);
  EXPECT_EQ(XAVUnembedFont(1035).GetListCategory(), 3);
  // The mask is compared as a whole, bits 0x4000 and 0x0002, so an additional bit fails as well as
  // a missing one.
  EXPECT_EQ(XAVUnembedFont(1035).GetObjectMask(), 0x4002u);
}

TEST_F(FontFixTest, AFontThatIsNotEmbeddedIsLeftAlone) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, {SimpleFont("DejaVuSans")}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVUnembedFont(1035)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Instances(1035), 0);
}

// Maps the name of each font to replace to the name of its substitute. The caller owns the
// returned table.
GBufferHashMap* Table(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  auto* table = new GBufferHashMap(7);
  for (const auto& [from, to] : pairs) table->Set(GBytes(from), GBytes(to));
  return table;
}

TEST_F(FontFixTest, SubstituteFontReplacesTheFontByTheInstalledOne) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, {SimpleFont("DejaVuSans")}));
  const std::vector<std::string> before = AllPages();
  std::unique_ptr<GBufferHashMap> table(Table({{"DejaVuSans", "DejaVuSerif"}}));
  Run(Logged(new XAVSubstituteFont(*table)));
  const std::vector<std::string> after = AllPages();
  {
    const std::vector<ListedFont> fonts = ListFonts();
    EXPECT_NE(Find(fonts, "DejaVuSerif"), nullptr);
    EXPECT_EQ(PageContent().find("/F1 "), std::string::npos) << PageContent();
  }
  EXPECT_EQ(Reported(1040), 3);
  // Built without a table, so both font names in the line must come from the record.
  XAVSubstituteFont summary;
  const std::vector<std::string> lines = Lines(summary);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Font DejaVuSans is substituted by font DejaVuSerif"), std::string::npos) << lines[0];
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  EXPECT_EQ(WithoutObjectNumbers(AllPages()), WithoutObjectNumbers(after));
}

TEST_F(FontFixTest, ASubstituteThatCannotBeHadIsAnErrorAndChangesNothing) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, {SimpleFont("DejaVuSans")}));
  const std::vector<std::string> before = AllPages();
  const std::string look = Render();
  // Relies on no installed font having this name.
  std::unique_ptr<GBufferHashMap> table(Table({{"DejaVuSans", "Helvetica-NotInstalled"}}));
  Run(Logged(new XAVSubstituteFont(*table)));
  // The page is written again but shows the same text in the same font.
  const std::vector<std::string> after = AllPages();
  EXPECT_EQ(Render(), look);
  // For Tf the helper returns the last operand, the size, so the font name needs the separate
  // check that follows.
  EXPECT_EQ(Operands(PageContent(), "Tf"), std::vector<std::string>{"24"});
  EXPECT_NE(PageContent().find("/F1 24 Tf"), std::string::npos) << PageContent();
  // The failed attempt is recorded too, which is how the report can name the font that was not
  // found.
  EXPECT_EQ(Instances(1040), 1);
  ReportWriter writer;
  XACosDict record = XACosDict::OpenChildAt(records_.get(), 1040, 0);
  XAVSubstituteFont().Report(record, writer);
  ASSERT_EQ(writer.GetGeneralLines().Count() + writer.GetFixedLines().Count() + writer.GetCautionLines().Count(), 1);
  XAVSubstituteFont summary;
  const std::vector<std::string> lines = Lines(summary);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Font DejaVuSans is not substituted, can not find the substitution font "
                          "Helvetica-NotInstalled"),
            std::string::npos)
      << lines[0];
  // Together with the total of 1 above, this puts the message among the general or caution lines,
  // not among the successes.
  EXPECT_EQ(writer.GetFixedLines().Count(), 0);
  History().Undo();
  EXPECT_EQ(AllPages(), before);
  History().Redo();
  // Compared with object numbers this time, unlike the redo after a successful substitution.
  EXPECT_EQ(AllPages(), after);
}

TEST_F(FontFixTest, AnEmptyTableOrAnEmptySubstituteChangesNothing) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, {SimpleFont("DejaVuSans")}));
  const std::vector<std::string> before = AllPages();
  Run(Logged(new XAVSubstituteFont));
  // The font is in the table, but with an empty substitute. That counts as no substitution at all,
  // so unlike a font that cannot be found it leaves no error record.
  std::unique_ptr<GBufferHashMap> table(Table({{"DejaVuSans", ""}}));
  Run(Logged(new XAVSubstituteFont(*table)));
  EXPECT_EQ(AllPages(), before);
  EXPECT_EQ(Instances(1040), 0);
}

// A profile's conversion hands the table over as parameters without a
// version list; stored settings (with one, as an Action List holds them)
// carry no table.
TEST_F(FontFixTest, TheTableComesFromParametersWithoutAVersionList) {
  OpenPdf(OnePage(kThreeRuns, kOneFont, {SimpleFont("DejaVuSans")}));
  for (bool stored : {false, true}) {
    XAVPropertyDictionary dict(CosNewDict(PDDocGetCosDoc(pd_), false, 8));
    // Key 1 holds 2, matching the two pairs that follow: names at 10 and 12, substitutes at 11 and
    // 13. Read back, that gives Arial to Helvetica and Times to Serif.
    dict.SetInt(1, 2);
    dict.SetString(10, GBytes("Arial"), true);
    dict.SetString(11, GBytes("Helvetica"), true);
    dict.SetString(12, GBytes("Times"), true);
    dict.SetString(13, GBytes("Serif"), true);
    if (stored) {
      GArray<int32_t> versions;
      versions.Append(1);
      // The presence of this list is the only difference between the two rounds, and it makes the
      // expected count fall from 2 to 0.
      dict.SetIntList(kVersionListKey, versions);
    }
    XAVSubstituteFont fix;
    fix.ReadProperties(dict, nullptr);
    EXPECT_EQ(fix.GetTable().Count(), stored ? 0 : 2) << stored;
    if (stored) continue;
    const GBytes* times = fix.GetTable().Find(GBytes("Times"));
    ASSERT_NE(times, nullptr);
    EXPECT_TRUE(*times == GBytes("Serif"));
  }
}

TEST(SubstituteFontTable, TheFixKeepsAnOwnCopyWithEveryKey) {
  std::unique_ptr<GBufferHashMap> table(Table({{"A", "1"}, {"B", "2"}, {"Arial", "Helvetica"}, {"Times", "Serif"}}));
  XAVSubstituteFont fix(*table);
  // Changes the source after the fix was built; a fix that shared the table would now return
  // "changed" for A instead of "1".
  table->Set(GBytes("A"), GBytes("changed"));
  // The copy is checked alongside its source, so both the constructor from a table and the copy
  // constructor must carry over all four pairs.
  XAVSubstituteFont copy(fix);
  for (const XAVSubstituteFont* f : {&fix, &copy}) {
    EXPECT_EQ(f->GetTable().Count(), 4);
    EXPECT_EQ(f->GetTable().Size(), table->Size());
    const GBytes* a = f->GetTable().Find(GBytes("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(*a == GBytes("1"));
    const GBytes* arial = f->GetTable().Find(GBytes("Arial"));
    ASSERT_NE(arial, nullptr);
    EXPECT_TRUE(*arial == GBytes("Helvetica"));
    // A name that is not in the table is answered with null, not with an empty value.
    EXPECT_EQ(f->GetTable().Find(GBytes("Courier")), nullptr);
  }
}

}  // namespace
}  // namespace action_test

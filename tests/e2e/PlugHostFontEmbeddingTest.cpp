// Embed Font and Substitute Font through plughost on the two FOP pages of
// the fixtures, whose four fonts (Times-Roman, Times-Bold, Courier,
// Helvetica-Bold) are not embedded, with the standard fonts installed under
// their own names (InstalledStandardFonts.h) or with none installed. Embed
// Font runs from an Action List, Substitute Font from a PDF Profile (the
// only place its table comes from). Judged by pdffonts, pdftotext, pdftoppm
// and qpdf --check; Undo and Redo by pdffonts of the saves and qpdf's
// normal forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/JobProfilePdf.h"
#include "tests/support/InstalledStandardFonts.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;

namespace {
const std::string kFop = DV_E2E_FIXTURES_DIR "/fop-pages.pdf";

// A line of pdffonts.
struct FontLine {
  std::string name, embedded, subset;
};
std::vector<FontLine> Fonts(const std::string& file) {
  std::istringstream in(ToolOutput("pdffonts '" + file + "' 2>/dev/null"));
  std::vector<FontLine> fonts;
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n < 2) continue;  // the heads
    // name, type words, encoding, emb, sub, uni, object number, generation:
    // the last six words are fixed.
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 7) continue;
    fonts.push_back({w[0], w[w.size() - 5], w[w.size() - 4]});
  }
  return fonts;
}
// The font names without a subset prefix, as a set.
std::set<std::string> Names(const std::vector<FontLine>& fonts) {
  std::set<std::string> names;
  for (const FontLine& f : fonts) names.insert(f.name.size() > 7 && f.name[6] == '+' ? f.name.substr(7) : f.name);
  return names;
}
std::string Text(const std::string& file) { return ToolOutput("pdftotext -layout '" + file + "' - 2>/dev/null"); }
// The characters of the text in the order the content shows them, without
// white space (a substitute's other widths move the words).
std::string Characters(const std::string& file) {
  std::string out;
  for (char c : ToolOutput("pdftotext -raw '" + file + "' - 2>/dev/null"))
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}
// Each page's image at 36 dpi.
std::string Renders(const std::string& file, const std::string& prefix) {
  ToolOutput("pdftoppm -r 36 -png '" + file + "' '" + prefix + "' 2>/dev/null");
  return FileBytes(prefix + "-1.png") + FileBytes(prefix + "-2.png");
}
int QpdfCheck(const std::string& file) {
  int status = -1;
  ToolOutput("qpdf --check '" + file + "' >/dev/null 2>&1", &status);
  return status;
}

class PlugHostFontEmbedding : public WinRootTest {
 protected:
  std::string Run(const std::string& script) {
    Write(Path("script.txt"), script);
    int status = -1;
    const std::string out = ToolOutput("'" DV_PLUGHOST "' --plugins '" DV_PLUGINS_DIR "' run '" + Path("script.txt") +
                                           "' 2>&1 </dev/null",
                                       &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("a plug-in procedure failed"), std::string::npos) << out;
    return out;
  }
  static std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
};

struct EmbedCase {
  const char* label;
  int32_t typeCode;
  bool fontsInstalled;
  const char* embedded;  // pdffonts' emb and sub columns of every font after the run
  const char* subset;
};
class PlugHostEmbedFont : public PlugHostFontEmbedding, public ::testing::WithParamInterface<EmbedCase> {};

// The run, saved (A); the run undone (B), the objects of the file saved as
// opened; undone and redone (C).
TEST_P(PlugHostEmbedFont, EmbedsEveryFontTheRunsUseAndUndoGivesThemBack) {
  const EmbedCase& c = GetParam();
  if (c.fontsInstalled) {
    ASSERT_TRUE(InstallStandardFonts(Path("Windows/Fonts"), DV_STANDARD_FONT_DIR));
  }
  const std::string list = Path("embed.pdf"), a = Path("a.pdf"), b = Path("b.pdf"), redone = Path("c.pdf");
  Write(list, ActionListFile("Embed", "<< /100000 " + std::to_string(c.typeCode) +
                                          " /100001 2 /100003 false /100004 1 /100005 [1] >>"));
  const std::string open = "open " + Quoted(kFop) + "\nrunlist " + Quoted(list) + "\nactivate \"fop-pages.pdf\"\n";
  Run(open + "save " + Quoted(a) + "\nclose discard\n" + open + "menu KWEL:Dorvane_Undo\nsave " + Quoted(b) +
      "\nclose discard\n" + open + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Quoted(redone) +
      "\nclose discard\nopen " + Quoted(kFop) + "\nsave " + Quoted(Path("before.pdf")) + "\nclose discard\n");

  const std::vector<FontLine> in = Fonts(kFop), run = Fonts(a);
  ASSERT_EQ(in.size(), 4u);
  // Every page names only fonts of the run: the fonts replaced are gone.
  ASSERT_EQ(run.size(), in.size()) << ToolOutput("pdffonts '" + a + "'");
  EXPECT_EQ(Names(run), Names(in));
  for (const FontLine& f : run) {
    EXPECT_EQ(f.embedded, c.embedded) << f.name;
    EXPECT_EQ(f.subset, c.subset) << f.name;
    EXPECT_EQ(f.subset == "yes", f.name.size() > 7 && f.name[6] == '+') << f.name;
  }
  EXPECT_EQ(QpdfCheck(a), 0);
  // The same words, and the same pixels: the programs embedded are those
  // a reader takes for these fonts.
  EXPECT_EQ(Text(a), Text(kFop));
  EXPECT_TRUE(Renders(a, Path("a")) == Renders(kFop, Path("in"))) << "A does not render as the input";
  // Undo takes the embedding back, Redo gives it again.
  std::vector<FontLine> undone = Fonts(b), again = Fonts(redone);
  ASSERT_EQ(undone.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(undone[i].embedded, "no") << undone[i].name;
  EXPECT_EQ(Names(undone), Names(in));
  EXPECT_EQ(FirstNormalFormDifference(QpdfNormalForm(b), QpdfNormalForm(Path("before.pdf"))), "");
  ASSERT_EQ(again.size(), run.size());
  for (const FontLine& f : again) EXPECT_EQ(f.embedded + f.subset, std::string(c.embedded) + c.subset) << f.name;
  EXPECT_TRUE(Renders(redone, Path("c")) == Renders(kFop, Path("in"))) << "C does not render as the input";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlugHostEmbedFont,
                         ::testing::Values(EmbedCase{"Complete", 1034, true, "yes", "no"},
                                           EmbedCase{"Subset", 1038, true, "yes", "yes"},
                                           EmbedCase{"NoFontInstalled", 1034, false, "no", "no"}),
                         [](const auto& info) { return std::string(info.param.label); });

// Embed Font with subsets, run on Ghostscript's prepress page and then on
// another Ghostscript file that shows other characters of the same
// Helvetica, in one session: the second file's save is the one it has when
// run in a fresh process, so its subset holds its own glyphs only.
TEST_F(PlugHostFontEmbedding, ASubsetHoldsTheGlyphsOfItsDocumentOnly) {
  ASSERT_TRUE(InstallStandardFonts(Path("Windows/Fonts"), DV_STANDARD_FONT_DIR));
  const std::string sweep = DV_E2E_FIXTURES_DIR "/../sweep/";
  const std::string list = Path("embed.pdf"), late = Path("late.pdf"), alone = Path("alone.pdf");
  Write(list, ActionListFile("Embed", "<< /100000 1038 /100001 2 /100003 false /100004 1 /100005 [1] >>"));
  auto run = [&](const std::string& file) {
    return "open " + Quoted(sweep + file) + "\nrunlist " + Quoted(list) + "\nactivate " + Quoted(file) + "\n";
  };
  Run(run("gs-prepress.pdf") + "close discard\n" + run("gs-sweep.pdf") + "save " + Quoted(late) +
      "\nclose discard\n");
  Run(run("gs-sweep.pdf") + "save " + Quoted(alone) + "\nclose discard\n");
  const std::vector<FontLine> fonts = Fonts(alone);
  ASSERT_TRUE(std::any_of(fonts.begin(), fonts.end(), [](const FontLine& f) { return f.subset == "yes"; }))
      << ToolOutput("pdffonts '" + alone + "'");
  EXPECT_EQ(ToolOutput("pdffonts '" + late + "'"), ToolOutput("pdffonts '" + alone + "'"));
  EXPECT_EQ(FirstNormalFormDifference(NormalFormWithoutDates(QpdfNormalForm(late)),
                                      NormalFormWithoutDates(QpdfNormalForm(alone))),
            "");
}

// A profile of the current format with fixes on (no /2000) and reported
// (/2001), and the font name category (/1016) on, whose first name slot
// substitutes one font.
std::string SubstitutionProfile(const std::string& from, const std::string& to) {
  return JobProfilePdf("Substitution",
                       "/2001 (1) /1016 (1) /19000 (1) /19001 (" + from + ") /19200 (1) /19201 (" + to + ")");
}

// Times-Roman becomes the installed Helvetica on every run (the same
// characters; a standard font carries no widths to keep); a substitute that is not
// installed leaves the fonts as they were and is reported as not found.
// Undo gives back the objects of the file as saved before, Redo those of the
// run.
TEST_F(PlugHostFontEmbedding, SubstituteFontFromAProfileTakesTheInstalledFont) {
  ASSERT_TRUE(InstallStandardFonts(Path("Windows/Fonts"), DV_STANDARD_FONT_DIR));
  struct Case {
    const char* to;
    bool found;
  };
  for (const Case& c : {Case{"Helvetica", true}, Case{"Frutiger-Roman", false}}) {
    SCOPED_TRACE(c.to);
    const std::string profile = Path("substitute.vqz"), report = Path("report.pdf"), a = Path("a.pdf"),
                      b = Path("b.pdf"), redone = Path("c.pdf"), before = Path("before.pdf");
    Write(profile, SubstitutionProfile("Times-Roman", c.to));
    // The run saved (A); undone (B); undone and redone (C); the file saved
    // as opened.
    const std::string run = "open " + Quoted(kFop) + "\npreflight " + Quoted(profile) + "\n";
    Run(run + "save " + Quoted(report) + "\nactivate \"fop-pages.pdf\"\nsave " + Quoted(a) + "\nclose discard\n" + run +
        "activate \"fop-pages.pdf\"\nmenu KWEL:Dorvane_Undo\nsave " + Quoted(b) + "\nclose discard\n" + run +
        "activate \"fop-pages.pdf\"\nmenu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\nsave " + Quoted(redone) +
        "\nclose discard\nopen " + Quoted(kFop) + "\nsave " + Quoted(before) + "\nclose discard\n");
    EXPECT_EQ(FirstNormalFormDifference(QpdfNormalForm(b), QpdfNormalForm(before)), "");
    EXPECT_EQ(FirstNormalFormDifference(NormalFormWithoutDates(QpdfNormalForm(redone)),
                                        NormalFormWithoutDates(QpdfNormalForm(a))),
              "");
    const std::string reported = ToolOutput("pdftotext '" + report + "' - 2>/dev/null");
    std::set<std::string> expected = Names(Fonts(kFop));
    if (c.found) {
      expected.erase("Times-Roman");
      expected.insert("Helvetica");
      EXPECT_NE(reported.find("Font Times-Roman is substituted by font Helvetica"), std::string::npos) << reported;
      EXPECT_FALSE(Renders(a, Path("a")) == Renders(kFop, Path("in"))) << "A renders as the input";
    } else {
      EXPECT_NE(reported.find("Font Times-Roman is not substituted, can not find the substitution font Frutiger-Roman"),
                std::string::npos)
          << reported;
      EXPECT_TRUE(Renders(a, Path("a")) == Renders(kFop, Path("in"))) << "A does not render as the input";
    }
    EXPECT_EQ(Names(Fonts(a)), expected) << ToolOutput("pdffonts '" + a + "'");
    EXPECT_TRUE(Characters(a) == Characters(kFop)) << "A's text differs from the input's";
    EXPECT_EQ(QpdfCheck(a), 0);
  }
}
}  // namespace

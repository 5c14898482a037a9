// What Undo and Redo give back, and what a run changes the second time,
// through plughost on real producers' files kept whole: Undo puts back the
// document's own objects (a layer switched off stays hidden, fonts and a
// page group that pages share stay single objects), a run undone and run
// again changes every page again and reports the same, and Convert Color
// keeps an inline image's colours under its predictor. Judged by qpdf's
// normal form, pdftoppm, pdffonts and pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/ActionListFile.h"
#include "tests/support/QpdfNormalForm.h"
#include "tests/support/ToolOutput.h"

namespace kept_objects_test {
namespace {

const std::string kFixtures = DV_E2E_FIXTURES_DIR;

class PlugHostKeptObjects : public WinRootTest {
 protected:
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  static std::string Open(const std::string& input) { return "open \"" + input + "\" doc\n"; }
  std::string RunList() const { return "runlist \"" + Path("list.pdf") + "\"\n"; }
  std::string SaveAs(const std::string& name) const { return "save \"" + Path(name) + "\"\n"; }
  // Every page at 36 dpi, one hash for all.
  static std::string Pictures(const std::string& pdf) { return ToolOutput("pdftoppm -r 36 '" + pdf + "' | md5sum"); }
  // The font lines pdffonts lists (one per font object a page uses).
  static int FontCount(const std::string& pdf) {
    const std::string listed = ToolOutput("pdffonts '" + pdf + "' 2>/dev/null");
    int lines = 0;
    for (char c : listed) lines += c == '\n';
    return lines - 2;
  }
  static std::uintmax_t Size(const std::string& pdf) { return std::filesystem::file_size(pdf); }
  // qpdf's normal form with every stream as it is stored (its filters and
  // encoded bytes): a stream given back must be the very stream.
  static std::string StoredForm(const std::string& pdf) {
    int status = -1;
    const std::string raw =
        ToolOutput("qpdf --qdf --object-streams=disable --stream-data=preserve '" + pdf + "' - 2>/dev/null", &status);
    return NormalFormOfQdf(raw, status);
  }
};

struct UndoCase {
  const char* name;
  const char* fixture;
  std::string actions;
};

class PlugHostUndoGivesOwnObjects : public PlugHostKeptObjects, public ::testing::WithParamInterface<UndoCase> {};

// A run, its Undo, and its Undo and Redo, each saved whole: the Undo's save
// holds the very objects of the file (no copy of a stream, of what it refers
// to, or of a group the pages share), draws as the file does, lists the
// same fonts and is no larger; the Redo's save is the run's.
TEST_P(PlugHostUndoGivesOwnObjects, UndoAndRedoGiveBackTheDocumentsObjects) {
  const UndoCase& c = GetParam();
  const std::string input = kFixtures + "/" + c.fixture;
  Write(Path("list.pdf"), ::ActionListFile(c.name, c.actions));
  const std::string run = RunList() + "activate doc\n";
  const PlugHostResult r =
      RunScript(Open(input) + SaveAs("before.pdf") + "close discard\n" + Open(input) + run + SaveAs("run.pdf") +
                "close discard\n" + Open(input) + run + "menu KWEL:Dorvane_Undo\n" + SaveAs("undone.pdf") +
                "close discard\n" + Open(input) + run + "menu KWEL:Dorvane_Undo\nmenu KWEL:Dorvane_Redo\n" +
                SaveAs("redone.pdf") + "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string before = StoredForm(Path("before.pdf"));
  ASSERT_FALSE(before.empty());
  ASSERT_NE(StoredForm(Path("run.pdf")), before) << "the run changed nothing, so its Undo proves nothing";
  const std::string undone = StoredForm(Path("undone.pdf"));
  EXPECT_TRUE(undone == before) << "after Undo the save differs at " << FirstNormalFormDifference(before, undone);
  EXPECT_EQ(Pictures(Path("undone.pdf")), Pictures(Path("before.pdf")));
  EXPECT_EQ(FontCount(Path("undone.pdf")), FontCount(Path("before.pdf")));
  EXPECT_LE(Size(Path("undone.pdf")), Size(Path("before.pdf")) * 21 / 20);
  const std::string expected = NormalFormWithoutDates(StoredForm(Path("run.pdf")));
  const std::string redone = NormalFormWithoutDates(StoredForm(Path("redone.pdf")));
  EXPECT_TRUE(redone == expected) << "after Redo the save differs from the run's at "
                                  << FirstNormalFormDifference(expected, redone);
  EXPECT_EQ(Pictures(Path("redone.pdf")), Pictures(Path("run.pdf")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlugHostUndoGivesOwnObjects,
    ::testing::Values(
        // Ghostscript: a form on a layer switched off, placed on two pages,
        // with an embedded font; its streams stored without filters, so
        // that Optimize Document Structure (alone, and as Change Document
        // Encoding runs it) rewrites the form and the pages' content.
        UndoCase{"optimize-layer-gs", "gs-layers.pdf", EnabledAction(2100)},
        UndoCase{"encoding-layer-gs", "gs-layers.pdf", EnabledAction(3137, "/1 111")},
        // Ghostscript: four pages that share one group whose blending space
        // is ICC-based.
        UndoCase{"remove-transparency-shared-group-gs", "gs-shared-group.pdf", EnabledAction(3133, "/1 0")},
        UndoCase{"blending-space-shared-group-gs", "gs-shared-group.pdf", EnabledAction(3145, "/1 3")},
        // Remove Marked Content: LibreOffice's tagged pages (the background
        // picture an /Artifact, the text in marked content) and pdfTeX's
        // ActualText spans, opened and closed across text objects.
        UndoCase{"remove-marked-content-writer", "writer-background.pdf", EnabledAction(3160)},
        UndoCase{"remove-marked-content-pdftex", "pdftex-logos.pdf", EnabledAction(3160)}),
    [](const ::testing::TestParamInfo<UndoCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

// Ghostscript's page with two layers in marked content, one of them
// switched off: Remove Marked Content and Remove Meta-Information (its
// structure part, which unwraps marked content too) keep the layers' /OC
// marks, so the page draws as before and the hidden layer stays hidden.
// One session for both.
TEST_F(PlugHostKeptObjects, UnwrappingMarkedContentLeavesLayersInPlace) {
  const std::string input = kFixtures + "/../sweep/gs-shared.pdf";
  Write(Path("marked.pdf"), ::ActionListFile("marked", EnabledAction(3160)));
  Write(Path("meta.pdf"), ::ActionListFile("meta", EnabledAction(2050, "/0 64")));
  const PlugHostResult r = RunScript(Open(input) + "runlist \"" + Path("marked.pdf") + "\"\nactivate doc\n" +
                                     SaveAs("marked-run.pdf") + "close discard\n" + Open(input) + "runlist \"" +
                                     Path("meta.pdf") + "\"\nactivate doc\n" + SaveAs("meta-run.pdf") +
                                     "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The lines of content that open optional content (/OC ... BDC).
  auto marks = [](const std::string& pdf) {
    std::istringstream form(ToolOutput("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null"));
    size_t n = 0;
    for (std::string line; std::getline(form, line);)
      n += line.find("/OC") != std::string::npos && line.find("BDC") != std::string::npos;
    return n;
  };
  const size_t original = marks(input);
  ASSERT_GE(original, 2u) << "the file's layers are not in marked content";
  for (const char* run : {"marked-run.pdf", "meta-run.pdf"}) {
    EXPECT_EQ(marks(Path(run)), original) << run;
    EXPECT_EQ(Pictures(Path(run)), Pictures(input)) << run << " draws otherwise than the file";
  }
}

// The hashes of each page's picture at 18 dpi, and whether the page shows
// anything at all.
struct PagePictures {
  std::vector<std::string> hashes;
  std::vector<bool> inked;
};

// Change Transparency over a whole pdfTeX manual (15 pages, object
// streams), undone and run again in the same session: the second run
// changes every page that shows anything, as the first did, reports the
// same number of changes, and saves the file that the first run saves
// alone. (Each change keeps what the element had for its Undo; a long
// session does not run out of places to keep them in.)
TEST_F(PlugHostKeptObjects, ARunUndoneAndRunAgainChangesEveryPageAgain) {
  const std::string input = kFixtures + "/fontconfig-user.pdf";
  Write(Path("list.pdf"), ::ActionListFile("half", EnabledAction(3124, "/1 true /2 true /4 false /5 0.5 /6 0.5 /8 0")));
  const PlugHostResult r = RunScript(Open(input) + RunList() + SaveAs("report-once.pdf") + "activate doc\n" +
                                     SaveAs("once.pdf") + "close discard\n" + Open(input) + RunList() +
                                     SaveAs("report-first.pdf") + "activate doc\nmenu KWEL:Dorvane_Undo\n" + RunList() +
                                     SaveAs("report-again.pdf") + "activate doc\n" + SaveAs("again.pdf") +
                                     "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("\nalert ("), std::string::npos) << r.out;
  auto changes = [this](const std::string& report) {
    const std::string text = ToolOutput("pdftotext '" + Path(report) + "' - 2>/dev/null");
    const size_t at = text.find("Transparency parameters changed (");
    return at == std::string::npos ? std::string("none") : text.substr(at, text.find(')', at) - at + 1);
  };
  const std::string first = changes("report-first.pdf");
  EXPECT_NE(first, "none");
  EXPECT_EQ(changes("report-once.pdf"), first);
  EXPECT_EQ(changes("report-again.pdf"), first);
  for (const char* report : {"report-first.pdf", "report-again.pdf"})
    EXPECT_EQ(ToolOutput("pdftotext '" + Path(report) + "' - 2>/dev/null").find("Fatal"), std::string::npos);
  auto pictures = [this](const std::string& pdf, const std::string& folder) {
    std::filesystem::create_directories(Path(folder));
    ToolOutput("pdftoppm -r 18 -gray '" + pdf + "' '" + Path(folder) + "/p' 2>/dev/null");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Path(folder))) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    PagePictures out;
    for (const auto& file : files) {
      const std::string bytes = Read(file.string());
      out.hashes.push_back(ToolOutput("md5sum < '" + file.string() + "'"));
      // Past the header's three lines, anything darker than white.
      size_t at = 0;
      for (int line = 0; line < 3 && at != std::string::npos; ++line) at = bytes.find('\n', at) + 1;
      out.inked.push_back(bytes.find_first_not_of('\xff', at) != std::string::npos);
    }
    return out;
  };
  const PagePictures before = pictures(input, "before"), again = pictures(Path("again.pdf"), "again");
  ASSERT_EQ(before.hashes.size(), 15u);
  ASSERT_EQ(again.hashes.size(), before.hashes.size());
  for (size_t page = 0; page < before.hashes.size(); ++page) {
    if (!before.inked[page]) continue;
    EXPECT_NE(again.hashes[page], before.hashes[page]) << "page " << page + 1;
  }
  const std::string once = NormalFormWithoutDates(QpdfNormalForm(Path("once.pdf")));
  ASSERT_FALSE(once.empty());
  const std::string twice = NormalFormWithoutDates(QpdfNormalForm(Path("again.pdf")));
  EXPECT_TRUE(twice == once) << FirstNormalFormDifference(once, twice);
}

struct ConvertCase {
  const char* name;
  std::string actions;
};

class PlugHostConvertsInlineImages : public PlugHostKeptObjects, public ::testing::WithParamInterface<ConvertCase> {
 protected:
  // The red, green and blue at a point of the page (72 dpi, from the top).
  static std::vector<int> PixelAt(const std::string& pdf, int page, int x, int y) {
    const std::string ppm = ToolOutput("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                       " -x " + std::to_string(x) + " -y " + std::to_string(y) + " -W 1 -H 1 '" + pdf +
                                       "' 2>/dev/null");
    if (ppm.size() < 3) return {};
    const size_t at = ppm.size() - 3;
    return {static_cast<unsigned char>(ppm[at]), static_cast<unsigned char>(ppm[at + 1]),
            static_cast<unsigned char>(ppm[at + 2])};
  }
};

// Ghostscript's colour legends, RGB images written inline with a PNG
// predictor, taken to CMYK: the new samples are written under predictor
// parameters of four colours, so every band keeps its colour, as far as
// the conversion to CMYK and poppler's way back let it: of two channels
// that differ clearly, the stronger stays clearly stronger, and a gray
// stays gray.
TEST_P(PlugHostConvertsInlineImages, TheLegendKeepsItsColours) {
  const ConvertCase& c = GetParam();
  const std::string input = kFixtures + "/gs-legend.pdf";
  Write(Path("list.pdf"), ::ActionListFile(c.name, c.actions));
  const PlugHostResult r = RunScript(Open(input) + RunList() + "activate doc\n" + SaveAs("converted.pdf") +
                                     "close discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string form = QpdfNormalForm(Path("converted.pdf"));
  ASSERT_FALSE(form.empty());
  EXPECT_EQ(form.find("/CS /DeviceRGB"), std::string::npos) << "the images were not converted";
  EXPECT_EQ(form.find("/Colors 3"), std::string::npos);
  size_t predictors = 0;
  for (size_t at = form.find("/Colors 4 "); at != std::string::npos; at = form.find("/Colors 4 ", at + 1)) ++predictors;
  EXPECT_EQ(predictors, 2u) << form;
  // The legends fill 72..472 x 142..342 of the A4 page, from the top: the
  // first page's 16 x 4 samples in bands of 4 x 2, the second's 8 x 2 in
  // bands of 2 x 1; each band is looked at inside one of its samples.
  for (int page : {1, 2})
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 4; ++column) {
        const int x = 109 + 100 * column, y = 160 + 100 * row;
        SCOPED_TRACE(testing::Message() << "page " << page << " at " << x << "," << y);
        const std::vector<int> was = PixelAt(input, page, x, y);
        const std::vector<int> now = PixelAt(Path("converted.pdf"), page, x, y);
        ASSERT_EQ(was.size(), 3u);
        ASSERT_EQ(now.size(), 3u);
        ASSERT_NE(was, (std::vector<int>{255, 255, 255})) << "not on the legend";
        const bool gray = was[0] == was[1] && was[1] == was[2];
        if (gray) {
          EXPECT_LE(*std::max_element(now.begin(), now.end()) - *std::min_element(now.begin(), now.end()), 24);
        }
        for (int i = 0; i < 3; ++i)
          for (int j = i + 1; j < 3; ++j) {
            if (std::abs(was[i] - was[j]) < 96) continue;
            const int kept = (was[i] > was[j] ? 1 : -1) * (now[i] - now[j]);
            EXPECT_GE(kept, 24) << "channels " << i << " and " << j << " were " << was[i] << ", " << was[j]
                                << " and are " << now[i] << ", " << now[j];
          }
      }
}

INSTANTIATE_TEST_SUITE_P(Actions, PlugHostConvertsInlineImages,
                         ::testing::Values(ConvertCase{"convert_color_to_cmyk", EnabledAction(2007, "/1 2 /2 3")},
                                           // Black alone allowed, images mapped to CMYK.
                                           ConvertCase{"snap_color_images_to_cmyk",
                                                       EnabledAction(3192, "/1 true /2 -2 /3 0")}),
                         [](const ::testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kept_objects_test

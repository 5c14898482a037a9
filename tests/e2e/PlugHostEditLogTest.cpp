// Both plug-ins as installed, through plughost: the edit log of a certified
// document, written from its sessions and opened, whose links lead back to
// the changed regions of the certified document; its history, with the
// snapshots of the file at the end of each session and the details of a
// session. The edit log is saved from its view and read with pdftotext and
// qpdf; the highlights are judged from what the certification plug-in drew
// over the page; the snapshots against the file as each save left it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/e2e/CertifiedFixture.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/support/ToolOutput.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace {
// What a command line prints on its standard output (its warnings dropped).
std::string EditLogToolOutput(const std::string& command) { return ToolOutput(command + " 2>/dev/null"); }

class PlugHostEditLog : public CertificationPlugHostTest {
 protected:
  // The fixture saved once (its revision from outside the workflow becomes
  // a session of its own with the description given), then a session with
  // a rectangle drawn by the main plug-in, saved.
  // The file after each save is kept: as handed over, saved once, and
  // saved with the rectangle.
  fs::path CertifiedWithEdits() {
    fixture_ = CertifiedPdf(&original_);
    const fs::path file = Write("certified.pdf", fixture_);
    PlugHostResult r = Run("dialog \"105005:certified by hand\"\nopen " + file.string() + "\nsave\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    savedOnce_ = Read(file);
    r = Run("open " + file.string() + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 200 40 260 100\nsave\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    savedTwice_ = Read(file);
    return file;
  }
  std::string PdfText(const fs::path& pdf) {
    return EditLogToolOutput("pdftotext -layout '" + pdf.string() + "' -");
  }
  // The pages as pdftotext reads them, the blanks between columns made one,
  // those at the ends of lines and empty lines dropped; a line end first.
  std::string PdfLines(const fs::path& pdf) {
    return std::regex_replace(std::regex_replace("\n" + PdfText(pdf), std::regex("[ \t\f]*\n[ \t\f\n]*"), "\n"),
                              std::regex("[ \t\f]+"), " ");
  }
  // The fixture with a session in which everything on the page was moved
  // by the main plug-in (its description carries the regions before and
  // after), saved: the fifth page of the edit log is that session's.
  fs::path CertifiedWithMove() {
    const fs::path file = CertifiedWithEdits();
    const PlugHostResult r =
        Run("open " + file.string() +
            "\nbutton KWEL:Dorvane_ToolSelect\nmenu SelectAll\nbutton KWEL:Dorvane_ToolMove\ndrag 80 704 120 664\n"
            "save\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return file;
  }
  // The regions of the newest stored session as its session document
  // holds them (read with qpdf): left, bottom, right, top.
  std::vector<std::array<double, 4>> NewestSessionRegions(const fs::path& file) {
    const std::string quoted = "'" + file.string() + "'";
    std::smatch m;
    const std::string trailer = QpdfOutput("--show-object=trailer " + quoted);
    if (!std::regex_search(trailer, m, std::regex("/Root (\\d+) 0 R"))) return {};
    const std::string root = QpdfOutput("--show-object=" + m.str(1) + " " + quoted);
    if (!std::regex_search(root, m, std::regex("/Sessions (\\d+) 0 R"))) return {};
    const std::string list = QpdfOutput("--show-object=" + m.str(1) + " " + quoted);
    std::string last;
    const std::regex reference("(\\d+) 0 R");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), reference); it != std::sregex_iterator(); ++it)
      last = it->str(1);
    const fs::path inner = dir_ / "newest-session.pdf", readable = dir_ / "newest-session.qdf";
    std::system(("qpdf --show-object=" + last + " --filtered-stream-data " + quoted + " > '" + inner.string() +
                 "' 2>/dev/null")
                    .c_str());
    QpdfOutput("--qdf --object-streams=disable '" + inner.string() + "' '" + readable.string() + "'");
    const std::string text = Read(readable);
    std::vector<std::array<double, 4>> regions;
    if (!std::regex_search(text, m, std::regex("/Rects \\[([^\\]]*)\\]"))) return regions;
    const std::string refs = m.str(1);
    for (auto it = std::sregex_iterator(refs.begin(), refs.end(), reference); it != std::sregex_iterator(); ++it) {
      std::smatch numbers;
      const std::regex object("\n" + it->str(1) + " 0 obj\\s*\\[\\s*(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*\\]");
      if (std::regex_search(text, numbers, object))
        regions.push_back({std::stod(numbers.str(1)), std::stod(numbers.str(2)), std::stod(numbers.str(3)),
                           std::stod(numbers.str(4))});
    }
    return regions;
  }
  // The fixture with a session in which the rectangle was copied and
  // pasted, then removed, saved: the edit log's fifth page is that
  // session's, with its two changes.
  fs::path CertifiedWithPasteAndRemoval() {
    const fs::path file = CertifiedWithEdits();
    const PlugHostResult r = Run("open " + file.string() +
                                 "\nbutton KWEL:Dorvane_ToolSelect\nclick 200 70\nmenu Copy\nmenu Paste\n"
                                 "click 200 70\nmenu Clear\nsave\nclose discard\n");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return file;
  }
  // Every change of the newest stored session as its session document
  // holds it (read with qpdf): its text, the pages of its regions and their
  // rectangles (left, bottom, right, top).
  struct LoggedChange {
    std::string text;
    std::vector<int> pages;
    std::vector<std::array<double, 4>> rects;
  };
  std::vector<LoggedChange> NewestSessionChanges(const fs::path& file) {
    NewestSessionRegions(file);  // leaves the session document readable
    const std::string text = Read(dir_ / "newest-session.qdf");
    std::vector<LoggedChange> changes;
    const std::regex change("/Desc \\(([^)]*)\\)[\\s\\S]*?/Regions \\[([\\s\\S]*?)\n  \\]"), page("/Page (\\d+)"),
        reference("(\\d+) 0 R");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), change); it != std::sregex_iterator(); ++it) {
      LoggedChange logged{it->str(1), {}, {}};
      const std::string regions = it->str(2);
      for (auto p = std::sregex_iterator(regions.begin(), regions.end(), page); p != std::sregex_iterator(); ++p)
        logged.pages.push_back(std::stoi(p->str(1)));
      for (auto r = std::sregex_iterator(regions.begin(), regions.end(), reference); r != std::sregex_iterator(); ++r) {
        std::smatch numbers;
        const std::regex object("\n" + r->str(1) + " 0 obj\\s*\\[\\s*(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s*\\]");
        if (std::regex_search(text, numbers, object))
          logged.rects.push_back({std::stod(numbers.str(1)), std::stod(numbers.str(2)), std::stod(numbers.str(3)),
                                  std::stod(numbers.str(4))});
      }
      changes.push_back(std::move(logged));
    }
    return changes;
  }
  std::string original_, fixture_, savedOnce_, savedTwice_;
};

// The filled polygons of a feedback listing in a colour: their corners.
std::vector<std::vector<int>> EditLogPolygons(const std::string& out, const std::string& colour) {
  std::vector<std::vector<int>> polygons;
  const std::regex line("polygon (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) " + colour);
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it) {
    std::vector<int> corners;
    for (size_t i = 1; i <= 8; ++i) corners.push_back(std::stoi(it->str(i)));
    polygons.push_back(corners);
  }
  return polygons;
}

// Whether a polygon covers the region as the front view shows it at 100%
// (device y = 792 - page y), to a pixel.
bool EditLogCovers(const std::vector<int>& polygon, const std::array<double, 4>& region) {
  const double left = std::min(region[0], region[2]), right = std::max(region[0], region[2]);
  const double bottom = std::min(region[1], region[3]), top = std::max(region[1], region[3]);
  const int xs[] = {polygon[0], polygon[2], polygon[4], polygon[6]};
  const int ys[] = {polygon[1], polygon[3], polygon[5], polygon[7]};
  const auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
  return near(*std::min_element(std::begin(xs), std::end(xs)), left) &&
         near(*std::max_element(std::begin(xs), std::end(xs)), right) &&
         near(*std::min_element(std::begin(ys), std::end(ys)), 792 - top) &&
         near(*std::max_element(std::begin(ys), std::end(ys)), 792 - bottom);
}

TEST_F(PlugHostEditLog, TheEditLogShowsEverySessionWithItsChangesAndOpensUnmodified) {
  const fs::path file = CertifiedWithEdits();
  const auto stored = StoredSessions(file, dir_);
  ASSERT_EQ(stored.size(), 3u);
  const fs::path saved = dir_ / "editlog-copy.pdf";
  // A second rectangle in the running session; then the edit log.
  const PlugHostResult r = Run("open " + file.string() +
                               "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 300 40 360 100\n"
                               "menu KWEL:TSW:Show_Edit_Log\nviews\nsave " +
                               saved.string() + "\nclose\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The edit log is the front view, titled as its file, and unmodified:
  // closing it asks nothing. Saved to a file of its own, it takes that
  // file's name.
  EXPECT_THAT(r.out, HasSubstr("1. \"Edit Log.pdf\"  page 1 of 6"));
  EXPECT_THAT(r.out, HasSubstr("2. \"certified.pdf\""));
  EXPECT_THAT(r.out, HasSubstr("closed \"editlog-copy.pdf\""));
  EXPECT_EQ(std::system(("qpdf --check '" + saved.string() + "' > /dev/null 2>&1").c_str()), 0);

  const std::string text = PdfLines(saved);
  const auto pageOf = [&](const std::string& title) {
    const size_t at = text.find("\n" + title);
    const size_t end = at == std::string::npos ? at : text.find("Report for certified.pdf", at);
    return at == std::string::npos ? std::string() : text.substr(at, end - at);
  };
  const std::string general = pageOf("General File Info");
  EXPECT_THAT(general, HasSubstr("Number of Sessions 4\n"));
  EXPECT_THAT(general, HasSubstr("Document Name certified.pdf\n"));
  EXPECT_THAT(general, HasSubstr("PDF Version 1.4\n"));
  EXPECT_THAT(general, HasSubstr("Number of Pages 1\n"));
  EXPECT_THAT(general, HasSubstr("No original documents found"));
  // The revision from outside: not certified, with its description.
  const std::string first = pageOf("Session 1\n");
  EXPECT_THAT(first, HasSubstr("THIS SESSION WAS NOT CERTIFIED"));
  EXPECT_THAT(first, HasSubstr("Comments certified by hand"));
  // The first workflow save changed nothing; the second stored the
  // rectangle, and the running session holds the second one.
  const std::string second = pageOf("Session 2 - ");
  EXPECT_THAT(second, HasSubstr("No products found"));
  EXPECT_THAT(second, HasSubstr("Nothing changed in this session"));
  EXPECT_THAT(second, Not(HasSubstr("Still running")));
  const std::string third = pageOf("Session 3 - ");
  EXPECT_THAT(third, HasSubstr("DX Tarlemo Dorvane Professional ("));
  EXPECT_THAT(third, HasSubstr("Create New Rectangle (Page:1)"));
  const std::string active = pageOf("Active Session - ");
  EXPECT_THAT(active, HasSubstr("Session End Still running"));
  EXPECT_THAT(active, HasSubstr("Create New Rectangle (Page:1)"));
  EXPECT_THAT(active, HasSubstr("Environment Tarlemo Sealvant PDF"));
  const std::string summary = pageOf("Edit Log Summary");
  EXPECT_THAT(summary, testing::ContainsRegex("SESSION 1\nTHIS SESSION WAS NOT CERTIFIED\nSESSION 2\nNothing changed "
                                              "in this session\nSESSION 3\nDX .* Create New Rectangle \\(Page:1\\)\n"
                                              "ACTIVE SESSION\nDX .* Create New Rectangle \\(Page:1\\)"));

  // Each change line links back with its session and change, on the third
  // session's page, the active one's and twice on the summary.
  QpdfOutput("--qdf --object-streams=disable '" + saved.string() + "' '" + (dir_ / "qdf.pdf").string() + "'");
  const std::string objects = Read(dir_ / "qdf.pdf");
  const std::regex link("/KWEL:Data1 (\\d+)\\s*/KWEL:Data2 (\\d+)\\s*/S /SealvantWF");
  std::vector<std::string> targets;
  for (auto it = std::sregex_iterator(objects.begin(), objects.end(), link); it != std::sregex_iterator(); ++it)
    targets.push_back(it->str(1) + "/" + it->str(2));
  EXPECT_THAT(targets, testing::UnorderedElementsAre("2/0", "3/0", "2/0", "3/0"));
  EXPECT_EQ(std::regex_search(objects, std::regex("/Subtype /SealvantWF")), true);
}

// A comment of several lines, one of them longer than two pieces, given
// when the session was preflighted and saved: each line break (CR, LF and
// CR LF alike) starts a new line, and no line holds more than 50
// characters; the pages are read whole.
TEST_F(PlugHostEditLog, ACommentOfSeveralLinesIsCutAtItsBreaksAndAfterFiftyCharacters) {
  fixture_ = CertifiedPdf(&original_);
  const fs::path file = Write("certified.pdf", fixture_);
  const fs::path saved = dir_ / "editlog-comment.pdf";
  const std::string longLine =
      "Trim marks moved inward by three millimetres on the cover as the printer asked on Monday morning today";
  ASSERT_GT(longLine.size(), 100u);
  const PlugHostResult r = Run("open " + file.string() + "\ndialog \"101005:Proof one\\rProof two\\nProof three\\r\\n" +
                               longLine + "\"\nmenu KWEL:TSW:Preflight_and_save\nactivate certified.pdf\n" +
                               "save\nmenu KWEL:TSW:Show_Edit_Log\nsave " + saved.string() + "\nclose\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // The pages' lines; dates, times, the product's version and this
  // machine's names made placeholders.
  std::string text = PdfLines(saved);
  text = std::regex_replace(text, std::regex("[A-Z][a-z]+ [0-9]{1,2}, [0-9]{4}"), "DATE");
  text = std::regex_replace(text, std::regex("[0-9]{1,2}:[0-9]{2}:[0-9]{2}"), "TIME");
  text = std::regex_replace(text, std::regex("Sealvant PDF \\(?[0-9]+\\.[0-9.]+\\)?"), "Sealvant PDF VERSION");
  text = std::regex_replace(text, std::regex("\n(User Name|Network Name|Ethernet Address) [^\n]+"), "\n$1 HERE");
  const auto pageOf = [&](const std::string& title) {
    const size_t at = text.find("\n" + title + "\n");
    const size_t end = at == std::string::npos ? at : text.find("\nReport for certified.pdf\n", at);
    return at == std::string::npos ? std::string() : text.substr(at + 1, end - at);
  };
  EXPECT_EQ(pageOf("General File Info"),
            "General File Info\nGeneral Info\n"
            "Sealvant Preflight Profile No PDF Profile selected for this session\n"
            "Preflight Profile Status No PDF Profile selected\nDocument Status Not Preflightable\n"
            "Number of Sessions 3\nDocument Name certified.pdf\nPDF Version 1.4\nCreation Date\nModification Date\n"
            "Producer\nCreator\nAuthor\nTitle\nSubject\nKeywords\nNumber of Pages 1\nOriginal Documents\n"
            "No original documents found\n");
  EXPECT_EQ(pageOf("Session 2 - DATE"),
            "Session 2 - DATE\nSession Info\nPersonal Info\nName\nDepartment\nContact\nSystem Info\n"
            "User Name HERE\nNetwork Name HERE\nEthernet Address HERE\n"
            "Session Start DATE TIME\nSession End DATE TIME\n"
            "Sealvant Preflight Profile No PDF Profile selected for this session\n"
            "Preflight Profile Status No PDF Profile selected\nDocument Status Not Preflightable\n"
            "Environment Tarlemo Sealvant PDF\n"
            "Comments Proof one\nProof two\nProof three\n"
            "Trim marks moved inward by three millimetres on th\n"
            "e cover as the printer asked on Monday morning tod\n"
            "ay\n"
            "PRODUCTS USED\nQV Tarlemo Sealvant PDF VERSION\nEDIT LOG\nQV \u272e Sealvant PDF Profile Changed\n");
  EXPECT_EQ(pageOf("Edit Log Summary"),
            "Edit Log Summary\nEDIT LOG\nSESSION 1\nTHIS SESSION WAS NOT CERTIFIED\nSESSION 2\n"
            "QV \u272e Sealvant PDF Profile Changed\nACTIVE SESSION\nNothing changed in this session\n");
}

// The user's name as typed, with double quotes and a backslash: the
// running session's page shows it as it is, on the line of its own.
TEST_F(PlugHostEditLog, ANameWithQuotesAndABackslashIsShownAsTyped) {
  fixture_ = CertifiedPdf(&original_);
  const fs::path file = Write("certified.pdf", fixture_);
  const fs::path saved = dir_ / "editlog-name.pdf";
  const PlugHostResult r =
      Run("dialog \"106102:Ann \\\"Nan\\\" O\\\\Neil,106002\"\nmenu KWEL:TSW:Show_User_Identification\nopen " +
          file.string() + "\nmenu KWEL:TSW:Show_Edit_Log\nsave " + saved.string() + "\nclose\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string text = PdfLines(saved);
  EXPECT_THAT(text, HasSubstr("\nPersonal Info\nName Ann \"Nan\" O\\Neil\nDepartment\nContact\n")) << text;
}

// The link of the moved session's change, on the edit log's fifth page.
constexpr const char kMoveLinkClick[] = "page 5\nclick 110 267\n";

TEST_F(PlugHostEditLog, ALinkBringsTheCertifiedDocumentToFrontWithTheChangedRegionsHighlighted) {
  const fs::path file = CertifiedWithMove();
  const auto regions = NewestSessionRegions(file);
  ASSERT_GE(regions.size(), 2u);
  const PlugHostResult r = Run("open " + file.string() + "\nfeedback\nmenu KWEL:TSW:Show_Edit_Log\n" +
                               kMoveLinkClick + "views\necho -- after the link\nfeedback\nclose discard\nviews\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // Before the link nothing is highlighted.
  const size_t after = r.out.find("-- after the link");
  ASSERT_NE(after, std::string::npos) << r.out;
  EXPECT_THAT(r.out.substr(0, after), HasSubstr("\n0 shapes drawn over the page"));
  const std::string linked = r.out.substr(after);
  // The certified document is in front, the edit log behind it.
  EXPECT_THAT(r.out, HasSubstr("1. \"certified.pdf\"  page 1 of 1"));
  EXPECT_THAT(r.out, HasSubstr("2. \"Edit Log.pdf\"  page 5 of 7"));
  // Every region of the change is filled in the primary highlight colour,
  // outlined in its 0.9 shade.
  const auto polygons = EditLogPolygons(linked, "#FFFF00");
  EXPECT_EQ(polygons.size(), regions.size()) << linked;
  for (const auto& region : regions) {
    bool covered = false;
    for (const auto& polygon : polygons) covered = covered || EditLogCovers(polygon, region);
    EXPECT_TRUE(covered) << region[0] << " " << region[1] << " " << region[2] << " " << region[3] << "\n" << linked;
  }
  EXPECT_THAT(linked, HasSubstr(" #E5E500\n"));
  EXPECT_THAT(linked, Not(HasSubstr("xor")));
}

// New objects (drawn, pasted) and removed ones are recorded with the page
// and the bounds they took; the edit log's links of the changes highlight
// them there.
TEST_F(PlugHostEditLog, NewAndRemovedObjectsAreRecordedWithTheirPageAndBoundsAndTheirLinksHighlightThem) {
  const fs::path file = CertifiedWithPasteAndRemoval();
  // The rectangle drawn from 200,40 to 260,100, with half its line width
  // around it.
  const std::array<double, 4> drawn{199.5, 39.5, 260.5, 100.5};
  const auto near = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
    for (int i = 0; i < 4; ++i)
      if (std::abs(a[i] - b[i]) > 0.01) return false;
    return true;
  };
  const std::vector<StoredSession> stored = StoredSessions(file, dir_);
  ASSERT_EQ(stored.size(), 4u);
  const std::vector<LoggedChange> changes = NewestSessionChanges(file);
  ASSERT_EQ(changes.size(), 2u);
  // The copy pasted beside the rectangle: its size, on the first page.
  EXPECT_EQ(changes[0].text, "Add Object");
  EXPECT_EQ(changes[0].pages, std::vector<int>{0});
  ASSERT_EQ(changes[0].rects.size(), 1u);
  const auto& pasted = changes[0].rects[0];
  EXPECT_NEAR(pasted[2] - pasted[0], drawn[2] - drawn[0], 0.01);
  EXPECT_NEAR(pasted[3] - pasted[1], drawn[3] - drawn[1], 0.01);
  EXPECT_FALSE(near(pasted, drawn));
  // The rectangle removed: where it stood.
  EXPECT_EQ(changes[1].text, "Remove Selection");
  EXPECT_EQ(changes[1].pages, std::vector<int>{0});
  ASSERT_EQ(changes[1].rects.size(), 1u);
  EXPECT_TRUE(near(changes[1].rects[0], drawn));

  // Each change's link in the edit log highlights its bounds.
  const struct {
    const char* link;
    std::array<double, 4> region;
  } cases[] = {{"page 4\nclick 110 267\n", drawn}, {"page 5\nclick 110 267\n", pasted},
               {"page 5\nclick 110 252\n", drawn}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const PlugHostResult r = Run("open " + file.string() + "\nmenu KWEL:TSW:Show_Edit_Log\n" + c.link +
                                 "views\nfeedback\nclose discard\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("1. \"certified.pdf\"  page 1 of 1"));
    const auto polygons = EditLogPolygons(r.out, "#FFFF00");
    bool covered = false;
    for (const auto& polygon : polygons) covered = covered || EditLogCovers(polygon, c.region);
    EXPECT_TRUE(covered) << r.out;
  }
}

TEST_F(PlugHostEditLog, ClosingTheEditLogEndsTheHighlight) {
  const fs::path file = CertifiedWithMove();
  const PlugHostResult r = Run("open " + file.string() + "\nmenu KWEL:TSW:Show_Edit_Log\n" + kMoveLinkClick +
                               "feedback\nactivate 2\nclose\necho -- closed\nfeedback\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t closed = r.out.find("-- closed");
  ASSERT_NE(closed, std::string::npos) << r.out;
  EXPECT_FALSE(EditLogPolygons(r.out.substr(0, closed), "#FFFF00").empty()) << r.out;
  EXPECT_THAT(r.out.substr(closed), HasSubstr("\n0 shapes drawn over the page")) << r.out;
}

TEST_F(PlugHostEditLog, ALinkFollowedAfterTheDocumentClosedOpensItOnlyWhenTheUserAgrees) {
  const fs::path file = CertifiedWithMove();
  const std::string opening =
      "open " + file.string() + "\nmenu KWEL:TSW:Show_Edit_Log\nactivate certified.pdf\nclose discard\n";
  // Agreed: the document opens in front with the change highlighted.
  const PlugHostResult agreed = Run(opening + "answer OK\n" + kMoveLinkClick + "views\nfeedback\nalerts\n");
  ASSERT_EQ(agreed.exitCode, 0) << agreed.out << agreed.err;
  EXPECT_THAT(agreed.out, HasSubstr("Open it to follow the report's links?"));
  EXPECT_THAT(agreed.out, HasSubstr("1. \"certified.pdf\"  page 1 of 1"));
  EXPECT_FALSE(EditLogPolygons(agreed.out, "#FFFF00").empty()) << agreed.out;
  // Refused: nothing opens; the document cannot be found is told once, and
  // the edit log's links are no longer followed.
  const PlugHostResult refused =
      Run(opening + "answer Cancel\n" + kMoveLinkClick + "click 110 267\nviews\nalerts\n");
  ASSERT_EQ(refused.exitCode, 0) << refused.out << refused.err;
  EXPECT_THAT(refused.out, Not(HasSubstr("\"certified.pdf\"  page")));
  size_t told = 0;
  const std::string alert = "alert (alert): Error locating document";
  for (size_t at = refused.out.find(alert); at != std::string::npos; at = refused.out.find(alert, at + 1))
    ++told;
  EXPECT_EQ(told, 1u) << refused.out;
}

TEST_F(PlugHostEditLog, TheHistoryListsEverySessionAndSavesTheDocumentAsItWasAtTheEndOfOne) {
  const fs::path file = CertifiedWithMove();
  const std::string current = Read(file);
  // Rows: the original document, the revision from outside, the two
  // workflow saves, the move, the running session.
  const struct {
    int row;
    const std::string& bytes;
  } cases[] = {{0, original_}, {1, fixture_}, {2, savedOnce_}, {3, savedTwice_}, {4, current}};
  std::string script = "open " + file.string() + "\n";
  for (const auto& c : cases) {
    const std::string row = std::to_string(c.row);
    script += "dialog 104050=" + row + ",104043,104004\ndialog " + (dir_ / ("snapshot" + row + ".pdf")).string() +
              "\nmenu KWEL:TSW:Show_Document_History\n";
  }
  // The running session has no snapshot yet.
  script += "dialog 104050=5,draw:" + (dir_ / "history.png").string() +
            ",104004\nmenu KWEL:TSW:Show_Document_History\ndialogs controls\nalerts\nclose discard\n";
  const PlugHostResult r = Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("save dialog \"Save Snapshot for End of Session\" proposing \"certified_2.pdf\""));
  // The listing shows the columns' tabs as blanks.
  const auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
  EXPECT_TRUE(has("104050 TabListBox 20,50 570x140 value=0 \"Original document - -\""));
  EXPECT_TRUE(has("104050 TabListBox 20,50 570x140 value=1 \"Non-Certified session - -\""));
  EXPECT_TRUE(has("104050 TabListBox 20,50 570x140 value=5 \"Tarlemo Sealvant PDF - Still running\""));
  EXPECT_TRUE(has("104043 TextButton 420,294 170x22 value=0 disabled \"Save Snapshot for End of Session\""));
  EXPECT_FALSE(has("Unable to create a snapshot"));
  EXPECT_TRUE(fs::exists(dir_ / "history.png"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const fs::path snapshot = dir_ / ("snapshot" + std::to_string(c.row) + ".pdf");
    // The file as it was, byte for byte; sound, and reading as it read.
    EXPECT_EQ(Read(snapshot), c.bytes);
    EXPECT_EQ(std::system(("qpdf --check '" + snapshot.string() + "' > /dev/null 2>&1").c_str()), 0);
    const fs::path earlier = dir_ / "earlier.pdf";
    std::ofstream(earlier, std::ios::binary) << c.bytes;
    EXPECT_EQ(PdfText(snapshot), PdfText(earlier));
  }
  // The certified document is left as it was.
  EXPECT_EQ(Read(file), current);
}

TEST_F(PlugHostEditLog, AStampThatNoLongerHoldsGivesNoSnapshot) {
  const fs::path file = CertifiedWithMove();
  // A byte of the second workflow save changed by another program.
  std::string changed = Read(file);
  const size_t at = changed.find("/Rects", savedOnce_.size());
  const size_t byte = at != std::string::npos ? at : savedOnce_.size() + 10;
  changed[byte] = changed[byte] == 'x' ? 'y' : 'x';
  Write("certified.pdf", changed);
  const fs::path snapshot = dir_ / "snapshot3.pdf";
  const PlugHostResult r = Run("answer OK\ndialog close\nopen " + file.string() +
                               "\ndialog 104050=3,104043,104004\ndialog " + snapshot.string() +
                               "\nmenu KWEL:TSW:Show_Document_History\nalerts\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Unable to create a snapshot."));
  EXPECT_FALSE(fs::exists(snapshot));
  EXPECT_EQ(Read(file), changed);
}

TEST_F(PlugHostEditLog, TheDetailsOfASessionShowItsTimesPeopleAndSystem) {
  const fs::path file = CertifiedWithMove();
  // A double click in the list opens the selected session's details: the
  // move's session, then the revision from outside.
  const PlugHostResult r = Run("open " + file.string() + "\ndialog 104050=4,double:104050,104004\ndialog \"draw:" +
                               (dir_ / "general.png").string() + ",104302=1,104302=2,draw:" +
                               (dir_ / "system.png").string() + ",104301\"\nmenu KWEL:TSW:Show_Document_History\n"
                               "dialog 104050=1,double:104050,104004\ndialog 104301\n"
                               "menu KWEL:TSW:Show_Document_History\ndialogs controls\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t first = r.out.find("modal dialog \"Session Info\"");
  ASSERT_NE(first, std::string::npos) << r.out;
  const size_t second = r.out.find("modal dialog \"Session Info\"", first + 1);
  ASSERT_NE(second, std::string::npos) << r.out;
  const std::string moved = r.out.substr(first, second - first), outside = r.out.substr(second);
  // A control's shown text in the listing of every control.
  const auto shows = [](const std::string& listing, int id, const std::string& pattern) {
    return std::regex_search(listing, std::regex(std::to_string(id) + " \\w+ [^\n]*\"" + pattern + "\"\n"));
  };
  const std::string moment = "[A-Z][a-z]+ [0-9]+, [0-9]{4}-[0-9]+:[0-9]+:[0-9]+";
  EXPECT_TRUE(shows(moved, 104363, moment)) << moved;
  EXPECT_TRUE(shows(moved, 104365, moment)) << moved;
  EXPECT_TRUE(shows(moved, 104367, "No PDF Profile selected for this session")) << moved;
  EXPECT_TRUE(shows(moved, 104369, "No PDF Profile selected")) << moved;
  EXPECT_TRUE(shows(moved, 104371, "Not Preflightable")) << moved;
  EXPECT_TRUE(shows(moved, 104373, "Tarlemo Sealvant PDF")) << moved;
  // No personal information was given: every field shows "-"; the system
  // was recorded.
  EXPECT_TRUE(shows(moved, 104402, "-")) << moved;
  EXPECT_TRUE(shows(moved, 104420, "-")) << moved;
  EXPECT_TRUE(shows(moved, 104523, "[^\"-]+")) << moved;
  // The three pages are the tabs' entries; the last one chosen is shown.
  EXPECT_TRUE(std::regex_search(moved, std::regex("104302 TabPages [^\n]* value=2")));
  EXPECT_TRUE(std::regex_search(moved, std::regex("104500 View [^\n]* value=0\n")));
  // The session of the revision from outside shows its comment alone.
  EXPECT_TRUE(shows(outside, 104380, "certified by hand")) << outside;
  EXPECT_FALSE(shows(outside, 104373, "Tarlemo Sealvant PDF")) << outside;
  EXPECT_FALSE(shows(outside, 104402, "-")) << outside;
  EXPECT_TRUE(fs::exists(dir_ / "general.png"));
  EXPECT_TRUE(fs::exists(dir_ / "system.png"));
}

TEST_F(PlugHostEditLog, ComparingTwoSessionsByTheEditLogOpensBothSnapshotsWithTheChangeHighlighted) {
  const fs::path file = CertifiedWithMove();
  const auto regions = NewestSessionRegions(file);
  ASSERT_GE(regions.size(), 2u);
  const std::string before = Read(file);
  // The rectangle's session (row 3) against the move's (row 4): the
  // navigator lists the move, highlighted in the first snapshot.
  const PlugHostResult r = Run("open " + file.string() +
                               "\ndialog 104050=1,104041,104004\nmenu KWEL:TSW:Show_Document_History\n"
                               "dialog 104050=3,104042,104004\ndialog 104105=4,draw:" +
                               (dir_ / "select.png").string() +
                               ",104107\nmenu KWEL:TSW:Show_Document_History\nviews\nfeedback\nalerts\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto has = [&](const std::string& text) { return r.out.find(text) != std::string::npos; };
  EXPECT_TRUE(has("1. \"Snapshot 3\"  page 1 of 1")) << r.out;
  EXPECT_TRUE(has("2. \"Snapshot 4\"  page 1 of 1")) << r.out;
  EXPECT_TRUE(has("3. \"certified.pdf\"")) << r.out;
  EXPECT_TRUE(fs::exists(dir_ / "select.png"));
  const auto polygons = EditLogPolygons(r.out, "#FFFF00");
  EXPECT_EQ(polygons.size(), regions.size());
  for (const auto& region : regions) {
    bool covered = false;
    for (const auto& polygon : polygons) covered = covered || EditLogCovers(polygon, region);
    EXPECT_TRUE(covered) << region[0] << " " << region[1] << " " << region[2] << " " << region[3];
  }
  // The side-by-side comparison needs the digital-signatures plug-in,
  // which this host does not have.
  EXPECT_TRUE(has("Digital signatures plugin (Digsig.api) is not installed.")) << r.out;
  // The certified document is left as it was.
  EXPECT_EQ(Read(file), before);
}

// Without the digital-signatures plug-in the side-by-side comparison is
// refused before anything is asked or made: no second row is asked for, no
// snapshot is opened or left in the temporary folder.
TEST_F(PlugHostEditLog, ASideBySideComparisonWithoutTheSignaturesPlugInLeavesNothingBehind) {
  KeepHostRoot();
  const fs::path file = CertifiedWithEdits();
  const std::string before = Read(file);
  const PlugHostResult r = Run("open " + file.string() + "\ndialog 104050=1,104041,104004\n"
                               "menu KWEL:TSW:Show_Document_History\nviews\nalerts\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, HasSubstr("Visual Compare"));
  EXPECT_THAT(r.out, HasSubstr("Digital signatures plugin (Digsig.api) is not installed."));
  EXPECT_THAT(r.out, Not(HasSubstr("Select Session for Comparison")));
  EXPECT_THAT(r.out, HasSubstr("1. \"certified.pdf\""));
  EXPECT_THAT(r.out, Not(HasSubstr("2. \"")));
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "root")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.rfind("Session ", 0) != 0 && name != "Original File" && name.rfind("Molvar_", 0) != 0)
        << entry.path();
  }
  EXPECT_EQ(Read(file), before);
}

TEST_F(PlugHostEditLog, ASnapshotOfADocumentSavedUnderANewNameComesFromTheEarlierFileOnlyWhenTheUserAgrees) {
  const fs::path file = CertifiedWithEdits();
  const fs::path copy = dir_ / "copy.pdf";
  // A certified full save under a new name: the earlier sessions stay in
  // the earlier file, which the copy names.
  std::string script = "open " + file.string() + "\ndialog 105309\nsave " + copy.string() +
                       "\nclose discard\nopen " + copy.string() + "\n";
  const struct {
    int row;
    const std::string& bytes;
  } cases[] = {{0, original_}, {1, fixture_}, {2, savedOnce_}, {3, savedTwice_}};
  for (const auto& c : cases) {
    const std::string row = std::to_string(c.row);
    script += "answer OK\ndialog 104050=" + row + ",104043,104004\ndialog " +
              (dir_ / ("agreed" + row + ".pdf")).string() + "\nmenu KWEL:TSW:Show_Document_History\n";
  }
  // Refused, and no file chosen instead: no snapshot.
  script += "answer Cancel\ndialog 104050=2,104043,104004\ndialog " + (dir_ / "refused.pdf").string() +
            "\ndialog cancel\nmenu KWEL:TSW:Show_Document_History\nalerts\nclose discard\n";
  const PlugHostResult r = Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const size_t asked = r.out.find("The earlier sessions of this document lie in the file");
  ASSERT_NE(asked, std::string::npos) << r.out;
  EXPECT_NE(r.out.find(file.string(), asked), std::string::npos) << r.out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const fs::path snapshot = dir_ / ("agreed" + std::to_string(c.row) + ".pdf");
    EXPECT_EQ(Read(snapshot), c.bytes);
    EXPECT_EQ(std::system(("qpdf --check '" + snapshot.string() + "' > /dev/null 2>&1").c_str()), 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / "refused.pdf"));
  EXPECT_NE(r.out.find("Unable to create a snapshot."), std::string::npos) << r.out;
  // The earlier file is left as it was.
  EXPECT_EQ(Read(file), savedTwice_);
}

// A stream object whose data is the bytes given, hex-encoded.
std::string EditLogHexStream(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kHex[c >> 4];
    hex += kHex[c & 15];
  }
  hex += '>';
  return "<< /Filter /ASCIIHexDecode /Length " + std::to_string(hex.size()) + " >>\nstream\n" + hex +
         "\nendstream";
}

// A document saved under a new name keeps, in its file mapping, entries
// for the file it came from. Here those entries hold an embedded copy of a
// later file (the renamed document itself, whose own entries embed the
// first file) and no path, and the first file is gone: the snapshots of
// the first file's sessions are found in the copy inside the copy, without
// asking anything, and no temporary copy is left behind.
TEST_F(PlugHostEditLog, ASnapshotIsFoundInAnEarlierFileEmbeddedInsideAnEmbeddedFile) {
  KeepHostRoot();
  const fs::path file = CertifiedWithEdits();
  const fs::path renamed = dir_ / "renamed.pdf";
  PlugHostResult r =
      Run("open " + file.string() + "\ndialog 105309\nsave " + renamed.string() + "\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string saved = Read(renamed);
  const std::string quoted = "'" + renamed.string() + "'";
  // The mapping's entries: the objects that name a file by its path.
  std::vector<int> entries;
  std::istringstream lines(QpdfOutput("--show-xref " + quoted));
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex("^(\\d+)/0: ")) &&
        QpdfOutput("--show-object=" + m.str(1) + " " + quoted).find("/DIPath") != std::string::npos)
      entries.push_back(std::stoi(m.str(1)));
  }
  ASSERT_FALSE(entries.empty());
  std::smatch m;
  const std::string trailer = QpdfOutput("--show-object=trailer " + quoted);
  ASSERT_TRUE(std::regex_search(trailer, m, std::regex("/Root (\\d+) 0 R")));
  const int root = std::stoi(m.str(1));
  ASSERT_TRUE(std::regex_search(trailer, m, std::regex("/Size (\\d+)")));
  const int size = std::stoi(m.str(1));
  // The renamed file with every mapping entry holding just a copy of the
  // bytes given.
  const auto embedding = [&](const std::string& copy) {
    std::string out = AppendRevision(saved, size, EditLogHexStream(copy), size + 1, root);
    for (int entry : entries)
      out = AppendRevision(out, entry, "<< /FileStream " + std::to_string(size) + " 0 R >>", size + 1, root);
    return out;
  };
  Write("renamed.pdf", embedding(embedding(savedTwice_)));
  fs::remove(file);

  const struct {
    int row;
    const std::string& bytes;
  } cases[] = {{0, original_}, {1, fixture_}, {2, savedOnce_}, {3, savedTwice_}};
  std::string script = "answer OK\ndialog close\nopen " + renamed.string() + "\n";
  for (const auto& c : cases) {
    const std::string row = std::to_string(c.row);
    script += "dialog 104050=" + row + ",104043,104004\ndialog " + (dir_ / ("nested" + row + ".pdf")).string() +
              "\nmenu KWEL:TSW:Show_Document_History\n";
  }
  r = Run(script + "alerts\nclose discard\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("The earlier sessions of this document lie in the file")));
  EXPECT_THAT(r.out, Not(HasSubstr("Select file with original session")));
  EXPECT_THAT(r.out, Not(HasSubstr("Unable to create a snapshot.")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const fs::path snapshot = dir_ / ("nested" + std::to_string(c.row) + ".pdf");
    EXPECT_EQ(Read(snapshot), c.bytes);
  }
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "root"))
    EXPECT_NE(entry.path().filename().string().rfind("Molvar_", 0), 0u) << entry.path();
}
}  // namespace

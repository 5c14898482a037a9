// Real files of Ghostscript and pdfTeX with one piece of damage each, that
// other readers still read (some with warnings): opened, saved whole and
// edited and saved in place through plughost. The saves keep every page
// other readers find, write a file qpdf accepts, and stay as small as the
// file; qpdf, pdfinfo and the peak memory of the runs judge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/FileJudges.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {
class PlugHostDamagedSaves : public WinRootTest {
 protected:
  static std::string Fixture(const std::string& name) {
    return FileBytes(std::string(DV_E2E_FIXTURES_DIR) + "/" + name);
  }
  // The bytes with the last match of the pattern replaced, blanks keeping
  // the file's length (and so every offset) where the new text is shorter.
  static std::string ReplacedLast(const std::string& bytes, const std::string& pattern, std::string now) {
    const std::regex re(pattern);
    std::smatch last;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), re); it != std::sregex_iterator(); ++it)
      last = *it;
    EXPECT_FALSE(last.empty()) << pattern;
    if (last.empty()) return bytes;
    if (now.size() < static_cast<size_t>(last.length())) now.append(static_cast<size_t>(last.length()) - now.size(), ' ');
    return bytes.substr(0, static_cast<size_t>(last.position())) + now +
           bytes.substr(static_cast<size_t>(last.position() + last.length()));
  }
  static int QpdfPageCount(const std::string& path) {
    int status = -1;
    const std::string out = ToolOutput("qpdf --show-npages " + ShellQuoted(path) + " 2>/dev/null", &status);
    return status == 0 || status == 3 ? std::atoi(out.c_str()) : -1;
  }
  // A rectangle drawn on the first page, saved in place.
  PlugHostResult EditAndSave(const std::string& path) {
    Write(Path("edit.txt"), "open " + path + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 20 40 60 100\nsave\n");
    return RunPlugHost({"run", Path("edit.txt")});
  }
  // The file opens with its pages; a whole save and an edit saved in place
  // each write a file qpdf accepts with every one of them.
  void ExpectSavesKeepPages(const std::string& path, int pages, bool repaired) {
    const PlugHostResult opened = RunPlugHost({"open", path});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), std::to_string(pages));
    if (repaired) {
      EXPECT_THAT(opened.out, HasSubstr("repaired: yes\n"));
    }
    const PlugHostResult whole = RunPlugHost({"save", path, Path("whole.pdf"), "full"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), pages);
    const PlugHostResult edited = EditAndSave(path);
    ASSERT_EQ(edited.exitCode, 0) << edited.out << edited.err;
    EXPECT_EQ(QpdfCheck(path), 0);
    EXPECT_EQ(QpdfPageCount(path), pages);
  }
};
}  // namespace

// A cross-reference stream whose /Size says 0, -1 or a large negative
// number: an edit saved in place appends a revision that frees none of the
// objects the file still uses, so that the file reads with its pages; a
// whole save writes them all.
TEST_F(PlugHostDamagedSaves, AStatedSizeBelowTheObjectsFreesNoneOfThem) {
  const std::string original = Fixture("pdftex-inherited-boxes.pdf");
  for (const char* size : {"/Size 0", "/Size -1", "/Size -9"}) {
    SCOPED_TRACE(size);
    const std::string path = Path("sized.pdf");
    Write(path, ReplacedLast(original, R"(/Size \d+)", size));
    ASSERT_EQ(QpdfPageCount(path), 3) << "qpdf reads the damaged file";
    const PlugHostResult edited = EditAndSave(path);
    ASSERT_EQ(edited.exitCode, 0) << edited.out << edited.err;
    EXPECT_EQ(QpdfCheck(path), 0);
    EXPECT_EQ(QpdfPageCount(path), 3);
    const PlugHostResult whole = RunPlugHost({"save", path, Path("whole.pdf"), "full"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), 3);
  }
  // Where poppler reads the damaged file, it reads the edited one too.
  Write(Path("zero.pdf"), ReplacedLast(original, R"(/Size \d+)", "/Size 0"));
  ASSERT_EQ(PdfinfoPages(Path("zero.pdf")), 3);
  ASSERT_EQ(EditAndSave(Path("zero.pdf")).exitCode, 0);
  EXPECT_EQ(PdfinfoPages(Path("zero.pdf")), 3);
}

// A trailer whose /Info names object -1 (qpdf --check passes it) or a
// number no object has: a whole save neither crashes nor grows with the
// number; the file it writes is sound and as small as the original; an
// edit saved in place reads as well.
TEST_F(PlugHostDamagedSaves, AnInformationDictionaryNamedByNoObjectIsLeftOut) {
  const struct {
    const char* fixture;
    const char* info;
  } cases[] = {
      {"gs-form.pdf", "/Info -1 0 R"},                       // a classic table
      {"pdftex-inherited-boxes.pdf", "/Info -1 0 R"},        // a cross-reference stream
      {"gs-form.pdf", "/Info 99999999 0 R"},
      {"gs-form.pdf", "/Info 2000000 0 R"},
      {"gs-form.pdf", "/Info 2147483647 0 R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + c.info);
    const std::string original = Fixture(c.fixture);
    const std::string path = Path("info.pdf");
    Write(path, ReplacedLast(original, R"(/Info \d+ 0 R)", c.info));
    const int pages = QpdfPageCount(path);
    ASSERT_GT(pages, 0);
    const PlugHostResult whole = RunPlugHost({"save", path, Path("whole.pdf"), "full"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), pages);
    EXPECT_LT(FileBytes(Path("whole.pdf")).size(), 2 * original.size());
    const PlugHostResult edited = EditAndSave(path);
    ASSERT_EQ(edited.exitCode, 0) << edited.out << edited.err;
    EXPECT_EQ(QpdfCheck(path), 0);
    EXPECT_EQ(PdfinfoPages(path), pages);
  }
  EXPECT_LT(PeakKilobytes(), 400 * 1024) << "a save made room for every number up to the one named";
}

// A Ghostscript file whose cross-reference entry of its last page says
// "0000000001 65535 n": poppler finds the page among the file's objects,
// and so does the host; a whole save and an edit saved in place keep it.
TEST_F(PlugHostDamagedSaves, APageItsEntryDoesNotLeadToIsFoundAmongTheObjects) {
  const std::string original = Fixture("gs-shared-group.pdf");
  const std::smatch lastPage = [&] {
    std::smatch found, m;
    const std::regex page(R"((\d+) 0 obj\s*<<\s*/Type\s*/Page\b)");
    for (auto it = std::sregex_iterator(original.begin(), original.end(), page); it != std::sregex_iterator(); ++it)
      found = *it;
    return found;
  }();
  ASSERT_FALSE(lastPage.empty());
  const size_t table = original.rfind("\nxref");
  ASSERT_NE(table, std::string::npos);
  const size_t firstEntry = original.find('\n', original.find('\n', table + 1) + 1) + 1;
  const size_t entry = firstEntry + 20 * static_cast<size_t>(std::stoi(lastPage[1]));
  std::string damaged = original;
  damaged.replace(entry, 18, "0000000001 65535 n");
  const std::string path = Path("entry.pdf");
  Write(path, damaged);
  ASSERT_EQ(PdfinfoPages(path), 4) << "poppler finds every page";
  ExpectSavesKeepPages(path, 4, true);
  EXPECT_EQ(PdfinfoPages(path), 4);
}

// The same file with a stray byte where the line end before its last page
// was, which its cross-reference entry now points at: qpdf reads no object
// there, and its rebuild looks for objects at the start of lines; poppler
// skips the byte. So does the host.
TEST_F(PlugHostDamagedSaves, AStrayByteBeforeAPageHidesItFromNoReader) {
  const std::string original = Fixture("gs-shared-group.pdf");
  std::smatch lastPage;
  const std::regex page(R"((\d+) 0 obj\s*<<\s*/Type\s*/Page\b)");
  for (auto it = std::sregex_iterator(original.begin(), original.end(), page); it != std::sregex_iterator(); ++it)
    lastPage = *it;
  ASSERT_FALSE(lastPage.empty());
  const size_t object = static_cast<size_t>(lastPage.position());
  ASSERT_EQ(original[object - 1], '\n');
  const size_t table = original.rfind("\nxref");
  const size_t firstEntry = original.find('\n', original.find('\n', table + 1) + 1) + 1;
  const size_t entry = firstEntry + 20 * static_cast<size_t>(std::stoi(lastPage[1]));
  char offset[16];
  std::snprintf(offset, sizeof offset, "%010zu", object - 1);
  std::string damaged = original;
  damaged[object - 1] = '\\';
  damaged.replace(entry, 10, offset);
  const std::string path = Path("stray.pdf");
  Write(path, damaged);
  ASSERT_EQ(PdfinfoPages(path), 4) << "poppler finds every page";
  ExpectSavesKeepPages(path, 4, true);
}

// The same file with its pages inside an object stream (as qpdf writes it)
// whose /N counts fewer objects than it holds, or more: the objects it
// holds are read all the same, and no page goes missing from a save.
TEST_F(PlugHostDamagedSaves, AnObjectStreamThatMiscountsItsObjectsLosesNoPage) {
  Write(Path("source.pdf"), Fixture("gs-shared-group.pdf"));
  int status = -1;
  ToolOutput("qpdf --object-streams=generate " + ShellQuoted(Path("source.pdf")) + " " + ShellQuoted(Path("packed.pdf")),
             &status);
  ASSERT_EQ(status, 0);
  const std::string packed = FileBytes(Path("packed.pdf"));
  // The object stream's dictionary and its /N.
  const size_t kind = packed.find("/ObjStm");
  ASSERT_NE(kind, std::string::npos);
  const size_t dict = packed.rfind("<<", kind), end = packed.find(">>", kind);
  const std::smatch n = [&] {
    std::smatch m;
    static const std::regex count(R"(/N (\d+))");
    const std::string text = packed.substr(dict, end - dict);
    std::regex_search(text, m, count);
    return m;
  }();
  ASSERT_FALSE(n.empty());
  const int objects = std::stoi(n[1]);
  const size_t at = dict + static_cast<size_t>(n.position(1));
  for (int said : {objects / 2, objects + 3}) {
    SCOPED_TRACE(said);
    std::string damaged = packed;
    const std::string text = std::to_string(said);
    damaged.replace(at, n[1].length(), text.size() < static_cast<size_t>(n[1].length()) ? text + " " : text);
    const std::string path = Path("miscounted.pdf");
    Write(path, damaged);
    ExpectSavesKeepPages(path, 4, true);
  }
}

// A page tree node among its own kids: the loop is left out, as poppler
// leaves it, and the pages are saved.
TEST_F(PlugHostDamagedSaves, APageTreeThatLeadsBackIntoItselfOpensWithoutTheLoop) {
  const std::string path = Path("loop.pdf");
  Write(path, HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                              "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 5 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 100 100] >>"}));
  ASSERT_EQ(PdfinfoPages(path), 2);
  ExpectSavesKeepPages(path, 2, true);
  EXPECT_THAT(ToolOutput("pdfinfo -f 2 -l 2 " + ShellQuoted(Path("whole.pdf"))), HasSubstr("100 x 100 pts"));
}

// Linearized Excel output (Distiller) whose first page draws eight content
// streams, one entry of them damaged into a reference to no object ("-1 0
// R" or a number the file has no object of) or a bare number: qpdf skips
// the entry, poppler draws nothing of the page. A whole save leaves it out
// of the array, where it used to write a null that qpdf refuses: the page
// draws as the file does with a revision appended that leaves the entry
// out. An edit saved in place keeps every page.
TEST_F(PlugHostDamagedSaves, AContentEntryThatIsNoStreamIsLeftOutOfTheArray) {
  const std::string original = Fixture("excel-ezra-chart.pdf");
  const auto firstPage = [](const std::string& path) {
    return ToolOutput("pdftoppm -r 24 -f 1 -l 1 " + ShellQuoted(path) + " 2>/dev/null");
  };
  const std::string entries = "29 0 R 32 0 R 33 0 R 34 0 R 37 0 R 38 0 R 39 0 R 40 0 R";
  const size_t page = original.find("23 0 obj<<");
  const size_t end = original.find("endobj", page);
  ASSERT_NE(end, std::string::npos);
  std::string without = original.substr(page, end - page);
  const size_t cut = without.find(entries);
  ASSERT_NE(cut, std::string::npos);
  without.replace(cut, entries.size(), "29 0 R 32 0 R 33 0 R 34 0 R 37 0 R 39 0 R 40 0 R");
  const size_t last = original.rfind("startxref");
  const std::string prev = std::to_string(std::atol(original.c_str() + last + 10));
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", original.size() + 1);
  Write(Path("left-out.pdf"), original + "\n" + without + "endobj\nxref\n23 1\n" + entry +
                                  "trailer\n<</Size 50/Root 22 0 R/Prev " + prev + ">>\nstartxref\n" +
                                  std::to_string(original.size() + 1 + without.size() + 7) + "\n%%EOF\n");
  const std::string leftOut = firstPage(Path("left-out.pdf"));
  ASSERT_FALSE(leftOut.empty());
  Write(Path("original.pdf"), original);
  ASSERT_NE(leftOut, firstPage(Path("original.pdf"))) << "the entry left out draws a part of the page";
  for (const char* entry : {"-1 0 R", "99 0 R", "7"}) {
    SCOPED_TRACE(entry);
    const std::string path = Path("entry.pdf");
    Write(path, ReplacedLast(original, R"(38 0 R(?= 39 0 R 40 0 R\]))", entry));
    ASSERT_EQ(QpdfCheck(path), 3) << "qpdf reads the damaged file with a warning";
    const PlugHostResult whole = RunPlugHost({"save", path, Path("whole.pdf"), "full"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), 6);
    EXPECT_TRUE(firstPage(Path("whole.pdf")) == leftOut) << "the first page draws otherwise";
    const PlugHostResult edited = EditAndSave(path);
    ASSERT_EQ(edited.exitCode, 0) << edited.out << edited.err;
    EXPECT_EQ(QpdfPageCount(path), 6);
    EXPECT_EQ(PdfinfoPages(path), 6);
  }
}

// A LuaTeX file whose first object is numbered -2147483648, below the
// range of object numbers, where qpdf looks whether a file is linearized:
// the file is no linearized one, and the host rebuilds it from its objects
// (qpdf and poppler read nothing of it), checks it and saves it, where a
// preflight and an edit used to end the program. A number above the range
// (2147483648), which qpdf cannot read even while rebuilding the file, is
// no object's either: the rebuild skips that object, as other readers skip
// one whose number cannot be, and the file is read and saved the same way.
TEST_F(PlugHostDamagedSaves, AFirstObjectNumberedOutOfRangeEndsNoRun) {
  const std::string original = Fixture("luatex-lua-typo-demo.pdf");
  const size_t first = original.find("\n3 0 obj");
  ASSERT_NE(first, std::string::npos);
  const std::string profile = std::string(DV_SAMPLES_DIR) + "/press-check.vqz";
  const std::string path = Path("numbered.pdf");
  for (const char* number : {"-2147483648", "2147483648"}) {
    SCOPED_TRACE(number);
    Write(path, original.substr(0, first + 1) + number + original.substr(first + 2));
    const PlugHostResult checked = RunPlugHost({"preflight", path, profile});
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    EXPECT_THAT(checked.out, HasSubstr("report: "));
    EXPECT_THAT(checked.err, Not(HasSubstr("signed type")));
    ExpectSavesKeepPages(path, 3, true);
  }
}

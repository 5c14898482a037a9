// Files through plughost when things go wrong: saves cut short by a full
// disk, pages that cannot be written, a damaged page tree, a stream that
// inflates beyond what the host reads, a password, the date of a save. The
// files are made here; qpdf, pdfinfo and pdftoppm judge the results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/FileJudges.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/FlateBomb.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/PdfToolChecks.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {
// Two pages, each a blue square, with an information dictionary.
std::string TwoPages(const std::string& count = "2") {
  return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                         "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count " + count + " >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                         StreamObject("", "0 0 1 rg 10 10 50 50 re f"),
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                         "<< /Title (Two squares) /Creator (Maker) /Producer (Press) "
                         "/CreationDate (D:20200101120000Z) >>"},
                        " /Info 6 0 R");
}

class PlugHostFileSafety : public WinRootTest {
 protected:
  // A copy of a fixture in the test's folder.
  std::string Fixture(const std::string& name) {
    const std::string path = Path(name);
    std::filesystem::copy_file(std::string(DV_E2E_FIXTURES_DIR) + "/" + name, path,
                               std::filesystem::copy_options::overwrite_existing);
    return path;
  }
  PlugHostResult RunScript(const std::string& script, long long fileSizeLimit = 0) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")}, fileSizeLimit);
  }
};
}  // namespace

// A save in place that the system stops at any byte (a full disk) leaves
// the file as it was; the next save then goes through.
TEST_F(PlugHostFileSafety, ASaveCutShortLeavesTheFileAsItWas) {
  const std::string path = Fixture("libtasn1.pdf");
  const std::string original = FileBytes(path);
  const std::string edit = "open " + path + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 100 300 300\nsave\n";
  PlugHostResult whole = RunScript(edit);
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  const std::string saved = FileBytes(path);
  ASSERT_GT(saved.size(), original.size() + 100);
  ASSERT_EQ(saved.compare(0, original.size(), original), 0) << "the save appends a revision";
  const long long o = static_cast<long long>(original.size()), s = static_cast<long long>(saved.size());
  for (long long limit : {o / 2, o - 1, o + 1, (o + s) / 2, s - 1}) {
    SCOPED_TRACE("file size limit " + std::to_string(limit));
    Write(path, original);
    PlugHostResult cut = RunScript(edit, limit);
    EXPECT_NE(cut.exitCode, 0);
    EXPECT_TRUE(FileBytes(path) == original);
    EXPECT_EQ(QpdfCheck(path), 0);
    EXPECT_EQ(PdfinfoPages(path), 36);
    PlugHostResult opened = RunPlugHost({"open", path});
    EXPECT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), "36");
  }
  PlugHostResult again = RunScript(edit);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(QpdfCheck(path), 0);
  EXPECT_EQ(PdfinfoPages(path), 36);
  EXPECT_EQ(RenderedPages(path, Path("pages")), 36);
}

// A file whose last revision was cut short by another program opens as it
// was at the end of its last complete revision, with every page, and saves
// whole.
TEST_F(PlugHostFileSafety, AFileCutInItsLastRevisionOpensAsItsLastCompleteOne) {
  const std::string path = Fixture("libtasn1.pdf");
  const std::string original = FileBytes(path);
  PlugHostResult edited =
      RunScript("open " + path + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 100 100 300 300\nsave\n");
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  const std::string saved = FileBytes(path);
  for (size_t keep : {original.size() + 40, (original.size() + saved.size()) / 2, saved.size() - 30}) {
    SCOPED_TRACE("cut at " + std::to_string(keep));
    Write(path, saved.substr(0, keep));
    PlugHostResult opened = RunPlugHost({"open", path});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), "36");
    PlugHostResult copy = RunPlugHost({"save", path, Path("whole.pdf"), "full"});
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), 36);
    EXPECT_EQ(RenderedPages(Path("whole.pdf"), Path("pages")), 36);
  }
}

// A page the host cannot read (a dictionary nested 100,000 deep) cannot be
// written whole: the save fails and leaves no file.
TEST_F(PlugHostFileSafety, APageThatCannotBeWrittenFailsTheSave) {
  std::string nested;
  nested.reserve(100000 * 9 + 1);
  for (int i = 0; i < 100000; ++i) nested += "<< /A ";
  nested += "1";
  for (int i = 0; i < 100000; ++i) nested += " >>";
  Write(Path("deep.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Deep " + nested + " >>",
                        StreamObject("", "0 0 1 rg 10 10 50 50 re f")}));
  PlugHostResult r = RunPlugHost({"save", Path("deep.pdf"), Path("out.pdf"), "full"});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_THAT(r.out, Not(HasSubstr("saved")));
  EXPECT_THAT(r.err, HasSubstr("page 1"));
  EXPECT_FALSE(std::filesystem::exists(Path("out.pdf")));
}

// A page tree whose counts are wrong opens repaired and is saved repaired,
// whichever save is asked for.
TEST_F(PlugHostFileSafety, ARepairedPageTreeIsSavedRepaired) {
  for (const char* count : {"7", "1", "0"}) {
    SCOPED_TRACE(std::string("/Count ") + count);
    Write(Path("count.pdf"), TwoPages(count));
    PlugHostResult opened = RunPlugHost({"open", Path("count.pdf")});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), "2");
    EXPECT_THAT(opened.out, HasSubstr("repaired: yes\n"));
    for (const char* kind : {"full", "incremental"}) {
      SCOPED_TRACE(kind);
      PlugHostResult saved = RunPlugHost({"save", Path("count.pdf"), Path("saved.pdf"), kind});
      ASSERT_EQ(saved.exitCode, 0) << saved.err;
      EXPECT_EQ(QpdfCheck(Path("saved.pdf")), 0);
      EXPECT_EQ(PdfinfoPages(Path("saved.pdf")), 2);
      EXPECT_EQ(RenderedPages(Path("saved.pdf"), Path("pages")), 2);
    }
  }
}

// A small file whose content stream inflates to more than 2 GB: the host
// reads at most its limit of one stream and says so; the run ends without
// an internal fault and without taking gigabytes of memory.
TEST_F(PlugHostFileSafety, AStreamInflatingToGigabytesIsRefusedWithinTheLimit) {
  const std::string data = FlateBomb("", 2100);
  Write(Path("huge.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
                        StreamObject("/Filter /FlateDecode", data)}));
  ASSERT_LT(std::filesystem::file_size(Path("huge.pdf")), 8u << 20);
  PlugHostResult r = RunPlugHost({"preflight", Path("huge.pdf"), std::string(DV_SAMPLES_DIR) + "/press-check.vqz"});
  EXPECT_THAT(r.err, Not(HasSubstr("internal fault")));
  EXPECT_THAT(r.err, HasSubstr("decodes to more than 256 MB, the most the host reads of one stream"));
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 1024L * 1024) << "kilobytes at the peak of the largest run";
}

// A save that writes the document sets its modification date, in the PDF
// date form, to the time of the save.
TEST_F(PlugHostFileSafety, ASaveSetsTheModificationDate) {
  Write(Path("in.pdf"), TwoPages());
  const std::time_t before = std::time(nullptr);
  PlugHostResult full = RunPlugHost({"save", Path("in.pdf"), Path("full.pdf"), "full"});
  ASSERT_EQ(full.exitCode, 0) << full.err;
  PlugHostResult edited = RunScript("open " + Path("in.pdf") +
                                    "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 20 20 80 80\nsave\n");
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  const std::time_t after = std::time(nullptr);
  for (const char* file : {"full.pdf", "in.pdf"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(QpdfCheck(Path(file)), 0);
    // pdfinfo -isodates: "ModDate: 2026-12-15T21:40:00+00:00" (or "Z").
    const std::string info = ToolOutput("pdfinfo -isodates " + ShellQuoted(Path(file)));
    const size_t at = info.find("ModDate:");
    ASSERT_NE(at, std::string::npos) << info;
    std::string iso = info.substr(info.find_first_not_of(' ', at + 8), 25);
    std::tm t{};
    ASSERT_NE(strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%S", &t), nullptr) << iso;
    long offset = 0;
    if (iso.size() >= 25 && (iso[19] == '+' || iso[19] == '-'))
      offset = (iso[19] == '-' ? -1 : 1) *
               (std::atoi(iso.substr(20, 2).c_str()) * 3600 + std::atoi(iso.substr(23, 2).c_str()) * 60);
    const std::time_t when = timegm(&t) - offset;
    EXPECT_GE(when, before - 1) << iso;
    EXPECT_LE(when, after + 1) << iso;
    EXPECT_THAT(info, HasSubstr("Title:           Two squares"));
  }
}

// Where the document has XMP metadata, a save sets its modification and
// metadata dates to the time it sets in the information dictionary, as a
// PDF/A file must have them: Ghostscript's metadata, which has the first,
// and ExifTool's, which has neither. ExifTool reads all three back.
TEST_F(PlugHostFileSafety, ASaveKeepsTheXmpDatesInStepWithTheModificationDate) {
  for (const char* name : {"gs-form.pdf", "libtasn1-exiftool.pdf"}) {
    SCOPED_TRACE(name);
    const std::string path = Fixture(name);
    const std::time_t before = std::time(nullptr);
    PlugHostResult r = RunScript("open " + path + "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 20 20 80 80\nsave\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::time_t after = std::time(nullptr);
    EXPECT_EQ(QpdfCheck(path), 0);
    // "[XMP-xmp] ModifyDate : 1765912345", in seconds since the epoch.
    const std::string dates = ToolOutput("exiftool -G1 -s -d %s -XMP-xmp:ModifyDate -XMP-xmp:MetadataDate "
                                         "-PDF:ModifyDate " + ShellQuoted(path) + " 2>/dev/null");
    std::map<std::string, long long> seconds;
    std::istringstream lines(dates);
    for (std::string line; std::getline(lines, line);) {
      const size_t close = line.find(']'), colon = line.find(':');
      if (close == std::string::npos || colon == std::string::npos) continue;
      std::string tag = line.substr(0, close + 1) + line.substr(close + 1, colon - close - 1);
      tag.erase(std::remove(tag.begin(), tag.end(), ' '), tag.end());
      seconds[tag] = std::atoll(line.c_str() + colon + 1);
    }
    ASSERT_EQ(seconds.size(), 3u) << dates;
    for (const auto& [tag, value] : seconds) {
      EXPECT_EQ(value, seconds["[PDF]ModifyDate"]) << tag;
      EXPECT_GE(value, before - 1) << tag;
      EXPECT_LE(value, after + 1) << tag;
    }
  }
}

// A document protected by a password opens with the password given on the
// command line or in a script, which no output shows; without it, or with
// another, it is refused.
TEST_F(PlugHostFileSafety, APasswordOpensAProtectedDocument) {
  Write(Path("plain.pdf"), TwoPages());
  int status = -1;
  ToolOutput("qpdf --encrypt s3cr3t-user s3cr3t-owner 256 -- " + ShellQuoted(Path("plain.pdf")) + " " +
                 ShellQuoted(Path("locked.pdf")) + " 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  PlugHostResult none = RunPlugHost({"open", Path("locked.pdf")});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_THAT(none.err, HasSubstr("password"));
  PlugHostResult wrong = RunPlugHost({"--password", "guess", "open", Path("locked.pdf")});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_THAT(wrong.err, HasSubstr("password"));
  EXPECT_THAT(wrong.out + wrong.err, Not(HasSubstr("guess")));
  PlugHostResult right = RunPlugHost({"--password", "s3cr3t-user", "open", Path("locked.pdf")});
  ASSERT_EQ(right.exitCode, 0) << right.err;
  EXPECT_EQ(PlughostPages(right), "2");
  EXPECT_THAT(right.out, HasSubstr("encrypted: yes"));
  EXPECT_THAT(right.out + right.err, Not(HasSubstr("s3cr3t")));

  PlugHostResult session = RunScript("password s3cr3t-user\nopen " + Path("locked.pdf") +
                                     "\nbutton KWEL:Dorvane_ToolRectangle\ndrag 20 20 80 80\nsave " +
                                     Path("copy.pdf") + "\n");
  ASSERT_EQ(session.exitCode, 0) << session.err;
  EXPECT_THAT(session.out + session.err, Not(HasSubstr("s3cr3t")));
  EXPECT_EQ(QpdfCheck(Path("copy.pdf"), "s3cr3t-user"), 0);
  EXPECT_EQ(PdfinfoPages(Path("copy.pdf"), "s3cr3t-user"), 2);
  EXPECT_EQ(PdfinfoPages(Path("copy.pdf")), -1) << "the copy keeps the password";
}

namespace {
// A PDF text string in UTF-16BE with its mark, as hexadecimal digits; the
// UTF-8 text holds characters of the basic plane only.
std::string Utf16Hex(const std::string& utf8) {
  std::string hex = "<FEFF";
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned unit = c;
    int more = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) unit = c & (more == 2 ? 0x0F : 0x1F);
    for (int k = 1; k <= more; ++k) unit = (unit << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<size_t>(more) + 1;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", unit);
    hex += digits;
  }
  return hex + ">";
}
}  // namespace

// A document whose name the system code page cannot hold keeps its name: in
// the views, for activate, in the report's document information and in the
// file specifications of its links (/UF beside /F); a report link finds it
// again by that name after it was closed.
TEST_F(PlugHostFileSafety, AFileNameBeyondTheSystemCodePageKeepsItsName) {
  const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC doc.pdf";  // 日本 doc.pdf
  std::filesystem::create_directories(Path("jobs"));
  const std::string document = Path("jobs/" + name);
  Write(document, TwoPages());
  PlugHostResult run = RunPlugHost({"preflight", document, std::string(DV_SAMPLES_DIR) + "/press-check.vqz"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const size_t mark = run.out.find("report: ");
  ASSERT_NE(mark, std::string::npos) << run.out;
  const std::string report = run.out.substr(mark + 8, run.out.find('\n', mark) - mark - 8);
  const std::string json = ToolOutput("qpdf --json=2 " + ShellQuoted(report) + " 2>/dev/null");
  EXPECT_EQ(json.find("??"), std::string::npos) << "no name is stored in the system code page's stand-ins";
  EXPECT_EQ(json.find("@@"), std::string::npos) << "no name is stored in the system code page's stand-ins";
  // Each link back: a file specification whose /UF is the name as seen from
  // the report's folder.
  const std::string relative = std::filesystem::path(document).lexically_relative(
                                   std::filesystem::path(report).parent_path()).generic_string();
  size_t links = 0;
  for (size_t at = json.find("\"/UF\": \"u:" + relative + "\""); at != std::string::npos;
       at = json.find("\"/UF\": \"u:" + relative + "\"", at + 1))
    ++links;
  EXPECT_GT(links, 0u) << json.substr(0, 4000);
  // Beside it, /F holds the nearest portable form; the footer of every page
  // and the file information show the name as it is.
  std::string portable = relative;
  portable.replace(portable.find(name), 6, "__");
  EXPECT_NE(json.find("\"/F\": \"u:" + portable + "\""), std::string::npos) << portable;
  const std::string text = ToolOutput("pdftotext " + ShellQuoted(report) + " - 2>/dev/null");
  EXPECT_NE(text.find("Report for " + name), std::string::npos) << text;
  EXPECT_NE(text.find("\n" + name + "\n"), std::string::npos) << "the document name of the file information";
  EXPECT_EQ(text.find("@@"), std::string::npos) << text;
  EXPECT_EQ(text.find("??"), std::string::npos) << text;

  // A report whose document information names the document alone, followed
  // after the document was closed; the views by name.
  Write(Path("report.pdf"),
        HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R /KWEL:Tarlemo << /ReportDatabase << /3 [ << /P 1 >> ] >> "
                        "/FileInfo << /Major -1 /Minor -1 /UniqueID [() ()] /DIPath " + Utf16Hex(document) +
                            " /Creator (Maker) /Producer (Press) /Trapped (Unknown) >> >> >>",
                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R] >>",
                        "<< /Type /Annot /Subtype /Link /Rect [10 10 100 100] /A << /S /Dorvane /KWEL:ActionID 3 >> "
                        ">>"}));
  PlugHostResult session = RunScript("open \"" + document + "\"\nopen " + Path("report.pdf") + "\nactivate \"" + name +
                                     "\"\nclose discard\nactivate report.pdf\nclick 50 50\nviews\n");
  ASSERT_EQ(session.exitCode, 0) << session.out << session.err;
  EXPECT_THAT(session.out, HasSubstr("opened \"" + name + "\" with 2 pages"));
  EXPECT_THAT(session.out, HasSubstr("front: \"" + name + "\""));
  EXPECT_THAT(session.out, HasSubstr("closed \"" + name + "\""));
  EXPECT_THAT(session.out, HasSubstr("1. \"" + name + "\"  page 2 of 2"));
}

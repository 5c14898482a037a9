// Damaged, hostile and unusual files through plughost, made here from a real
// pdfTeX file or by hand: a pointer to cross-reference streams a few bytes
// off, streams of the file's structure that inflate to gigabytes, a FIFO and
// a device in place of a file, page-tree entries that are no pages, a content
// of more operators than the host reads, a catalog version older than the
// header's. qpdf, pdfinfo, pdftotext and the peak memory of the runs judge.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/FileJudges.h"
#include "tests/e2e/PlugHostRun.h"
#include "tests/platform/win/WinTestRoot.h"
#include "tests/support/FlateBomb.h"
#include "tests/support/HandWrittenPdf.h"
#include "tests/support/ToolOutput.h"

using testing::HasSubstr;
using testing::Not;

namespace {
namespace fs = std::filesystem;

// A row of a cross-reference stream of /W [1 4 2].
std::string XRefRow(int type, size_t second, size_t third) {
  std::string row(1, static_cast<char>(type));
  for (int shift = 24; shift >= 0; shift -= 8) row += static_cast<char>((second >> shift) & 0xFF);
  row += static_cast<char>((third >> 8) & 0xFF);
  row += static_cast<char>(third & 0xFF);
  return row;
}

// A PDF whose cross-references are a stream: `objects` numbered from 1 (the
// first the catalog) written out; `packed` numbered after them, inside one
// object stream deflated with `packedBlanks` megabytes of blanks after them;
// the cross-reference stream last, deflated with `xrefBlanks` megabytes of
// blanks after its rows (written plain when 0).
std::string XRefStreamPdf(const std::vector<std::string>& objects, const std::vector<std::string>& packed,
                          int packedBlanks, int xrefBlanks) {
  std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  std::string rows = XRefRow(0, 0, 65535);
  for (size_t i = 0; i < objects.size(); ++i) {
    rows += XRefRow(1, pdf.size(), 0);
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t next = objects.size() + 1;
  if (!packed.empty()) {
    const size_t stream = objects.size() + packed.size() + 1;
    std::string header, body;
    for (size_t i = 0; i < packed.size(); ++i) {
      header += std::to_string(next++) + " " + std::to_string(body.size()) + " ";
      body += packed[i] + "\n";
      rows += XRefRow(2, stream, i);
    }
    rows += XRefRow(1, pdf.size(), 0);
    const std::string data = FlateBomb(header + body, packedBlanks);
    pdf += std::to_string(next++) + " 0 obj\n<< /Type /ObjStm /N " + std::to_string(packed.size()) + " /First " +
           std::to_string(header.size()) + " /Filter /FlateDecode /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + data + "\nendstream\nendobj\n";
  }
  const size_t at = pdf.size();
  rows += XRefRow(1, at, 0);
  const std::string data = xrefBlanks > 0 ? FlateBomb(rows, xrefBlanks) : rows;
  pdf += std::to_string(next) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(next + 1) +
         " /W [1 4 2] /Root 1 0 R" + (xrefBlanks > 0 ? " /Filter /FlateDecode" : "") + " /Length " +
         std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" +
         std::to_string(at) + "\n%%EOF\n";
  return pdf;
}

// A page of text in Helvetica (object `font`) drawn by the content object.
std::string TextPage(int content, int font = 0) {
  return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " + std::to_string(content) +
         " 0 R /Resources << /Font << /F1 " +
         (font ? std::to_string(font) + " 0 R" : std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")) +
         " >> >> >>";
}
std::string TextContent(const std::string& text) {
  return StreamObject("", "BT /F1 12 Tf 20 100 Td (" + text + ") Tj ET");
}

class PlugHostDamagedFiles : public WinRootTest {
 protected:
  std::string FixtureBytes(const std::string& name) const {
    return FileBytes(std::string(DV_E2E_FIXTURES_DIR) + "/" + name);
  }
  PlugHostResult RunScript(const std::string& script) {
    Write(Path("script.txt"), script);
    return RunPlugHost({"run", Path("script.txt")});
  }
  static std::string Text(const std::string& path) { return ToolOutput("pdftotext -q " + ShellQuoted(path) + " -"); }
  // The text of the report a preflight wrote, laid out as its pages show it.
  static std::string ReportOf(const PlugHostResult& r) {
    const size_t mark = r.out.find("report: ");
    if (mark == std::string::npos) return {};
    const std::string path = r.out.substr(mark + 8, r.out.find('\n', mark) - mark - 8);
    return ToolOutput("pdftotext -q -layout " + ShellQuoted(path) + " -");
  }
  static std::string Profile() { return std::string(DV_SAMPLES_DIR) + "/press-check.vqz"; }
};
}  // namespace

// A pdfTeX file with cross-reference streams whose pointer to them lands a
// few bytes off (or whose bytes all moved): it opens rebuilt from its
// objects, those inside object streams too, with every page; a save in place
// writes it whole, and it reads as the file did before the damage.
TEST_F(PlugHostDamagedFiles, CrossReferenceStreamsLedAstrayAreRebuiltAndSavedWhole) {
  const std::string original = FixtureBytes("libtasn1.pdf");
  Write(Path("original.pdf"), original);
  const std::string text = Text(Path("original.pdf"));
  ASSERT_THAT(text, HasSubstr("Libtasn1"));
  const size_t number = original.find_first_of("0123456789", original.rfind("startxref"));
  const size_t end = original.find_first_not_of("0123456789", number);
  const long long offset = std::stoll(original.substr(number, end - number));
  auto pointing = [&](long long shift) {
    return original.substr(0, number) + std::to_string(offset + shift) + original.substr(end);
  };
  const size_t header = original.find('\n') + 1;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"startxref 13 bytes too far", pointing(13)},
      {"startxref 13 bytes short", pointing(-13)},
      {"a line added after the header", original.substr(0, header) + "%moved\n" + original.substr(header)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("damaged.pdf");
    Write(path, c.bytes);
    EXPECT_EQ(QpdfCheck(path), 2) << "qpdf cannot read it";
    const PlugHostResult opened = RunPlugHost({"open", path});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), "36");
    EXPECT_THAT(opened.out, HasSubstr("repaired: yes\n"));
    const PlugHostResult saved = RunScript("open " + path + "\nsave\n");
    ASSERT_EQ(saved.exitCode, 0) << saved.out << saved.err;
    EXPECT_EQ(QpdfCheck(path), 0);
    EXPECT_EQ(PdfinfoPages(path), 36);
    EXPECT_EQ(Text(path), text);
  }
}

// A file of two megabytes whose cross-reference stream, or object stream,
// inflates to more than two gigabytes: the host reads at most its limit of
// one stream, says so, and goes on in bounded memory. Without its
// cross-references the file is rebuilt from its objects and saved whole; a
// page inside the object stream not read is a page that cannot be read: a
// preflight names it in error, and a whole save that would lose it, or any
// other object of that stream, fails. Rebuilt, such a file still knows the
// objects of that stream as its own.
TEST_F(PlugHostDamagedFiles, StreamsOfTheFileStructureInflatingToGigabytesAreNotRead) {
  const std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "", TextPage(4), TextContent("First page")};
  std::vector<std::string> plain = objects, withPacked = objects;
  plain[1] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  withPacked[1] = "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>";

  Write(Path("xref.pdf"), XRefStreamPdf(plain, {}, 0, 2100));
  ASSERT_LT(fs::file_size(Path("xref.pdf")), 8u << 20);
  const PlugHostResult opened = RunPlugHost({"open", Path("xref.pdf")});
  ASSERT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_THAT(opened.err, HasSubstr("cross-reference stream 5 0 decodes to more than 256 MB, the most the host reads"));
  EXPECT_EQ(PlughostPages(opened), "1");
  EXPECT_THAT(opened.out, HasSubstr("repaired: yes\n"));
  const PlugHostResult saved = RunPlugHost({"save", Path("xref.pdf"), Path("whole.pdf"), "full"});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_EQ(QpdfCheck(Path("whole.pdf")), 0);
  EXPECT_EQ(PdfinfoPages(Path("whole.pdf")), 1);
  EXPECT_THAT(Text(Path("whole.pdf")), HasSubstr("First page"));

  Write(Path("packed.pdf"), XRefStreamPdf(withPacked, {TextPage(4)}, 2100, 0));
  ASSERT_LT(fs::file_size(Path("packed.pdf")), 8u << 20);
  const PlugHostResult checked = RunPlugHost({"preflight", Path("packed.pdf"), Profile()});
  ASSERT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  EXPECT_THAT(checked.err, HasSubstr("object stream 6 0 decodes to more than 256 MB, the most the host reads"));
  const std::string report = ReportOf(checked);
  EXPECT_THAT(report, HasSubstr("TrimBox size (200, 200) pt of page 1"));
  EXPECT_THAT(report, HasSubstr("Fatal PDF error on page 2"));
  const PlugHostResult refused = RunPlugHost({"save", Path("packed.pdf"), Path("lost.pdf"), "full"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("page 2"));
  EXPECT_FALSE(fs::exists(Path("lost.pdf")));

  std::vector<std::string> fontPacked = plain;
  fontPacked[2] = TextPage(4, 5);
  Write(Path("font.pdf"), XRefStreamPdf(fontPacked, {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}, 2100, 0));
  const PlugHostResult fontLost = RunPlugHost({"save", Path("font.pdf"), Path("lost.pdf"), "full"});
  EXPECT_EQ(fontLost.exitCode, 1);
  EXPECT_THAT(fontLost.err, HasSubstr("object stream 6 0 was not read, so the objects inside it would be lost"));
  EXPECT_FALSE(fs::exists(Path("lost.pdf")));

  std::string shifted = FileBytes(Path("packed.pdf"));
  const size_t number = shifted.find_first_of("0123456789", shifted.rfind("startxref"));
  shifted.insert(number, "1");
  Write(Path("shifted.pdf"), shifted);
  const PlugHostResult rebuilt = RunPlugHost({"open", Path("shifted.pdf")});
  ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err;
  EXPECT_EQ(PlughostPages(rebuilt), "2");
  EXPECT_THAT(rebuilt.out, HasSubstr("repaired: yes\n"));
  EXPECT_THAT(rebuilt.err, HasSubstr("object stream 6 0 decodes to more than 256 MB"));
  const PlugHostResult inPlace = RunScript("open " + Path("shifted.pdf") + "\nsave\n");
  EXPECT_EQ(inPlace.exitCode, 1);
  EXPECT_THAT(inPlace.err, HasSubstr("page 2"));
  EXPECT_EQ(FileBytes(Path("shifted.pdf")), shifted);
  EXPECT_LT(PeakKilobytes(), 1024L * 1024) << "kilobytes at the peak of the largest run";
}

// Only a regular file (or a link to one) opens: a FIFO would wait for a
// writer, a device never ends; both are refused at once, in a session too.
TEST_F(PlugHostDamagedFiles, OnlyRegularFilesOpen) {
  ASSERT_EQ(mkfifo(Path("fifo.pdf").c_str(), 0600), 0);
  fs::create_directories(Path("folder.pdf"));
  Write(Path("real.pdf"), HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          TextPage(4), TextContent("Real")}));
  fs::create_symlink(Path("real.pdf"), Path("link.pdf"));
  const struct {
    std::string path;
    const char* kind;
  } refused[] = {
      {Path("fifo.pdf"), "a FIFO"}, {"/dev/zero", "a character device"}, {Path("folder.pdf"), "a folder"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    const PlugHostResult r = RunPlugHost({"open", c.path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_THAT(r.err, HasSubstr("cannot open " + c.path));
    EXPECT_THAT(r.err, HasSubstr(std::string("not a regular file but ") + c.kind));
  }
  const PlugHostResult session = RunScript("open " + Path("fifo.pdf") + "\n");
  EXPECT_EQ(session.exitCode, 1);
  EXPECT_THAT(session.err, HasSubstr("not a regular file but a FIFO"));
  const PlugHostResult link = RunPlugHost({"open", Path("link.pdf")});
  ASSERT_EQ(link.exitCode, 0) << link.err;
  EXPECT_EQ(PlughostPages(link), "1");
}

// Entries of the page tree that are no pages (an object missing from the
// file, a number) are left out: the pages are the ones other readers find,
// each is preflighted, and the file is saved repaired. A page the file holds
// but that cannot be read stays a page: the preflight names it in error, as
// it names a page whose content fails, where it failed the whole run before.
TEST_F(PlugHostDamagedFiles, PageTreeEntriesThatAreNoPagesAreLeftOutAndAnUnreadablePageIsNamed) {
  auto tree = [](const std::string& kid, const std::string& object9) {
    return HandWrittenPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R 5 0 R " + kid + " 7 0 R 10 0 R] /Count 4 >>", TextPage(4),
                           TextContent("Page 1"), TextPage(6), TextContent("Page 2"), TextPage(8),
                           TextContent("Page 3"), object9, TextPage(11), TextContent("Page 4")});
  };
  for (const char* kid : {"99 0 R", "12"}) {
    SCOPED_TRACE(kid);
    Write(Path("tree.pdf"), tree(kid, "<< >>"));
    ASSERT_EQ(PdfinfoPages(Path("tree.pdf")), 4);
    const PlugHostResult opened = RunPlugHost({"open", Path("tree.pdf")});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(PlughostPages(opened), "4");
    EXPECT_THAT(opened.out, HasSubstr("repaired: yes\n"));
    const PlugHostResult checked = RunPlugHost({"preflight", Path("tree.pdf"), Profile()});
    ASSERT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    const std::string report = ReportOf(checked);
    for (int page = 1; page <= 4; ++page)
      EXPECT_THAT(report, HasSubstr("TrimBox size (200, 200) pt of page " + std::to_string(page))) << report;
    EXPECT_THAT(report, Not(HasSubstr("Fatal PDF error")));
    const PlugHostResult saved = RunPlugHost({"save", Path("tree.pdf"), Path("saved.pdf"), "incremental"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(QpdfCheck(Path("saved.pdf")), 0);
    EXPECT_EQ(PdfinfoPages(Path("saved.pdf")), 4);
    EXPECT_EQ(Text(Path("saved.pdf")), "Page 1\n\n\fPage 2\n\n\fPage 3\n\n\fPage 4\n\n\f");
  }
  Write(Path("unreadable.pdf"), tree("9 0 R", ")>>]"));
  const PlugHostResult opened = RunPlugHost({"open", Path("unreadable.pdf")});
  ASSERT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_EQ(PlughostPages(opened), "5");
  const PlugHostResult checked = RunPlugHost({"preflight", Path("unreadable.pdf"), Profile()});
  ASSERT_EQ(checked.exitCode, 0) << checked.out << checked.err;
  const std::string report = ReportOf(checked);
  EXPECT_THAT(report, HasSubstr("TrimBox size (200, 200) pt of page 2"));
  EXPECT_THAT(report, HasSubstr("Fatal PDF error on page 3"));
}

// A content that holds more operators than the host reads of one content
// (ten million, in a few kilobytes of Flate data) is not read, whether it is
// a page's own or a form's that pages draw: the preflight ends with its
// report, which names the first page in error, and the other pages are
// checked. A form's on the page in view used to fail the whole preflight,
// told as "The object does not belong to an open document".
TEST_F(PlugHostDamagedFiles, AContentOfTooManyOperatorsIsReportedOnItsPage) {
  std::string operators;
  operators.reserve(40'000'004);
  for (int i = 0; i <= 10'000'000; ++i) operators += "q Q\n";
  uLongf size = compressBound(static_cast<uLong>(operators.size()));
  std::string data(size, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(operators.data()),
                      static_cast<uLong>(operators.size()), 9),
            Z_OK);
  data.resize(size);
  // The form is drawn on the first page, the one in view, and on the last.
  const std::string drawsTheForm =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /Font << /F1 << /Type "
      "/Font /Subtype /Type1 /BaseFont /Helvetica >> >> /XObject << /X1 5 0 R >> >> >>";
  const struct {
    const char* where;
    std::vector<std::string> objects;
    int inError, checked;
  } cases[] = {
      {"a page's content",
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>", TextPage(4),
        TextContent("Page 1"), TextPage(6), StreamObject("/Filter /FlateDecode", data)},
       2, 1},
      {"a form drawn on two pages",
       {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 6 0 R 8 0 R] /Count 3 >>", drawsTheForm,
        StreamObject("", "BT /F1 12 Tf 20 100 Td (Page 1) Tj ET /X1 Do"),
        StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Filter /FlateDecode", data), TextPage(7),
        TextContent("Page 2"), drawsTheForm},
       1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Write(Path("many.pdf"), HandWrittenPdf(c.objects));
    const PlugHostResult r = RunPlugHost({"preflight", Path("many.pdf"), Profile()});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("a content holds more than 10000000 operators"));
    const std::string report = ReportOf(r);
    EXPECT_THAT(report, HasSubstr("Fatal PDF error on page " + std::to_string(c.inError)));
    EXPECT_THAT(report, HasSubstr("TrimBox size (200, 200) pt of page " + std::to_string(c.checked)));
  }
}

// The version a report gives is the header's, unless the catalog names a
// later one (a 2.0 file may keep a catalog entry of 1.7).
TEST_F(PlugHostDamagedFiles, TheCatalogVersionCountsOnlyWhenLaterThanTheHeader) {
  const struct {
    const char* header;
    const char* catalog;
    const char* version;
  } cases[] = {{"%PDF-2.0", "/1.7", "2.0"}, {"%PDF-1.4", "/1.6", "1.6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::string bytes = HandWrittenPdf({std::string("<< /Type /Catalog /Pages 2 0 R /Version ") + c.catalog + " >>",
                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", TextPage(4),
                                        TextContent("Versioned")});
    bytes.replace(0, 8, c.header);
    Write(Path("versioned.pdf"), bytes);
    const PlugHostResult opened = RunPlugHost({"open", Path("versioned.pdf")});
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_THAT(opened.out, HasSubstr(std::string("version: ") + c.version + "\n"));
    const PlugHostResult checked = RunPlugHost({"preflight", Path("versioned.pdf"), Profile()});
    ASSERT_EQ(checked.exitCode, 0) << checked.out << checked.err;
    const std::string report = ReportOf(checked);
    const size_t label = report.find("PDF Version");
    ASSERT_NE(label, std::string::npos) << report;
    const size_t value = report.find_first_not_of(' ', label + 11);
    EXPECT_EQ(report.substr(value, report.find('\n', value) - value), c.version);
  }
}

// The report PDF built from record files written as the report writer
// writes them: its text, outline, link annotations and page breaks judged by
// poppler (pdfinfo, pdftotext) and qpdf, and the failures that must leave no
// report behind.
#include "report/ReportPDFWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "binding/CosCalls.h"
#include "binding/HostBinding.h"
#include "binding/PDModelCalls.h"
#include "binding/SupportCalls.h"
#include "foundation/base/GLocalizedText.h"
#include "foundation/system/GReportFile.h"
#include "pdfmodel/cos/CosUtilities.h"
#include "platform/host/Host.h"
#include "platform/host/HostApplication.h"
#include "report/ReportLibrary.h"
#include "tests/plugin/TestPlugin.h"
#include "tests/support/EncodingEnvironment.h"
#include "tests/support/ToolOutput.h"
#include "tests/support/AlertToolkit.h"

namespace {

namespace fs = std::filesystem;

// One row of a section: its cells and the link fields after them.
struct Row {
  std::vector<std::u16string> cells;
  int page = 0;  // a go-to link into the checked document when above 0
  double bounds[4] = {0, 0, 0, 0};
  int actionId = -1;  // a private action link when not -1
  int actionSub = -1;
};

class ReportPDFWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dvreport-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    ASSERT_TRUE(LoadTestPlugin(host_).loaded);
    InitLocalization();
    ASSERT_TRUE(toolkit_.Start());
    ASSERT_TRUE(StartCosUtilities());
    ASSERT_TRUE(ReportLibraryStart());
    checked_ = MakeCheckedDocument(3);
  }
  void TearDown() override {
    ReportPDFWriter::Instance().ReleaseFonts();
    ReportLibraryStop();
    StopCosUtilities();
    toolkit_.Stop();
    FreeLocalization();
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  static GFile FileAt(const fs::path& path) {
    GFile file;
    file.SetNativePath(GText(path.c_str()));
    return file;
  }
  // A document of `pages` empty pages, saved as docs/checked.pdf.
  fs::path MakeCheckedDocument(int pages) {
    fs::create_directories(root_ / "docs");
    const fs::path path = root_ / "docs" / "checked.pdf";
    PDDoc doc = PDDocCreate();
    for (int i = 0; i < pages; ++i) PDPageRelease(PDDocCreatePage(doc, i - 1, ASFixedRect{0, 792 * fixedOne, 612 * fixedOne, 0}));
    ASPathName p = CreateHostPathName(FileAt(path));
    PDDocSave(doc, PDSaveFull, p, ASGetDefaultFileSys(), nullptr, nullptr);
    ASFileSysReleasePath(ASGetDefaultFileSys(), p);
    PDDocClose(doc);
    return path;
  }
  // A record file as the report writer writes it: mark, language, title,
  // layout, headings, then the rows (an empty row is a blank line).
  fs::path WriteRecordFile(const std::string& name, const char* language, const std::u16string& title,
                           const char* layout, const std::vector<std::u16string>& headings,
                           const std::vector<Row>& rows) {
    const fs::path path = root_ / "records" / name;
    fs::create_directories(path.parent_path());
    GReportFile file(FileAt(path), 3, false);
    const uint8_t mark[2] = {0xFF, 0xFE};
    file.WriteBytes(mark, 2);
    file.WriteLine(GText(language));
    file.WriteLine(GText(title.c_str()));
    file.WriteLine(GText(layout));
    for (const std::u16string& h : headings) file.WriteField(GText(h.c_str()));
    file.WriteLineEnd();
    for (const Row& row : rows) {
      for (const std::u16string& cell : row.cells) file.WriteField(GText(cell.c_str()));
      if (row.page > 0) file.WriteObjectLocation(kReportObjectLink, 1, row.page, row.bounds);
      if (row.actionId != -1) file.WriteActionFields(kReportActionLink, 1, row.actionId, row.actionSub, GText("Dorvane"));
      file.WriteLineEnd();
    }
    EXPECT_TRUE(file.Close());
    return path;
  }
  bool Build(const std::vector<fs::path>& records, const fs::path& report, const char* label = "") {
    GFileArray files;
    for (const fs::path& r : records) files.Append(FileAt(r));
    return ReportPDFWriter::Instance().BuildReport(FileAt(checked_), files, GText(label), FileAt(report),
                                                   GText("Dorvane 7.0"));
  }
  static std::string Text(const fs::path& pdf, int page = 0) {
    const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    return ToolOutput("pdftotext -layout" + pages + " '" + pdf.string() + "' - 2>/dev/null");
  }
  static std::string Json(const fs::path& pdf) {
    return ToolOutput("qpdf --json --json-key=outlines --json-key=qpdf '" + pdf.string() +
                      "' 2>/dev/null");
  }
  static int Pages(const fs::path& pdf) {
    std::smatch m;
    const std::string info = ToolOutput("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
  }

  Host host_;
  AlertToolkit toolkit_;
  fs::path root_;
  fs::path checked_;
};

std::vector<Row> ResultRows(int count) {
  std::vector<Row> rows;
  for (int i = 1; i <= count; ++i) {
    Row row;
    row.cells = {u"Error", u"Result number " + std::u16string(1, u'0' + i / 10) + std::u16string(1, u'0' + i % 10)};
    rows.push_back(row);
  }
  return rows;
}

TEST_F(ReportPDFWriterTest, LaysOutSectionsWithOutlineTextAndLinksIntoTheCheckedDocument) {
  Row located;
  located.cells = {u"Error", u"Font \"Tab\there\" is not embedded"};
  located.page = 2;
  const double bounds[4] = {100.7, 200.2, 100.4, 200.9};  // a point: the destination grows by 5
  std::copy(bounds, bounds + 4, located.bounds);
  located.actionId = 1017;
  located.actionSub = -1;
  Row fixed;
  fixed.cells = {u"Fixed", u"Page box set"};
  fixed.actionId = 1033;
  fixed.actionSub = 2;
  const fs::path results = WriteRecordFile("xchgError", "enUS", u"Errors & Warnings", "2 0 80",
                                           {u"Severity", u"Description"}, {located, Row{}, fixed});
  const fs::path info = WriteRecordFile("xchgFileInf", "enUS", u"General File Information", "2 0 160",
                                        {u"Item", u"Value"}, {{{u"Document Name", u"checked.pdf"}}, {{u"Pages", u"3"}}});
  const fs::path report = root_ / "out" / "report.pdf";
  fs::create_directories(report.parent_path());
  ASSERT_TRUE(Build({results, info}, report));

  EXPECT_EQ(ToolOutput("qpdf --check '" + report.string() + "' >/dev/null 2>&1; echo $?"), "0\n");
  EXPECT_EQ(Pages(report), 2);
  const std::string first = Text(report, 1), second = Text(report, 2);
  for (const char* expected : {"Errors & Warnings", "Severity", "Description", "Page box set", "Fixed",
                               "Report for checked.pdf", "Created on", "by Dorvane 7.0", "Page 1"})
    EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
  EXPECT_NE(first.find("Font \"Tab"), std::string::npos) << first;
  for (const char* expected : {"General File Information", "Document Name", "checked.pdf", "Pages", "Page 2"})
    EXPECT_NE(second.find(expected), std::string::npos) << expected << "\n" << second;

  const std::string json = Json(report);
  // The outline: one entry per section, each on its section's first page.
  EXPECT_TRUE(std::regex_search(
      json, std::regex(R"re("/XYZ",\s*0,\s*792,\s*null\s*\],\s*"destpageposfrom1": 1,[^}]*"title": "Errors & Warnings")re")))
      << json;
  EXPECT_TRUE(std::regex_search(
      json, std::regex(R"re("destpageposfrom1": 2,[^}]*"title": "General File Information")re")));
  EXPECT_NE(json.find("/PageMode\": \"/UseOutlines\""), std::string::npos);
  // The go-to link: the checked file relative to the report, the page and
  // the widened rectangle.
  EXPECT_NE(json.find("\"/S\": \"/GoToR\""), std::string::npos);
  EXPECT_NE(json.find("u:../docs/checked.pdf"), std::string::npos) << json;
  EXPECT_TRUE(std::regex_search(json, std::regex(R"re("/D": \[\s*1,\s*"/FitR",\s*100,\s*200,\s*105,\s*205\s*\])re")))
      << json;
  EXPECT_NE(json.find("\"/H\": \"/I\""), std::string::npos);
  // The private action links: the id always, the sub-id only when given.
  EXPECT_NE(json.find("\"/Subtype\": \"/Dorvane\""), std::string::npos);
  EXPECT_NE(json.find("\"/KWEL:ActionID\": 1017"), std::string::npos);
  EXPECT_NE(json.find("\"/KWEL:ActionID\": 1033"), std::string::npos);
  EXPECT_NE(json.find("\"/KWEL:ActionSub\": 2"), std::string::npos);
  EXPECT_EQ(json.find("\"/KWEL:ActionSub\": -1"), std::string::npos);
  EXPECT_FALSE(fs::exists(report.string() + ".part"));
}

TEST_F(ReportPDFWriterTest, BreaksPagesAndNumbersThemOnAcrossSections) {
  // 39 rows fill the first page down to y 82; the 40th, read at y 67,
  // starts page 2.
  const fs::path results = WriteRecordFile("xchgError", "enUS", u"Errors & Warnings", "2 0 80",
                                           {u"Severity", u"Description"}, ResultRows(40));
  const fs::path fonts = WriteRecordFile("xchgFontInf", "enUS", u"Font Information", "5 0 190 265 340 415",
                                         {u"PostScript font name", u"Type", u"Encoding", u"!", u"!Subset"},
                                         {{{u"Helvetica", u"Type 1", u"Standard"}}});
  const fs::path report = root_ / "report.pdf";
  ASSERT_TRUE(Build({results, fonts}, report, "Beta Version"));
  EXPECT_EQ(Pages(report), 3);
  const std::string page1 = Text(report, 1), page2 = Text(report, 2), page3 = Text(report, 3);
  EXPECT_NE(page1.find("Result number 39"), std::string::npos);
  EXPECT_EQ(page1.find("Result number 40"), std::string::npos);
  // The headings repeat over the moved row; title and label stay on page 1.
  EXPECT_NE(page2.find("Severity"), std::string::npos);
  EXPECT_NE(page2.find("Result number 40"), std::string::npos);
  EXPECT_EQ(page2.find("Errors & Warnings"), std::string::npos);
  EXPECT_NE(page1.find("Page 1"), std::string::npos);
  EXPECT_NE(page2.find("Page 2"), std::string::npos);
  EXPECT_NE(page3.find("Page 3"), std::string::npos);
  EXPECT_NE(page3.find("Font Information"), std::string::npos);
  // Missing cells of a row stay empty; the row is still drawn.
  EXPECT_NE(page3.find("Standard"), std::string::npos);
  // The moved row sits at y 652 on its page: two lines under the headings.
  const std::string bbox = ToolOutput("pdftotext -bbox -f 2 -l 2 '" + report.string() + "' - 2>/dev/null");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(bbox, m, std::regex(R"re(yMax="([0-9.]+)">number)re"))) << bbox;
  const double top = std::stod(m[1]);
  EXPECT_NEAR(792 - top, 652, 12);
  // The release label runs down the first page of each section only.
  EXPECT_NE(ToolOutput("pdftotext -raw -f 1 -l 1 '" + report.string() + "' - | tr -d '\\n '").find("BetaVersion"),
            std::string::npos);
  EXPECT_EQ(page2.find("Beta"), std::string::npos);
  // In the content: the label spans 648 points (12 units at 54), a heading
  // of a mark alone stands upright, one with a word after the mark is set
  // at 45 degrees without it.
  const std::string content = ToolOutput("qpdf --qdf --object-streams=disable '" + report.string() + "' - 2>/dev/null");
  EXPECT_NE(content.find("0 -54 54 0 475 720 Tm"), std::string::npos);
  EXPECT_TRUE(std::regex_search(content, std::regex(R"re(10.5 0 0 10.5 400 672 Tm\s*\(!\) Tj)re"))) << content;
  EXPECT_TRUE(std::regex_search(content, std::regex(R"re(7.4246\d* 7.4246\d* -7.4246\d* 7.4246\d* 475 672 Tm\s*\(Subset\) Tj)re")));
}

TEST_F(ReportPDFWriterTest, FailuresLeaveTheExistingReportAlone) {
  const fs::path results = WriteRecordFile("xchgError", "enUS", u"Errors & Warnings", "2 0 80",
                                           {u"Severity", u"Description"}, ResultRows(2));
  const fs::path report = root_ / "report.pdf";
  std::ofstream(report) << "the previous report";
  // A record file that cannot be read.
  EXPECT_FALSE(Build({results, root_ / "records" / "missing"}, report));
  EXPECT_EQ(FileBytes(report.string()), "the previous report");
  // A report folder that cannot take the file: a plain file stands there.
  std::ofstream(root_ / "blocked") << "x";
  EXPECT_FALSE(Build({results}, root_ / "blocked" / "report.pdf"));
  EXPECT_FALSE(fs::exists(root_ / "blocked" / "report.pdf.part"));
  // A good build replaces the previous report whole.
  ASSERT_TRUE(Build({results}, report));
  EXPECT_EQ(Pages(report), 1);
  EXPECT_FALSE(fs::exists(report.string() + ".part"));
}

TEST_F(ReportPDFWriterTest, JapaneseWithoutItsSystemFontAlertsAndBuildsNothing) {
  GetLanguageTable(GText("jaJA"));
  const fs::path colours = WriteRecordFile("xchgColInfo", "jaJA", u"Color Information", "2 0 140",
                                           {u"Item", u"Value"}, {{{u"Spot colours", u"2"}}});
  const fs::path report = root_ / "report.pdf";
  const size_t before = host_.App().Alerts().Shown().size();
  EXPECT_FALSE(Build({colours, colours, colours, colours, colours}, report));
  ASSERT_EQ(host_.App().Alerts().Shown().size(), before + 1);
  EXPECT_NE(host_.App().Alerts().Shown().back().text.find("Could not find font \"MS-PGothic\""), std::string::npos)
      << host_.App().Alerts().Shown().back().text;
  EXPECT_FALSE(ReportPDFWriter::Instance().FontsReady());
  EXPECT_FALSE(fs::exists(report));
  SetCurrentLanguage(GText("enUS"));
}

}  // namespace
